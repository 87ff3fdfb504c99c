#include "shell/DataDirectory.h"

#include "shell/Identity.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvane::shell {

Result<QString> createDataDirectory() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return Error{"The application data directory cannot be resolved"};
    const QString path = QDir(base).filePath(QString::fromUtf8(kBundleIdentifier));
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        return Error{"Cannot create the application data directory " + path.toStdString()};
    if (!QFileInfo(path).isWritable())
        return Error{"The application data directory " + path.toStdString() + " is not writable"};
    return QDir(path).absolutePath();
}

}  // namespace orvane::shell
