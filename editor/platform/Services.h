#pragma once

// Every platform facility the editor uses, behind a small interface so tests can swap
// it. Editor code reaches files, dialogs, clocks, settings, the clipboard and the network
// only here.

#include "core/base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QCoro/QCoroTask>

namespace orvane::platform {

// Persistent key-value store that survives restarts.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<QString> value(const QString& key) const = 0;
    // Written through to storage; on failure the previous value stays.
    virtual Result<void> setValue(const QString& key, const QString& value) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 monotonicMs() const = 0;
    // Now as ISO 8601 UTC text with milliseconds and Z, e.g. 2026-12-15T12:04:05.123Z.
    virtual QString isoUtcNow() const = 0;
    // An ISO 8601 time as the operator's locale shows a date and time; empty when unreadable.
    virtual QString localTimeText(const QString& iso) const = 0;
};

class UuidSource {
public:
    virtual ~UuidSource() = default;
    virtual QString uuidV4() = 0;
};

class TextFiles {
public:
    // Hands a text out piece by piece to `put`, in order; false when it stopped early,
    // because `put` answered false or for a reason of its own.
    using Producer = std::function<bool(const std::function<bool(std::string_view piece)>& put)>;

    virtual ~TextFiles() = default;
    virtual Result<QString> readText(const QString& path) = 0;
    // Whole-file write: the old content stays intact when the write fails.
    virtual Result<void> writeText(const QString& path, const QString& text) = 0;
    // readText's bytes: the file's UTF-8 text, refused as readText refuses it.
    virtual Result<QByteArray> readUtf8(const QString& path) {
        Result<QString> text = readText(path);
        if (!text) return Error{text.error()};
        return text->toUtf8();
    }
    // writeText of the text `produce` hands out; a producer that stops early writes nothing.
    virtual Result<void> writeProduced(const QString& path, const Producer& produce) {
        QByteArray text;
        if (!produce([&text](std::string_view piece) {
                text.append(piece.data(), qsizetype(piece.size()));
                return true;
            }))
            return Error{"The text to write could not be made"};
        return writeText(path, QString::fromUtf8(text));
    }
};

struct FileFilter {
    QString name;
    QStringList extensions;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<QString> openFile(const QString& title, const FileFilter& filter) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                            const FileFilter& filter) = 0;
    virtual void showMessage(const QString& title, const QString& text) = 0;
    // One button of a question.
    struct Choice {
        QString text;
        QString toolTip;
    };
    // Asks a question with the choices as buttons, in order. The last is the default and the
    // answer when the dialog is closed without a choice. The index of the choice made.
    virtual int ask(const QString& title, const QString& text, const std::vector<Choice>& choices) = 0;
};

// Hands a text to the operator as a file in the Downloads folder.
class Downloads {
public:
    virtual ~Downloads() = default;
    // The path written; an existing file is never overwritten.
    virtual Result<QString> download(const QString& fileName, const QString& text) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QString& url) = 0;
};

class ManifestFetcher {
public:
    virtual ~ManifestFetcher() = default;
    // The manifest body, or why it could not be fetched.
    virtual QCoro::Task<Result<QString>> fetch(const QString& url) = 0;
};

// The system clipboard, written only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};

// Starts the daemon the way the shell does at start-up. Only the shell has one: without
// it (browser mode) the editor cannot start the daemon.
class DaemonStarter {
public:
    virtual ~DaemonStarter() = default;
    // Why it could not be started, if so. The daemon then lives on its own.
    virtual Result<void> startDaemon() = 0;
    // Whether a daemon started here is still running, answering or not.
    virtual bool daemonRunning() const = 0;
    // `handler` hears each change of daemonRunning().
    virtual void onRunningChanged(std::function<void()> handler) = 0;
    // `handler` hears the last message of a daemon started here that ended within its
    // first seconds, as a failing start does.
    virtual void onEarlyExit(std::function<void(const QString& message)> handler) = 0;
};

// The set handed to the editor at start-up; every member outlives the editor.
struct Services {
    KeyValueStore& keyValueStore;
    Clock& clock;
    UuidSource& uuids;
    TextFiles& textFiles;
    FileDialogs& fileDialogs;
    Downloads& downloads;
    UrlOpener& urlOpener;
    ManifestFetcher& manifestFetcher;
    Clipboard& clipboard;
};

}  // namespace orvane::platform
