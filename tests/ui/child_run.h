#pragma once

// A program run to its end within a bound, with its output: the board's probe, uchet-snapshot,
// uchet-pass and the demo logger, as the tests start them.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A test build run under qemu-user (a cross build's ctest): qemu 7.2 refuses the clone flags
// with which QProcess starts a child, so tests that start one are skipped there, saying why; on
// the device itself they run.
#ifdef UCHET_TESTS_EMULATED
#define SKIP_WITHOUT_QT_CHILD_PROCESSES() \
    GTEST_SKIP() << "run under " UCHET_TESTS_EMULATED ", which cannot start QProcess children (Qt's clone flags)"
#else
#define SKIP_WITHOUT_QT_CHILD_PROCESSES() static_cast<void>(0)
#endif

namespace test_support {

inline constexpr int kChildTimeoutMs = 30000;

struct ChildRun {
    QString out;
    QString err;
    int status = -1;
};

inline ChildRun runChild(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    ChildRun result;
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished(kChildTimeoutMs);
        result.err = QString("did not finish within %1 ms").arg(kChildTimeoutMs);
        return result;
    }
    result.out = QString::fromUtf8(child.readAllStandardOutput());
    result.err = QString::fromUtf8(child.readAllStandardError());
    result.status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return result;
}

}  // namespace test_support
