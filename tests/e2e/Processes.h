/*
 * Finds running programs by having ps list the processes with their argument text and keeping
 * those whose whole text equals the one given, so a program started with other arguments does not
 * match.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

namespace orvane::testing {

// The process ids of programs running with exactly this command line.
inline QList<qint64> processesRunning(const QString& commandLine) {
    QProcess ps;
    ps.start(QStringLiteral("ps"), {QStringLiteral("-A"), QStringLiteral("-o"), QStringLiteral("pid=,args=")});
    ps.waitForFinished(10000);
    QList<qint64> pids;
    for (const QByteArray& raw : ps.readAllStandardOutput().split('\n')) {
        // ps may pad the pid column on the left, so the trim must come before the first space is
        // taken as the divider.
        const QString line = QString::fromUtf8(raw).trimmed();
        const int space = line.indexOf(' ');
        if (space > 0 && line.mid(space + 1).trimmed() == commandLine) pids << line.left(space).toLongLong();
    }
    return pids;
}

}  // namespace orvane::testing
