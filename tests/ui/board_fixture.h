#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fixture_tables.h"
#include "core/clock.h"
#include "ui/board_label.h"
#include "ui/monitor.h"
#include "ui/startup.h"
#include "ui/times.h"

// A board started over a temporary data directory with a stopped clock. Start-up errors are
// recorded instead of shown in a modal box.
class BoardTest : public ::testing::Test {
protected:
    std::filesystem::path dir() const { return std::filesystem::path(tmp_.path().toStdString()); }
    // The temporary directory, and no alias file.
    engine::DataSettings settings() const { return {dir(), std::vector<std::filesystem::path>{}}; }

    void writeReferenceTables() {
        fixture::writeVolums(dir() / "Volum.dbf", {{"5", "1.500"}});
        fixture::writeTarifs(dir() / "Tarif.DBF", {{"", "5", "2.00"}});
    }

    void start() {
        board_ = ui::startUp(clock_, settings(), [this](const QString& message) { startUpErrors_ << message; });
    }

    ui::TFormUchet& form() { return *board_.formUchet; }
    ui::TFormTimes& times() { return *board_.formTimes; }
    QString text(const char* label) { return form().labelText(label); }
    const refdata::ReferenceLists& lists() { return form().passEngine().referenceLists(); }

    uchet::FixedClock clock_{{{2026, 12, 22}, {10, 0, 0, 0}}};
    QTemporaryDir tmp_;
    ui::Board board_;
    QStringList startUpErrors_;
};

// Readable QStrings in test failures.
QT_BEGIN_NAMESPACE
inline void printTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE
