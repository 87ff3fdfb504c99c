#pragma once

// The product's implementations of the platform services.

#include "editor/platform/Services.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QWidget>
#include <memory>

class QDialog;
class QFileDialog;

namespace orvane::platform {

class SettingsKeyValueStore final : public KeyValueStore {
public:
    // The settings file at `path`, or the application's own settings when empty.
    explicit SettingsKeyValueStore(QString path = {});
    std::optional<QString> value(const QString& key) const override;
    Result<void> setValue(const QString& key, const QString& value) override;

private:
    std::unique_ptr<QSettings> open() const;

    QString path_;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    qint64 monotonicMs() const override;
    QString isoUtcNow() const override;
    QString localTimeText(const QString& iso) const override;

private:
    QElapsedTimer elapsed_;
};

class SystemUuidSource final : public UuidSource {
public:
    QString uuidV4() override;
};

class DiskTextFiles final : public TextFiles {
public:
    // Larger files are refused unread: far more than the largest show the daemon takes.
    static constexpr qint64 kMaxReadBytes = 512LL * 1024 * 1024;
    Result<QString> readText(const QString& path) override;
    Result<void> writeText(const QString& path, const QString& text) override;
    Result<QByteArray> readUtf8(const QString& path) override;
    Result<void> writeProduced(const QString& path, const Producer& produce) override;
};

// The platform's dialogs where it has them, Qt's own in its plain look elsewhere: never the
// program's style sheet. The dialogs of one filter start in the folder last chosen through
// it (kept in the store), at first in the documents folder. A save adds the filter's first
// extension to a name typed without one.
class NativeFileDialogs final : public FileDialogs {
public:
    // The documents folder defaults to the user's own.
    explicit NativeFileDialogs(KeyValueStore& store, QString documentsFolder = {});
    // The window the dialogs are kept above.
    void setParent(QWidget* window) { window_ = window; }
    std::optional<QString> openFile(const QString& title, const FileFilter& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const FileFilter& filter) override;
    void showMessage(const QString& title, const QString& text) override;
    int ask(const QString& title, const QString& text, const std::vector<Choice>& choices) override;

    static QString folderKey(const FileFilter& filter);

private:
    // Modal above the window, in the platform's look.
    void keepAboveWindow(QDialog& dialog) const;
    QString startFolder(const FileFilter& filter) const;
    std::optional<QString> run(QFileDialog& dialog, const FileFilter& filter);

    KeyValueStore& store_;
    QString documents_;
    QWidget* window_ = nullptr;
};

class FolderDownloads final : public Downloads {
public:
    // The folder defaults to the user's Downloads folder.
    explicit FolderDownloads(QString folder = {});
    Result<QString> download(const QString& fileName, const QString& text) override;

private:
    QString folder_;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QString& url) override;
};

class NetworkManifestFetcher final : public ManifestFetcher {
public:
    // A manifest holds one version member: anything much larger is not one.
    static constexpr qint64 kMaxManifestBytes = 64 * 1024;
    NetworkManifestFetcher() = default;
    ~NetworkManifestFetcher() override;
    NetworkManifestFetcher(const NetworkManifestFetcher&) = delete;
    NetworkManifestFetcher& operator=(const NetworkManifestFetcher&) = delete;
    QCoro::Task<Result<QString>> fetch(const QString& url) override;

private:
    QNetworkAccessManager network_;
};

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
};

// Owns one of each and hands them out as a Services bundle.
class QtServices {
public:
    QtServices();
    Services services();
    void setDialogParent(QWidget* parent) { dialogs_.setParent(parent); }

private:
    SettingsKeyValueStore keyValueStore_;
    SystemClock clock_;
    SystemUuidSource uuids_;
    DiskTextFiles textFiles_;
    NativeFileDialogs dialogs_;
    FolderDownloads downloads_;
    DesktopUrlOpener urlOpener_;
    NetworkManifestFetcher manifestFetcher_;
    SystemClipboard clipboard_;
};

}  // namespace orvane::platform
