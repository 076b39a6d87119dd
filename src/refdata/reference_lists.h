#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/formats.h"

namespace dbf { class Table; }

namespace refdata {

struct TVolum {
    std::int32_t Kod = 0;
    double Volum = 0;
};

struct TTarif {
    std::string BegDat;  // the BEGDAT text as read: a Date text, or "" when blank
    std::int32_t Kod = 0;
    double Tarif = 0;
};

// The rows of Volum.dbf in record order, duplicates kept; looked up by product code.
class Volums {
public:
    void append(const TVolum& row);
    void clear();
    std::size_t count() const;
    const std::vector<TVolum>& rows() const;
    // The Volum of the first row with this code; nullopt when there is none.
    std::optional<double> find(std::int32_t kod) const;
    // (implementation-defined private members)
};

// The rows of Tarif.DBF in record order, duplicates kept.
class Tarifs {
public:
    void append(const TTarif& row);
    void clear();
    std::size_t count() const;
    const std::vector<TTarif>& rows() const;
    // The Tarif of the last row, in list order, with this code that has started on or before
    // today (a blank BegDat has always started); 0 when there is none.
    double find(std::int32_t kod, uchet::CalendarDate today) const;
};

struct ReferenceLists {
    Volums volums;
    Tarifs tarifs;
};

std::optional<double> FindVolum(const ReferenceLists& lists, std::int32_t kod);
// Reads today from the clock at each call.
double FindTarif(const ReferenceLists& lists, std::int32_t kod, uchet::Clock& clock);

// The loading done when the board's window is created: Volum.dbf into volums, then Tarif.DBF
// into tarifs, through the two table components (DatabaseName, file names and ReadOnly are set
// here). Throws (dbf::Error) at the first failure; the rows read completely before it stay.
void LoadReferenceLists(dbf::Table& tableVolum, dbf::Table& tableTarif, ReferenceLists& lists);

}  // namespace refdata
