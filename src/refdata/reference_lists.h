#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "core/formats.h"

namespace dbf {
class Table;
}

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

private:
    std::vector<TVolum> rows_;
    // The first row's Volum per code, so a lookup costs the same however long the list is.
    std::unordered_map<std::int32_t, double> firstVolum_;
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
    // The row find() takes its Tarif from, for showing which tariff applied and since when;
    // nullptr when none has started.
    const TTarif* rowInForce(std::int32_t kod, uchet::CalendarDate today) const;
    // Whether any row of this code can ever apply (only then does the tariff depend on today).
    bool hasCode(std::int32_t kod) const;

private:
    // One code's rows ordered by start day. bestRow[i] is the index in rows_ of the row
    // standing latest in the list among startDays[0..i]: the answer for a day on or after
    // startDays[i] and before startDays[i + 1].
    struct CodeTarifs {
        std::vector<std::int64_t> startDays;
        std::vector<std::size_t> bestRow;
    };
    std::vector<TTarif> rows_;
    std::unordered_map<std::int32_t, CodeTarifs> byCode_;
};

struct ReferenceLists {
    Volums volums;
    Tarifs tarifs;
};

std::optional<double> FindVolum(const ReferenceLists& lists, std::int32_t kod);
// Reads today from the clock at each call.
double FindTarif(const ReferenceLists& lists, std::int32_t kod, uchet::Clock& clock);

// The loading done when the board's window is created: Volum.dbf into volums, then Tarif.DBF
// into tarifs, through the two table components (their alias and file names are set
// here). Throws (dbf::Error) at the first failure; the rows read completely before it stay.
void loadReferenceLists(dbf::Table& tableVolum, dbf::Table& tableTarif, ReferenceLists& lists);

}  // namespace refdata
