#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace history {

// Who bills whom for what, and who signs: the facts a statement needs to be billed from, which
// the tables do not hold. Each is free text as the accountant writes it; one left empty is left
// out of every form.
struct StatementParties {
    std::string executor;  // the organisation that bottles
    std::string customer;  // whom the bottling is billed to
    std::string basis;     // the contract or other basis
    std::string vat;  // whether the tariffs include VAT: «НДС не облагается», «в т. ч. НДС 20 %»
    std::string preparedBy;  // «должность, ФИО» of who made the statement
    std::string checkedBy;   // of who checked it
    std::string number;      // the document's number; empty: the period and the moment it was made

    bool operator==(const StatementParties&) const = default;
};

// One fact: its key in [statement] of uchet.ini, the option that sets it instead, and its words.
struct StatementSetting {
    const char* key;
    const char* valueName;
    const char* description;
    std::string StatementParties::*field;
};

inline constexpr std::array<StatementSetting, 7> kStatementSettings = {{
    {"executor", "TEXT", "the organisation that bottles, printed at the head of the statement",
     &StatementParties::executor},
    {"customer", "TEXT", "the customer billed for the bottling", &StatementParties::customer},
    {"basis", "TEXT", "the contract or other basis of the bill", &StatementParties::basis},
    {"vat", "TEXT", "whether the tariffs include VAT, in the accountant's words", &StatementParties::vat},
    {"prepared-by", "TEXT", "\"position, name\" of who makes the statement (\"Составил\")",
     &StatementParties::preparedBy},
    {"checked-by", "TEXT", "\"position, name\" of who checks it (\"Проверил\")", &StatementParties::checkedBy},
    {"number", "TEXT", "the document's number (default: its period and the moment it is made)",
     &StatementParties::number},
}};

// What the command line of uchet-report and uchet-web says of them (cli::addStatementOptions):
// --executor TEXT and the others of kStatementSettings, each before the file, and --settings
// FILE for the file to read them from instead of the user's uchet.ini (a service has no home of
// its own).
struct StatementOptions {
    std::array<std::optional<std::string>, kStatementSettings.size()> values;
    std::optional<std::string> settingsFile;
};

// [statement] of `file` (nothing when there is none), with the options given over it. Throws
// std::runtime_error naming the file and the setting for a file that cannot be read.
StatementParties statementParties(const StatementOptions& options,
                                  const std::optional<std::filesystem::path>& userFile);

}  // namespace history
