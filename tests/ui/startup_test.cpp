// Start-up and shut-down in their order, with and without the reference tables.

#include <QMessageBox>
#include <QTimer>

#include "board_fixture.h"

namespace {

class StartUpTest : public BoardTest {};

TEST_F(StartUpTest, LoadsTheListsCreatesTheDialogHiddenAndLetsPassesRun) {
    writeReferenceTables();
    start();
    EXPECT_TRUE(startUpErrors_.isEmpty());
    EXPECT_EQ(lists().volums.count(), 1u);
    EXPECT_EQ(lists().tarifs.count(), 1u);
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(times().isVisible());
    EXPECT_EQ(times().EditFrom->text(), "08:00");
    EXPECT_EQ(times().EditTo->text(), "20:30");
    EXPECT_TRUE(form().startUpEnded());
    EXPECT_EQ(text("LabelDate"), "00.00.0000");  // nothing before the first tick
}

// The real modal box: one error before any window is shown, then the board comes up and runs.
TEST_F(StartUpTest, AMissingReferenceTableShowsOneErrorThenTheBoardRuns) {
    fixture::writeVolums(dir() / "Volum.dbf", {{"5", "1.500"}});  // Tarif.DBF is missing
    QStringList shown;
    bool windowVisibleMeanwhile = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "FormUchet" && w->isVisible()) windowVisibleMeanwhile = true;
            box->accept();
        }
    });
    closer.start(20);
    board_ = ui::startUp(clock_, settings());
    closer.stop();

    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("Tarif", Qt::CaseInsensitive)) << shown.first().toStdString();
    EXPECT_FALSE(windowVisibleMeanwhile);
    EXPECT_EQ(lists().volums.count(), 1u);  // what was read before the error stays
    EXPECT_EQ(lists().tarifs.count(), 0u);
    ASSERT_TRUE(form().startUpEnded());
    form().show();
    form().TimerTimer();
    EXPECT_EQ(text("LabelDate"), "22.12.2026");
}

TEST_F(StartUpTest, FormDestroyEmptiesTheListsAndShutDownLosesTheTexts) {
    writeReferenceTables();
    start();
    form().FormDestroy();
    EXPECT_EQ(lists().volums.count(), 0u);
    EXPECT_EQ(lists().tarifs.count(), 0u);
    times().EditFrom->setText("10:00");
    board_ = ui::Board();
    start();
    EXPECT_EQ(times().EditFrom->text(), "08:00");
    EXPECT_EQ(lists().volums.count(), 1u);
}

// Each board has its own engine: closing one leaves another's lists and data directory alone.
TEST_F(StartUpTest, TwoBoardsShareNothing) {
    writeReferenceTables();
    start();
    QTemporaryDir otherDir;
    const std::filesystem::path other(otherDir.path().toStdString());
    fixture::writeVolums(other / "Volum.dbf", {{"5", "1.500"}, {"6", "2.000"}});
    fixture::writeTarifs(other / "Tarif.DBF", {{"", "5", "2.00"}});
    {
        ui::Board second = ui::startUp(clock_, engine::DataSettings{other, std::vector<std::filesystem::path>{}},
                                       [](const QString&) {});
        EXPECT_EQ(second.formUchet->passEngine().referenceLists().volums.count(), 2u);
        EXPECT_EQ(second.formUchet->passEngine().dataDirectory(), other);
    }
    EXPECT_EQ(lists().volums.count(), 1u);
    EXPECT_EQ(form().passEngine().dataDirectory(), dir());
}

}  // namespace
