/*
 * Ensures that the data folder exists and returns its absolute path, or an Error with the reason.
 * createDataDirectory picks the per-user location and leaves the work to createDataDirectoryAt.
 */
#include "shell/DataDirectory.h"

#include "shell/Identity.h"

#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace orvane::shell {

Result<QString> createDataDirectory() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return Error{"The application data directory cannot be resolved"};
    return createDataDirectoryAt(QDir(base).filePath(QString::fromUtf8(kBundleIdentifier)));
}

Result<QString> createDataDirectoryAt(const QString& path) {
    const std::filesystem::path folder(path.toStdString());
    // The overloads taking ec report a failure through it instead of throwing, which lets both
    // checks end in one Error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A file where the folder should be is no error to create_directories on every platform.
    if (!ec && !std::filesystem::is_directory(folder, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) return Error{"Cannot create the application data directory " + path.toStdString() + ": " + ec.message()};
    return QDir(path).absolutePath();
}

}  // namespace orvane::shell
