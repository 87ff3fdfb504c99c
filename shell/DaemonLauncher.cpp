#include "shell/DaemonLauncher.h"

#include "shell/Identity.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace orvane::shell {

Result<void> launchDaemon(const QString& programFolder, const QString& dataDirectory) {
    const QString program = QDir(programFolder).filePath(QString::fromUtf8(kDaemonExecutable));
    const QFileInfo info(program);
    if (!info.exists()) return Error{"The daemon executable " + program.toStdString() + " was not found"};
    if (!info.isFile() || !info.isExecutable())
        return Error{"The daemon executable " + program.toStdString() + " cannot be run"};

    const QDir data(dataDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANE_DATA_DIR"), data.absoluteFilePath(QStringLiteral("presets")));
    environment.insert(QStringLiteral("ORVANE_SETTINGS_PATH"),
                       data.absoluteFilePath(QStringLiteral("settings.json")));

    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments({});
    process.setProcessEnvironment(environment);
    if (!process.startDetached())
        return Error{"The daemon " + program.toStdString() + " could not be started: " +
                     process.errorString().toStdString()};
    return {};
}

}  // namespace orvane::shell
