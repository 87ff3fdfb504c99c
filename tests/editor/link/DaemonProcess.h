#pragma once

// The real orvane-daemon as a child process on a free port, with its data folder and
// settings file in a temporary folder of its own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace orvane::link::testing {

class DaemonProcess {
public:
    DaemonProcess() = default;
    ~DaemonProcess() { stop(); }

    // Starts on `port`, or on any free port when 0, with `extra` added to the environment;
    // false when it did not come up.
    bool start(quint16 port = 0, const QProcessEnvironment& extra = {}) {
        stop();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(extra);
        env.insert(QStringLiteral("ORVANE_DATA_DIR"), folder_.filePath(QStringLiteral("presets")));
        env.insert(QStringLiteral("ORVANE_SETTINGS_PATH"), folder_.filePath(QStringLiteral("settings.json")));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(ORVANE_DAEMON_BINARY), {QStringLiteral("--port"), QString::number(port)});
        if (!process_.waitForStarted(10000)) return false;
        // The first line on stdout is the port it listens on.
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(20000)) return false;
        }
        port_ = static_cast<quint16>(process_.readLine().trimmed().toUInt());
        return port_ != 0;
    }

    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Runs in the child before the daemon's program starts: limits a test puts on it.
    void setChildSetup(std::function<void()> setup) { process_.setChildProcessModifier(std::move(setup)); }

    quint16 port() const { return port_; }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
};

}  // namespace orvane::link::testing
