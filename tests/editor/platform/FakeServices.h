/*
 * Answers the editor's platform calls from public fields that a test fills in, and notes in those
 * same fields what was asked. Maps hold stored text, lists keep calls in order, and a flag or an
 * empty queue selects the failing or cancelled reply. A test sets the fields, passes the result of
 * services() to the code it exercises, then reads the fields back.
 */
#pragma once

// In-memory stand-ins for every platform service, for editor tests.

#include "editor/platform/Services.h"

#include <QMap>
#include <deque>

namespace orvane::platform::fakes {

class FakeKeyValueStore final : public KeyValueStore {
public:
    std::optional<QString> value(const QString& key) const override {
        // QMap::value gives an empty string for an absent key, so the key is looked up first to
        // keep "never stored" apart from "stored as empty".
        if (!values.contains(key)) return std::nullopt;
        return values.value(key);
    }
    Result<void> setValue(const QString& key, const QString& value) override {
        // Leaves before the map and the counter change, so a refused write keeps the old value and
        // writes counts successes only.
        if (failWrites) return Error{"Disk full"};
        values[key] = value;
        ++writes;
        return {};
    }
    QMap<QString, QString> values;
    int writes = 0;
    bool failWrites = false;
};

class FakeClock final : public Clock {
public:
    qint64 monotonicMs() const override { return nowMs; }
    QString isoUtcNow() const override { return iso; }
    QString localTimeText(const QString& text) const override { return QStringLiteral("local ") + text; }
    // Time stands still until a test moves it, and moving nowMs does not change iso.
    qint64 nowMs = 0;
    QString iso = QStringLiteral("2026-01-02T03:04:05.678Z");
};

class FakeUuidSource final : public UuidSource {
public:
    QString uuidV4() override {
        // The count is raised first and padded to 12 decimal digits, so the first id ends in
        // 000000000001 and the twelfth in 000000000012.
        return QStringLiteral("00000000-0000-4000-8000-%1").arg(++count, 12, 10, QLatin1Char('0'));
    }
    int count = 0;
};

class FakeTextFiles final : public TextFiles {
public:
    Result<QString> readText(const QString& path) override {
        if (!files.contains(path)) return Error{"No such file"};
        return files.value(path);
    }
    Result<void> writeText(const QString& path, const QString& text) override {
        if (failWrites) return Error{"Disk full"};
        files[path] = text;
        return {};
    }
    QMap<QString, QString> files;
    bool failWrites = false;
};

class FakeFileDialogs final : public FileDialogs {
public:
    // Open and save dialogs draw on one queue, so answers must be queued in the order the dialogs
    // appear.
    std::optional<QString> openFile(const QString&, const FileFilter&) override { return next(); }
    std::optional<QString> saveFile(const QString&, const QString&, const FileFilter&) override {
        return next();
    }
    void showMessage(const QString& title, const QString& text) override { messages << title + ": " + text; }
    int ask(const QString&, const QString& text, const std::vector<Choice>& choices) override {
        // Noted before the empty check, so a question without choices is recorded too.
        questions << text;
        if (choices.empty()) return -1;
        // Closing counts as the last choice: with three choices it returns 2.
        const int closed = int(choices.size()) - 1;
        if (choiceAnswers.empty()) return closed;
        const int a = choiceAnswers.front();
        choiceAnswers.pop_front();
        return a;
    }
    // A queued nullopt cancels just that one dialog, and the next entry answers the one after.
    std::deque<std::optional<QString>> answers;  // empty: cancelled
    QStringList messages;
    std::deque<int> choiceAnswers;  // empty: the dialog closed without a choice
    QStringList questions;

private:
    std::optional<QString> next() {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

class FakeDownloads final : public Downloads {
public:
    Result<QString> download(const QString& fileName, const QString& text) override {
        downloaded[fileName] = text;
        return QStringLiteral("/downloads/") + fileName;
    }
    QMap<QString, QString> downloaded;
};

class FakeUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    QStringList opened;
};

class FakeManifestFetcher final : public ManifestFetcher {
public:
    QCoro::Task<Result<QString>> fetch(const QString& url) override {
        // Noted before the answer is looked at, so failed fetches are listed as well.
        requested << url;
        if (!answer) co_return Error{"Network unreachable"};
        co_return QString(*answer);  // a copy: the answer stays for the next fetch
    }
    std::optional<QString> answer;
    QStringList requested;
};

class FakeClipboard final : public Clipboard {
public:
    void setText(const QString& value) override { text = value; }
    QString text;
};

struct FakeServices {
    FakeKeyValueStore keyValueStore;
    FakeClock clock;
    FakeUuidSource uuids;
    FakeTextFiles textFiles;
    FakeFileDialogs fileDialogs;
    FakeDownloads downloads;
    FakeUrlOpener urlOpener;
    FakeManifestFetcher manifestFetcher;
    FakeClipboard clipboard;
    Services services() {
        // The braces name no members, so this order must match the one Services declares.
        return {keyValueStore, clock, uuids, textFiles, fileDialogs, downloads, urlOpener, manifestFetcher, clipboard};
    }
};

}  // namespace orvane::platform::fakes
