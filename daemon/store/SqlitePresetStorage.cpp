#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "daemon/store/PresetStorage.h"
#include "daemon/store/QueuedReplacement.h"

namespace orvane::daemon {

namespace {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }
    // Ids and bodies only ever reach SQL as bound parameters. Not copied: every statement is
    // stepped and reset (or finalized) while the caller still holds the text it was given.
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void bind(int index, sqlite3_int64 value) { sqlite3_bind_int64(stmt_, index, value); }
    int step() { return sqlite3_step(stmt_); }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace

struct SqlitePresetStorage::Db {
    sqlite3* handle = nullptr;
    std::string path;
    ~Db() { sqlite3_close_v2(handle); }

    // A connection to the database at path, made when missing.
    static Result<std::unique_ptr<Db>> connect(const std::string& path);

    Error failure(const std::string& what) const {
        return Error{"Library storage failed (" + what + "): " + sqlite3_errmsg(handle)};
    }

    Result<void> exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            Error e{std::string("Library storage failed: ") + (message ? message : "unknown error")};
            sqlite3_free(message);
            return e;
        }
        return {};
    }

    // Runs change inside BEGIN IMMEDIATE ... COMMIT; any failure rolls back.
    template <typename Change>
    Result<void> transaction(Change&& change) {
        if (auto begun = exec("BEGIN IMMEDIATE"); !begun) return begun;
        Result<void> done = change();
        if (done) done = exec("COMMIT");
        if (!done) exec("ROLLBACK");
        return done;
    }
};

std::string sqliteIntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        Statement check(db, "PRAGMA integrity_check");
        result.clear();
        while (check.ok() && check.step() == SQLITE_ROW) {
            if (!result.empty()) result += "; ";
            result += columnText(check.get(), 0);
        }
        if (!check.ok()) result = sqlite3_errmsg(db);
    }
    sqlite3_close_v2(db);
    return result;
}

Result<std::unique_ptr<SqlitePresetStorage::Db>> SqlitePresetStorage::Db::connect(const std::string& path) {
    auto db = std::make_unique<Db>();
    db->path = path;
    if (sqlite3_open_v2(path.c_str(), &db->handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        return Error{"Cannot open the library " + path + ": " +
                     (db->handle ? sqlite3_errmsg(db->handle) : "out of memory")};
    }
    sqlite3_extended_result_codes(db->handle, 1);
    sqlite3_busy_timeout(db->handle, 5000);
    // A page cache of 8 MiB: a bulk replace of a large library spills its filled pages to
    // the log as it goes (they are written once: rows go in in order) instead of holding
    // the whole library in memory until the commit.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA cache_size=-8192"}) {
        if (auto done = db->exec(pragma); !done) return Error{done.error()};
    }
    return db;
}

Result<std::unique_ptr<SqlitePresetStorage>> SqlitePresetStorage::open(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{"Cannot create the library folder " + folder + ": " + ec.message()};
    const std::string path = (std::filesystem::path(folder) / kFileName).string();

    auto connected = Db::connect(path);
    if (!connected) return Error{connected.error()};
    std::unique_ptr<Db> db = std::move(connected).value();
    {
        Statement check(db->handle, "PRAGMA integrity_check");
        std::string report;
        while (check.ok() && check.step() == SQLITE_ROW) {
            if (!report.empty()) report += "; ";
            report += columnText(check.get(), 0);
        }
        if (!check.ok() || report != "ok") {
            return Error{"The library " + path + " failed its integrity check: " +
                         (check.ok() ? report : std::string(sqlite3_errmsg(db->handle)))};
        }
    }
    if (auto done = db->exec("CREATE TABLE IF NOT EXISTS presets ("
                             " id TEXT PRIMARY KEY NOT NULL,"
                             " position INTEGER NOT NULL,"
                             " body TEXT NOT NULL);"
                             "CREATE INDEX IF NOT EXISTS presets_by_position ON presets(position);"
                             "PRAGMA user_version=1;");
        !done) {
        return Error{done.error()};
    }
    return std::unique_ptr<SqlitePresetStorage>(new SqlitePresetStorage(std::move(db)));
}

// Copies the log into the database file on a connection and thread of its own: a whole
// library's replacement leaves tens of megabytes in the log, and its request is answered
// without waiting for them to be copied. What a checkpoint leaves undone, the next write's
// own checkpoint or closing the library does. The thread starts with the first copy asked
// for, as most runs never replace the whole library; asking and dropping happen on the
// library's thread.
class LogCheckpointer {
public:
    explicit LogCheckpointer(std::string path) : path_(std::move(path)) {}
    // Waits for a copy under way.
    ~LogCheckpointer() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void request() {
        {
            std::lock_guard lock(mutex_);
            requested_ = true;
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        changed_.notify_all();
    }

private:
    void run() {
        std::unique_ptr<SqlitePresetStorage::Db> db;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return requested_ || closing_; });
            if (closing_) return;
            requested_ = false;
            lock.unlock();
            if (!db) {
                if (auto connected = SqlitePresetStorage::Db::connect(path_)) db = std::move(connected).value();
            }
            if (db) sqlite3_wal_checkpoint_v2(db->handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool closing_ = false;
    std::thread thread_;
};

SqlitePresetStorage::SqlitePresetStorage(std::unique_ptr<Db> db)
    : db_(std::move(db)), checkpointer_(std::make_shared<LogCheckpointer>(db_->path)) {}

SqlitePresetStorage::~SqlitePresetStorage() = default;

Result<std::vector<StoredPreset>> SqlitePresetStorage::loadAll() {
    Statement select(db_->handle, "SELECT id, body FROM presets ORDER BY position, rowid");
    if (!select.ok()) return db_->failure("list");
    std::vector<StoredPreset> out;
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        out.push_back({columnText(select.get(), 0), columnText(select.get(), 1)});
    }
    if (rc != SQLITE_DONE) return db_->failure("list");
    return out;
}

Result<std::optional<std::string>> SqlitePresetStorage::text(const std::string& id) {
    Statement select(db_->handle, "SELECT body FROM presets WHERE id = ?1");
    if (!select.ok()) return db_->failure("read");
    select.bind(1, id);
    const int rc = select.step();
    if (rc == SQLITE_ROW) return std::optional<std::string>(columnText(select.get(), 0));
    if (rc != SQLITE_DONE) return db_->failure("read");
    return std::optional<std::string>();
}

Result<void> SqlitePresetStorage::insertFirst(const StoredPreset& preset) {
    return db_->transaction([&]() -> Result<void> {
        Statement insert(db_->handle,
                         "INSERT INTO presets(id, position, body) "
                         "VALUES(?1, (SELECT COALESCE(MIN(position), 0) - 1 FROM presets), ?2)");
        if (!insert.ok()) return db_->failure("create");
        insert.bind(1, preset.id);
        insert.bind(2, preset.text);
        if (insert.step() != SQLITE_DONE) return db_->failure("create");
        return {};
    });
}

Result<void> SqlitePresetStorage::update(const StoredPreset& preset) {
    return db_->transaction([&]() -> Result<void> {
        Statement change(db_->handle, "UPDATE presets SET body = ?2 WHERE id = ?1");
        if (!change.ok()) return db_->failure("update");
        change.bind(1, preset.id);
        change.bind(2, preset.text);
        if (change.step() != SQLITE_DONE) return db_->failure("update");
        return {};
    });
}

Result<void> SqlitePresetStorage::remove(const std::string& id) {
    return db_->transaction([&]() -> Result<void> {
        Statement erase(db_->handle, "DELETE FROM presets WHERE id = ?1");
        if (!erase.ok()) return db_->failure("delete");
        erase.bind(1, id);
        if (erase.step() != SQLITE_DONE) return db_->failure("delete");
        return {};
    });
}

namespace {

// Text waiting for the storing thread: enough for the reading to go on while the old rows
// of a large library are cleared.
constexpr std::size_t kQueuedBytes = 8u << 20;

// On a connection of its own: the body of a large replace arrives over a while, and in
// the meantime the library's connection reads the rows as they were (the log keeps them).
class SqliteReplacement final : public StorageReplacement {
public:
    SqliteReplacement(std::unique_ptr<SqlitePresetStorage::Db> db, std::shared_ptr<LogCheckpointer> checkpointer)
        : own_(std::move(db)), db_(*own_), checkpointer_(std::move(checkpointer)), insert_(db_.handle, "INSERT INTO presets(id, position, body) VALUES(?1, ?2, ?3)") {}
    ~SqliteReplacement() override {
        if (open_) db_.exec("ROLLBACK");
    }

    // Takes the write lock at once; the old rows go with the first row added or the commit,
    // on whichever thread stores the rows.
    Result<void> start(std::vector<std::string> keep) {
        if (auto begun = db_.exec("BEGIN IMMEDIATE"); !begun) return begun;
        open_ = true;
        if (!insert_.ok()) return db_.failure("replace");
        keep_ = std::move(keep);
        return {};
    }

    Result<void> add(StoredPreset preset) override {
        if (auto cleared = clearOldRows(); !cleared) return cleared;
        insert_.bind(1, preset.id);
        insert_.bind(2, position_++);
        insert_.bind(3, preset.text);
        const int rc = insert_.step();
        insert_.reset();
        if (rc != SQLITE_DONE) return db_.failure("replace");
        return {};
    }

    Result<void> commit() override {
        if (auto cleared = clearOldRows(); !cleared) return cleared;
        insert_.reset();
        if (auto done = db_.exec("COMMIT"); !done) return done;
        open_ = false;
        checkpointer_->request();
        return {};
    }

private:
    // Every row but these gives way; a large library takes a while to clear.
    Result<void> clearOldRows() {
        if (cleared_) return {};
        if (keep_.empty()) {
            if (auto done = db_.exec("DELETE FROM presets"); !done) return done;
            cleared_ = true;
            return {};
        }
        std::string sql = "DELETE FROM presets WHERE id NOT IN (?";
        for (std::size_t i = 1; i < keep_.size(); ++i) sql += ",?";
        sql += ")";
        Statement clear(db_.handle, sql.c_str());
        if (!clear.ok()) return db_.failure("replace");
        for (std::size_t i = 0; i < keep_.size(); ++i) clear.bind(static_cast<int>(i + 1), keep_[i]);
        if (clear.step() != SQLITE_DONE) return db_.failure("replace");
        cleared_ = true;
        return {};
    }

    std::unique_ptr<SqlitePresetStorage::Db> own_;
    SqlitePresetStorage::Db& db_;
    std::shared_ptr<LogCheckpointer> checkpointer_;
    Statement insert_;
    std::vector<std::string> keep_;
    sqlite3_int64 position_ = 0;
    bool open_ = false;
    bool cleared_ = false;
};

}  // namespace

Result<std::unique_ptr<StorageReplacement>> SqlitePresetStorage::beginReplace(const std::vector<std::string>& keep) {
    auto connection = Db::connect(db_->path);
    if (!connection) return Error{connection.error()};
    // Rows go in in order and each page is written once: a small cache spills as it fills.
    // The commit leaves the log to the checkpointer.
    for (const char* pragma : {"PRAGMA cache_size=-2048", "PRAGMA wal_autocheckpoint=0"}) {
        if (auto done = connection.value()->exec(pragma); !done) return Error{done.error()};
    }
    auto replacement = std::make_unique<SqliteReplacement>(std::move(connection).value(), checkpointer_);
    if (auto started = replacement->start(keep); !started) return Error{started.error()};
    // A library built without threads keeps every call on the caller's thread.
    if (sqlite3_threadsafe() == 0) return std::unique_ptr<StorageReplacement>(std::move(replacement));
    return std::unique_ptr<StorageReplacement>(std::make_unique<QueuedReplacement>(std::move(replacement), kQueuedBytes));
}

namespace {

// A read transaction on a connection of its own; its first read fixes the state it sees, and
// it holds the statement between rows, so the rows come one at a time however many there are.
class SqliteSnapshot final : public StorageSnapshot {
public:
    SqliteSnapshot(std::unique_ptr<SqlitePresetStorage::Db> db, std::shared_ptr<int> open)
        : db_(std::move(db)), select_(db_->handle, "SELECT id, body FROM presets ORDER BY position, rowid"),
          open_(std::move(open)) {
        ++*open_;
    }
    ~SqliteSnapshot() override { --*open_; }

    Result<void> start() {
        if (!select_.ok()) return db_->failure("read");
        if (auto begun = db_->exec("BEGIN"); !begun) return begun;
        return step();
    }

    Result<std::optional<StoredPreset>> next() override {
        std::optional<StoredPreset> row = std::exchange(row_, std::nullopt);
        if (row) {
            if (auto stepped = step(); !stepped) return Error{stepped.error()};
        }
        return row;
    }

private:
    Result<void> step() {
        const int rc = select_.step();
        if (rc == SQLITE_ROW) row_ = StoredPreset{columnText(select_.get(), 0), columnText(select_.get(), 1)};
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return db_->failure("read");
        return {};
    }

    std::unique_ptr<SqlitePresetStorage::Db> db_;
    Statement select_;  // finalized before its connection closes
    std::shared_ptr<int> open_;
    std::optional<StoredPreset> row_;  // read ahead: the first read is what fixes the state
};

}  // namespace

Result<std::unique_ptr<StorageSnapshot>> SqlitePresetStorage::snapshot() {
    if (*openSnapshots_ >= kMaxSnapshots) {
        return Error{"The library is being read in full by " + std::to_string(kMaxSnapshots) +
                     " clients already: try again shortly"};
    }
    auto connection = Db::connect(db_->path);
    if (!connection) return Error{connection.error()};
    // The rows are read once, in order: a cache would only hold them.
    if (auto done = connection.value()->exec("PRAGMA cache_size=-1024"); !done) return Error{done.error()};
    auto snapshot = std::make_unique<SqliteSnapshot>(std::move(connection).value(), openSnapshots_);
    if (auto started = snapshot->start(); !started) return Error{started.error()};
    return std::unique_ptr<StorageSnapshot>(std::move(snapshot));
}

}  // namespace orvane::daemon
