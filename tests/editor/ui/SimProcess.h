#pragma once

// atem-sim as a child process for end-to-end tests; ATEM_SIM_BINARY names the program.

#include <QProcess>
#include <QStringList>

#include <signal.h>

namespace orvane::testing {

// atem-sim as a child process on a free loopback port (the first line it prints).
class SimProcess {
public:
    ~SimProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) process_.kill();
    }

    bool start(const QStringList& arguments) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(ATEM_SIM_BINARY), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        if (!process_.waitForStarted(10000)) return false;
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(20000)) return false;
        port_ = process_.readLine().trimmed().toUShort();
        return port_ != 0;
    }

    // The simulated switcher restarts: it drops every session and stays silent a while.
    void restart() const { ::kill(static_cast<pid_t>(process_.processId()), SIGUSR1); }
    // One line on its standard input, as its own panel would make a change:
    // "box INDEX ENABLED SOURCE X Y SIZE".
    bool command(const QByteArray& line) {
        const QByteArray text = line + '\n';
        return process_.write(text) == text.size() && process_.waitForBytesWritten(10000);
    }
    quint16 port() const { return port_; }
    // What a daemon started for a test needs to talk to this simulator.
    QProcessEnvironment daemonEnvironment() const {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("ORVANE_ATEM_PORT"), QString::number(port_));
        return environment;
    }

private:
    QProcess process_;
    quint16 port_ = 0;
};

}  // namespace orvane::testing
