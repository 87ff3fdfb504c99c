#pragma once

#include "core/base/Result.h"
#include "editor/platform/Services.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace orvane::shell {

// Starts the daemon beside the program with no arguments and the two paths into the data
// folder added to the environment, at start-up and whenever the editor asks. The daemon
// lives on its own and outlives the program. While the program runs it watches whether a
// daemon it started still runs, so a busy daemon is not taken for a gone one; a daemon that
// ends within its first seconds has its last message handed to the editor.
class DaemonLauncher : public QObject, public platform::DaemonStarter {
    Q_OBJECT

public:
    // A daemon that ends sooner than this after its start failed to start.
    static constexpr int kEarlyExitMs = 5000;

    // `arguments` are for tests, which run the daemon on a port of their own.
    DaemonLauncher(QString programFolder, QString dataDirectory, QStringList arguments = {},
                   QObject* parent = nullptr);

    Result<void> startDaemon() override;
    bool daemonRunning() const override { return running_ > 0; }
    void onRunningChanged(std::function<void()> handler) override;
    void onEarlyExit(std::function<void(const QString& message)> handler) override;

private:
    QString programFolder_;
    QString dataDirectory_;
    QStringList arguments_;
    std::function<void(const QString&)> earlyExit_;
    std::function<void()> runningChanged_;
    // Daemons started here that have not ended yet.
    int running_ = 0;
};

}  // namespace orvane::shell
