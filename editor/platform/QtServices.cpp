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
#include <QStyle>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>
#include <QWindow>
#include <algorithm>
#include <string>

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

namespace {

Error tooLarge(const QString& path) {
    constexpr qint64 kMegabyte = 1024 * 1024;
    return Error{QFileInfo(path).fileName().toStdString() + " is too large to open (at most " +
                 std::to_string(DiskTextFiles::kMaxReadBytes / kMegabyte) + " MB)"};
}

Result<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Error{file.errorString().toStdString()};
    // A file chosen by mistake (a recording, a disk image) must not take the program's memory,
    // and the unsaved work with it.
    if (!file.isSequential() && file.size() > DiskTextFiles::kMaxReadBytes) return tooLarge(path);
    QByteArray bytes;
    if (file.isSequential()) {
        // No size known beforehand: read in blocks, up to the bound.
        constexpr qint64 kBlock = 1024 * 1024;
        while (!file.atEnd() && file.error() == QFileDevice::NoError) {
            bytes += file.read(kBlock);
            if (bytes.size() > DiskTextFiles::kMaxReadBytes) return tooLarge(path);
        }
    } else {
        bytes = file.readAll();
    }
    if (file.error() != QFileDevice::NoError) return Error{file.errorString().toStdString()};
    return bytes;
}

Error notUtf8(const QString& path) { return Error{QFileInfo(path).fileName().toStdString() + " is not UTF-8 text"}; }

}  // namespace

Result<QString> DiskTextFiles::readText(const QString& path) {
    Result<QByteArray> bytes = readBytes(path);
    if (!bytes) return Error{bytes.error()};
    // Decoded strictly: a file in another encoding is refused, not read with its bytes replaced.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(*bytes);
    if (utf8.hasError()) return notUtf8(path);
    return text;
}

Result<QByteArray> DiskTextFiles::readUtf8(const QString& path) {
    Result<QByteArray> bytes = readBytes(path);
    if (!bytes) return Error{bytes.error()};
    QByteArray text = std::move(bytes).value();
    if (!QByteArrayView(text).isValidUtf8()) return notUtf8(path);
    // As the decoder of readText does, a byte order mark is not part of the text.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    return text;
}

Result<void> DiskTextFiles::writeText(const QString& path, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return writeProduced(path, [&bytes](const auto& put) { return put(std::string_view(bytes.constData(), std::size_t(bytes.size()))); });
}

Result<void> DiskTextFiles::writeProduced(const QString& path, const Producer& produce) {
    // QSaveFile writes beside the target and renames, so a failed write leaves the old file.
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) shows in write()'s count: through the
    // buffer, the part that fitted would be committed as if it were the whole text. The
    // pieces are gathered here instead, and written a block at a time.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Error{file.errorString().toStdString()};
    constexpr qsizetype kBlock = 1 << 20;
    QByteArray block;
    block.reserve(kBlock);
    bool written = true;
    const auto flush = [&] {
        written = written && file.write(block) == block.size();
        block.clear();
        return written;
    };
    const bool produced = produce([&](std::string_view piece) {
        block.append(piece.data(), qsizetype(piece.size()));
        return block.size() < kBlock || flush();
    });
    // Left uncommitted, the temporary file goes and the old file stays.
    if (!produced && written) return Error{"The text to write could not be made"};
    if (!flush() || !file.commit()) return Error{file.errorString().toStdString()};
    return {};
}

namespace {
QString filterText(const FileFilter& filter) {
    QStringList globs;
    for (const QString& ext : filter.extensions) globs << QStringLiteral("*.") + ext;
    return QStringLiteral("%1 (%2)").arg(filter.name, globs.join(QLatin1Char(' ')));
}
}  // namespace

NativeFileDialogs::NativeFileDialogs(KeyValueStore& store, QString documentsFolder)
    : store_(store), documents_(std::move(documentsFolder)) {
    if (documents_.isEmpty()) documents_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents_.isEmpty()) documents_ = QDir::homePath();
}

QString NativeFileDialogs::folderKey(const FileFilter& filter) {
    return QStringLiteral("orvane.dialog-folder.") + filter.name;
}

QString NativeFileDialogs::startFolder(const FileFilter& filter) const {
    const auto last = store_.value(folderKey(filter));
    if (last && !last->isEmpty() && QFileInfo(*last).isDir()) return *last;
    return documents_;
}

void NativeFileDialogs::keepAboveWindow(QDialog& dialog) const {
    // No parent widget: a dialog takes the style sheet of the widgets it sits in, and the
    // program's sheet is on its window. The window manager still keeps it above that window.
    dialog.setPalette(dialog.style()->standardPalette());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (window_ && window_->window()->windowHandle()) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(window_->window()->windowHandle());
    }
}

std::optional<QString> NativeFileDialogs::run(QFileDialog& dialog, const FileFilter& filter) {
    keepAboveWindow(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    // Where the next dialog of this kind starts; a store that cannot be written only costs that.
    (void)store_.setValue(folderKey(filter), QFileInfo(path).absolutePath());
    return path;
}

std::optional<QString> NativeFileDialogs::openFile(const QString& title, const FileFilter& filter) {
    QFileDialog dialog(nullptr, title, startFolder(filter), filterText(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, filter);
}

std::optional<QString> NativeFileDialogs::saveFile(const QString& title, const QString& suggestedName,
                                                   const FileFilter& filter) {
    QFileDialog dialog(nullptr, title, QDir(startFolder(filter)).filePath(suggestedName), filterText(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Applied by the dialog before it asks about replacing a file, so the question names the
    // file that will be written.
    if (!filter.extensions.isEmpty()) dialog.setDefaultSuffix(filter.extensions.constFirst());
    return run(dialog, filter);
}

void NativeFileDialogs::showMessage(const QString& title, const QString& text) {
    QMessageBox::information(window_, title, text);
}

int NativeFileDialogs::ask(const QString& title, const QString& text, const std::vector<Choice>& choices) {
    QMessageBox box(QMessageBox::Question, title, text);
    std::vector<QPushButton*> buttons;
    for (const Choice& choice : choices) {
        QPushButton* button = box.addButton(choice.text, QMessageBox::AcceptRole);
        button->setAccessibleName(choice.text);
        button->setToolTip(choice.toolTip);
        buttons.push_back(button);
    }
    if (buttons.empty()) return -1;
    box.setDefaultButton(buttons.back());
    box.setEscapeButton(buttons.back());
    keepAboveWindow(box);
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return int((chosen == buttons.end() ? buttons.end() - 1 : chosen) - buttons.begin());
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

QtServices::QtServices() : dialogs_(keyValueStore_) {}

Services QtServices::services() {
    return {keyValueStore_, clock_, uuids_, textFiles_, dialogs_, downloads_, urlOpener_, manifestFetcher_, clipboard_};
}

}  // namespace orvane::platform
