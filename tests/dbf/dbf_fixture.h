#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data_alias.h"
#include "core/calendar.h"
#include "dbf/error.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "dbfwrite/dbf_writer.h"
#include "fixture_tables.h"

namespace dbftest {

// A fresh directory per test, removed afterwards, with a session whose alias Tolm points at it.
class TableTest : public ::testing::Test {
protected:
    TableTest() : session_(std::vector<std::filesystem::path>{}) {
        session_.setAliasDirectory(uchet::kDataAlias, dir_);
    }

    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        dbfwrite::writeFile(dir_ / name, bytes);
        return dir_ / name;
    }

    // A table on the alias, named `name`, not yet open.
    dbf::Table& table(const std::string& name, const std::string& component = "TableUchet") {
        tables_.push_back(std::make_unique<dbf::Table>(component, session_));
        tables_.back()->setDatabaseName(uchet::kDataAlias);
        tables_.back()->setTableName(name);
        return *tables_.back();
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

    fixture::TempDir tempDir_{"dbf"};
    const std::filesystem::path dir_ = tempDir_.path();
    dbf::Session session_;
    std::vector<std::unique_ptr<dbf::Table>> tables_;
};

using fixture::lineFields;
using fixture::lineRecord;

}  // namespace dbftest
