#include "editor/platform/QtServices.h"

#include "editor/platform/ReplyLimit.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroNetworkReply>

namespace orvane::platform {

SettingsKeyValueStore::SettingsKeyValueStore(QString path) : path_(std::move(path)) {}

// A settings object for each use, so none lives on holding a value its write lost.
std::unique_ptr<QSettings> SettingsKeyValueStore::open() const {
    if (path_.isEmpty()) return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(path_, QSettings::IniFormat);
}

std::optional<QString> SettingsKeyValueStore::value(const QString& key) const {
    const QVariant v = open()->value(key);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

Result<void> SettingsKeyValueStore::setValue(const QString& key, const QString& value) {
    const auto settings = open();
    const QVariant previous = settings->value(key);
    settings->setValue(key, value);
    settings->sync();
    if (settings->status() == QSettings::NoError) return {};
    // Settings objects on one file share what they have not written yet: put the previous
    // value back, so no later read answers with one that never reached the disk.
    if (previous.isValid())
        settings->setValue(key, previous);
    else
        settings->remove(key);
    return Error{"Cannot write the settings file " + settings->fileName().toStdString()};
}

SystemClock::SystemClock() { elapsed_.start(); }

qint64 SystemClock::monotonicMs() const { return elapsed_.elapsed(); }

QString SystemClock::isoUtcNow() const {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString SystemClock::localTimeText(const QString& iso) const {
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid()) return {};
    return QLocale().toString(t.toLocalTime(), QLocale::ShortFormat);
}

QString SystemUuidSource::uuidV4() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

Result<QString> DiskTextFiles::readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Error{file.errorString().toStdString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return Error{file.errorString().toStdString()};
    return QString::fromUtf8(bytes);
}

Result<void> DiskTextFiles::writeText(const QString& path, const QString& text) {
    // QSaveFile writes beside the target and renames, so a failed write leaves the old file.
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) shows in write()'s count: through the
    // buffer, the part that fitted would be committed as if it were the whole text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Error{file.errorString().toStdString()};
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Error{file.errorString().toStdString()};
    return {};
}

namespace {
QString filterText(const FileFilter& filter) {
    QStringList globs;
    for (const QString& ext : filter.extensions) globs << QStringLiteral("*.") + ext;
    return QStringLiteral("%1 (%2)").arg(filter.name, globs.join(QLatin1Char(' ')));
}
}  // namespace

std::optional<QString> NativeFileDialogs::openFile(const QString& title, const FileFilter& filter) {
    const QString path = QFileDialog::getOpenFileName(parent_, title, {}, filterText(filter));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> NativeFileDialogs::saveFile(const QString& title, const QString& suggestedName,
                                                   const FileFilter& filter) {
    const QString path = QFileDialog::getSaveFileName(parent_, title, suggestedName, filterText(filter));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

void NativeFileDialogs::showMessage(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

FolderDownloads::FolderDownloads(QString folder) : folder_(std::move(folder)) {
    if (folder_.isEmpty())
        folder_ = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

Result<QString> FolderDownloads::download(const QString& fileName, const QString& text) {
    if (!QDir().mkpath(folder_)) return Error{"Cannot create the folder " + folder_.toStdString()};
    const QFileInfo name(fileName);
    const QString base = name.completeBaseName();
    const QString suffix = name.suffix().isEmpty() ? QString() : QStringLiteral(".") + name.suffix();
    QString path = QDir(folder_).filePath(fileName);
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(folder_).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
    QFile file(path);
    // NewOnly: never replace a file that appeared since the check above.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Error{file.errorString().toStdString()};
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) return Error{file.errorString().toStdString()};
    return path;
}

bool DesktopUrlOpener::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

QCoro::Task<Result<QString>> NetworkManifestFetcher::fetch(const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(10000);
    // The manifest comes from its one address: a redirect elsewhere is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network_.get(request);
    const auto tooLarge = abortWhenLargerThan(*reply, kMaxManifestBytes);
    co_await reply;
    // The manager owns the reply; deleteLater, as this may run inside its finished signal.
    reply->deleteLater();
    if (*tooLarge)
        co_return Error{"The update manifest is larger than " + std::to_string(kMaxManifestBytes) + " bytes"};
    if (reply->error() != QNetworkReply::NoError) co_return Error{reply->errorString().toStdString()};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) co_return Error{"The update server answered " + std::to_string(status)};
    co_return QString::fromUtf8(reply->readAll());
}

NetworkManifestFetcher::~NetworkManifestFetcher() {
    // A fetch still waiting when the program ends is ended with it, so that the check
    // waiting on it finishes instead of being left suspended.
    for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>()) reply->abort();
}

void SystemClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QtServices::QtServices() = default;

Services QtServices::services() {
    return {keyValueStore_, clock_, uuids_, textFiles_, dialogs_, downloads_, urlOpener_, manifestFetcher_, clipboard_};
}

}  // namespace orvane::platform
