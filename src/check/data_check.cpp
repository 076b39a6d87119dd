#include "check/data_check.h"

#include <exception>
#include <system_error>

#include "core/data_alias.h"
#include "core/formats.h"
#include "core/path_text.h"
#include "dbf/ini_file.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "engine/pass_engine.h"
#include "stats/bottling_lines.h"
#include "stats/line_table.h"

namespace check {

namespace {

// A multi-line message under the line it belongs to.
std::string indented(const std::string& message) {
    std::string text = "  ";
    for (const char c : message) {
        text += c;
        if (c == '\n') text += "  ";
    }
    return text + "\n";
}

// Every record of a line table in file order, reading the fields a pass reads.
std::string lineTableFindings(dbf::Table& table, const std::string& fileName) {
    table.close();
    table.setTableName(fileName);
    table.open();
    long records = 0;
    std::string lastDate, lastTime;
    for (table.first(); !table.eof(); table.next()) {
        lastDate = table.fieldByName("DATE").asString();
        lastTime = table.fieldByName("TIME").asString();
        table.fieldByName("KOD").asInteger();
        table.fieldByName("COUNT").asInteger();
        ++records;
    }
    table.close();
    std::string text = std::to_string(records) + " records";
    if (records > 0) text += ", the last of " + lastDate + " " + lastTime;
    return text;
}

// What the board takes from its settings file: the file and the values, or the defaults and why.
std::string settingsFindings(const SettingsFile& settings) {
    if (!settings.path)
        return "no configuration directory (neither XDG_CONFIG_HOME nor HOME is set), the defaults: " +
               settings.read(std::nullopt);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(*settings.path, error)))
        return "none at " + uchet::utf8Of(*settings.path) + ", the defaults: " + settings.read(settings.path);
    return uchet::utf8Of(*settings.path) + ": " + settings.read(settings.path);
}

std::string summary(int problems) {
    if (problems == 0) return "The board finds and reads everything it needs.\n";
    return std::to_string(problems) + (problems == 1 ? " problem" : " problems") + " found.\n";
}

}  // namespace

CheckReport checkData(engine::PassEngine& engine, const std::optional<SettingsFile>& settings) {
    CheckReport report;
    auto problem = [&report](const std::string& what, const std::string& message) {
        report.text += what + ": NOT READ\n" + indented(message);
        ++report.problems;
    };

    if (settings) {
        const std::string what = "Board settings (uchet.ini)";
        try {
            report.text += what + ": " + settingsFindings(*settings) + "\n";
        } catch (const std::exception& error) {
            problem(what, error.what());
        }
    }

    const std::string alias = std::string("Data directory (alias ") + uchet::kDataAlias + ")";
    try {
        report.text += alias + ": " + uchet::utf8Of(engine.dataDirectory()) + "\n";
    } catch (const std::exception& error) {
        problem(alias, error.what());  // every table would fail with the same message
        report.text += summary(report.problems);
        return report;
    }

    const engine::LoadResult load = engine.loadReferenceLists();
    const auto& lists = engine.referenceLists();
    const std::string counts =
        "product volumes " + std::to_string(lists.volums.count()) + ", tariffs " + std::to_string(lists.tarifs.count());
    if (load.ok) {
        report.text += "Volum.dbf and Tarif.DBF: " + counts + "\n";
    } else {
        problem("Volum.dbf and Tarif.DBF (" + counts + " read before the error)", load.message);
    }

    const std::string today = uchet::boardFormats().dateText(engine.clock().now().date);
    dbf::Table* tables[] = {&engine.TableUchet(), &engine.TableUchet1()};
    for (std::size_t i = 0; i < stats::lineSpecs().size(); ++i) {
        const auto& line = stats::lineSpecs()[i];
        const std::string fileName = stats::LineTableName(line.TablePrefix, today);
        const std::string what = std::string(line.LineCaption) + " (" + std::string(line.LineTable) + "), " + fileName;
        try {
            report.text += what + ": " + lineTableFindings(*tables[i], fileName) + "\n";
        } catch (const std::exception& error) {
            tables[i]->close();
            problem(what, error.what());
        }
    }

    report.text += summary(report.problems);
    return report;
}

DataDirectory findDataDirectory(const engine::DataSettings& settings) {
    DataDirectory found;
    try {
        found.directory = uchet::utf8Of(engine::dataDirectory(settings));
        found.state = DataDirectory::State::Found;
        return found;
    } catch (const std::exception& error) {
        found.message = error.what();
    }
    bool defined = false;
    for (const auto& file : settings.aliasFiles.value_or(dbf::Session::defaultAliasFiles()))
        defined = defined || dbf::readIniValue(file, uchet::kDataAlias, "path").has_value();
    found.state = defined ? DataDirectory::State::Unusable : DataDirectory::State::Undefined;
    return found;
}

}  // namespace check
