#pragma once

// A program run to its end within a bound, with its output: the board's probe, uchet-snapshot,
// uchet-pass and the demo logger, as the tests start them.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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
