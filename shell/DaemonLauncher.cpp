#include "shell/DaemonLauncher.h"

#include "shell/Identity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <memory>

namespace orvane::shell {

namespace {

// A child left running when its watcher goes: the daemon outlives the program, so the
// process object must not end it on destruction as QProcess does.
class LeftRunningProcess : public QProcess {
public:
    using QProcess::QProcess;
    ~LeftRunningProcess() override { setProcessState(QProcess::NotRunning); }
};

// The last line the daemon wrote, or its exit status when it wrote nothing.
QString lastMessage(QTemporaryFile& errors, const QProcess& process) {
    errors.seek(0);
    const QList<QByteArray> lines = errors.readAll().split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (!line->trimmed().isEmpty()) return QString::fromUtf8(line->trimmed());
    if (process.exitStatus() == QProcess::CrashExit) return QStringLiteral("The daemon ended abnormally");
    return QStringLiteral("The daemon ended with status %1").arg(process.exitCode());
}

}  // namespace

DaemonLauncher::DaemonLauncher(QString programFolder, QString dataDirectory, QStringList arguments, QObject* parent)
    : QObject(parent),
      programFolder_(std::move(programFolder)),
      dataDirectory_(std::move(dataDirectory)),
      arguments_(std::move(arguments)) {}

void DaemonLauncher::onEarlyExit(std::function<void(const QString&)> handler) { earlyExit_ = std::move(handler); }

void DaemonLauncher::onRunningChanged(std::function<void()> handler) { runningChanged_ = std::move(handler); }

Result<void> DaemonLauncher::startDaemon() {
    const QString program = QDir(programFolder_).filePath(QString::fromUtf8(kDaemonExecutable));
    const QFileInfo info(program);
    if (!info.exists()) return Error{"The daemon executable " + program.toStdString() + " was not found"};
    if (!info.isFile() || !info.isExecutable())
        return Error{"The daemon executable " + program.toStdString() + " cannot be run"};

    const QDir data(dataDirectory_);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANE_DATA_DIR"), data.absoluteFilePath(QStringLiteral("presets")));
    environment.insert(QStringLiteral("ORVANE_SETTINGS_PATH"),
                       data.absoluteFilePath(QStringLiteral("settings.json")));

    // Its messages go to a file rather than a pipe, so a daemon writing after the program
    // has ended never meets a closed pipe. The file goes with the process object.
    auto* process = new LeftRunningProcess(this);
    auto* errors = new QTemporaryFile(process);
    if (!errors->open())
        return Error{"The daemon could not be started: no file for its messages: " + errors->errorString().toStdString()};
    process->setProgram(info.absoluteFilePath());
    process->setArguments(arguments_);
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(errors->fileName());

    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    connect(process, &QProcess::finished, this, [this, process, errors, started](int status, QProcess::ExitStatus how) {
        // Status 0: another daemon already serves, which is what was wanted.
        const bool failed = how == QProcess::CrashExit || status != 0;
        if (failed && started->elapsed() < kEarlyExitMs && earlyExit_) earlyExit_(lastMessage(*errors, *process));
        process->deleteLater();
        --running_;
        if (runningChanged_) runningChanged_();
    });
    process->start();
    if (!process->waitForStarted()) {
        const std::string why = process->errorString().toStdString();
        delete process;
        return Error{"The daemon " + program.toStdString() + " could not be started: " + why};
    }
    ++running_;
    if (runningChanged_) runningChanged_();
    return {};
}

}  // namespace orvane::shell
