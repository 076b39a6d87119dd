#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/data_alias.h"
#include "core/calendar.h"
#include "dbf/error.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "dbf_writer.h"

namespace dbftest {

// A fresh directory per test, removed afterwards, with a session whose alias Tolm points at it.
class TableTest : public ::testing::Test {
protected:
    TableTest() : session(std::vector<std::filesystem::path>{}) {
        static std::atomic<unsigned> serial{0};
        std::random_device random;
        dir = std::filesystem::temp_directory_path() /
              ("uchet-dbf-" + std::to_string(random()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir);
        session.setAliasDirectory(uchet::kDataAlias, dir);
    }
    ~TableTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        dbfwrite::writeFile(dir / name, bytes);
        return dir / name;
    }

    // A table on the alias, named `name`, not yet open.
    dbf::Table& table(const std::string& name, const std::string& component = "TableUchet") {
        tables.push_back(std::make_unique<dbf::Table>(component, session));
        tables.back()->setDatabaseName(uchet::kDataAlias);
        tables.back()->setTableName(name);
        return *tables.back();
    }

    // The texts of one field over the whole walk from the current record on.
    static std::vector<std::string> walk(dbf::Table& t, const std::string& field) {
        std::vector<std::string> out;
        for (; !t.eof(); t.next()) out.push_back(t.fieldByName(field).asString());
        return out;
    }

    // The message of the dbf::Error that f throws ("" when none).
    template <class F>
    static std::string errorOf(F&& f) {
        try {
            f();
        } catch (const dbf::Error& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path dir;
    dbf::Session session;
    std::vector<std::unique_ptr<dbf::Table>> tables;
};

// The fields of a line table as the logger writes them.
inline std::vector<dbfwrite::FieldSpec> lineFields() {
    return {{"DATE", 'D', 8, 0}, {"TIME", 'C', 5, 0}, {"KOD", 'N', 5, 0}, {"COUNT", 'N', 6, 0}};
}

inline dbfwrite::Record minute(const std::string& date, const std::string& time, const std::string& kod = "3",
                               const std::string& count = "10", bool deleted = false) {
    return {{date, time, kod, count}, deleted};
}

}  // namespace dbftest
