#pragma once

// Where the preset library is kept. Every call is one transaction: it has happened
// completely when it returns success, and not at all when it returns an error.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Result.h"

namespace orvane::daemon {

struct StoredPreset {
    std::string id;
    std::string text;  // the record's compact JSON
};

// A whole-library replacement under way: one transaction, rows added in library order.
// A row the storage fails to take may be reported by a later add or by commit. Dropped
// without commit, it has changed nothing.
class StorageReplacement {
public:
    virtual ~StorageReplacement() = default;
    virtual Result<void> add(StoredPreset preset) = 0;
    virtual Result<void> commit() = 0;
};

// The library as one read sees it, row by row in library order: what is written meanwhile
// does not reach it.
class StorageSnapshot {
public:
    virtual ~StorageSnapshot() = default;
    // The next row; nothing past the last.
    virtual Result<std::optional<StoredPreset>> next() = 0;
};

class PresetStorage {
public:
    virtual ~PresetStorage() = default;
    // Every preset in library order (the newest first).
    virtual Result<std::vector<StoredPreset>> loadAll() = 0;
    // The stored text of one preset; nothing when no row has that id.
    virtual Result<std::optional<std::string>> text(const std::string& id) = 0;
    virtual Result<void> insertFirst(const StoredPreset& preset) = 0;
    virtual Result<void> update(const StoredPreset& preset) = 0;
    virtual Result<void> remove(const std::string& id) = 0;
    // Every row but those of keep gives way to the rows added; ids in keep are never added.
    // The storage takes no other change until the replacement is committed or dropped.
    virtual Result<std::unique_ptr<StorageReplacement>> beginReplace(const std::vector<std::string>& keep) = 0;
    // Every row as they stand now, read while changes go on.
    virtual Result<std::unique_ptr<StorageSnapshot>> snapshot() = 0;
};

// Keeps nothing beyond the process; failAfter lets a test make the n-th change fail.
class MemoryPresetStorage final : public PresetStorage {
public:
    Result<std::vector<StoredPreset>> loadAll() override { return presets; }
    Result<std::optional<std::string>> text(const std::string& id) override;
    Result<void> insertFirst(const StoredPreset& preset) override;
    Result<void> update(const StoredPreset& preset) override;
    Result<void> remove(const std::string& id) override;
    Result<std::unique_ptr<StorageReplacement>> beginReplace(const std::vector<std::string>& keep) override;
    Result<std::unique_ptr<StorageSnapshot>> snapshot() override;

    std::vector<StoredPreset> presets;
    std::optional<int> failAfter;  // changes that still succeed before every one fails

    bool failing();
};

class LogCheckpointer;

// SQLite in WAL mode with synchronous=FULL, one connection (and one more for a
// replacement while it lasts, one for copying the log into the database after it, one for
// each snapshot while it is read), BEGIN IMMEDIATE for every change. Opening creates the folder and the database when
// missing and runs the integrity check; a database that fails it is not opened.
class SqlitePresetStorage final : public PresetStorage {
public:
    static Result<std::unique_ptr<SqlitePresetStorage>> open(const std::string& folder);
    ~SqlitePresetStorage() override;

    Result<std::vector<StoredPreset>> loadAll() override;
    Result<std::optional<std::string>> text(const std::string& id) override;
    Result<void> insertFirst(const StoredPreset& preset) override;
    Result<void> update(const StoredPreset& preset) override;
    Result<void> remove(const std::string& id) override;
    Result<std::unique_ptr<StorageReplacement>> beginReplace(const std::vector<std::string>& keep) override;
    // A read transaction on a connection of its own; at most kMaxSnapshots at once, as each
    // holds descriptors and keeps the log from being copied past the state it reads.
    Result<std::unique_ptr<StorageSnapshot>> snapshot() override;

    static constexpr const char* kFileName = "library.sqlite3";
    static constexpr int kMaxSnapshots = 8;

    struct Db;

private:
    explicit SqlitePresetStorage(std::unique_ptr<Db> db);
    std::unique_ptr<Db> db_;
    std::shared_ptr<LogCheckpointer> checkpointer_;
    std::shared_ptr<int> openSnapshots_ = std::make_shared<int>(0);
};

// PRAGMA integrity_check of the database file at path: "ok" or what it reported.
std::string sqliteIntegrityCheck(const std::string& path);

}  // namespace orvane::daemon
