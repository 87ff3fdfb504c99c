#include "daemon/store/QueuedReplacement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::daemon {
namespace {

// What the storage under the queue was given, kept past the replacement's end.
struct StorageLog {
    std::mutex mutex;
    std::vector<std::string> ids;
    std::vector<std::thread::id> threads;
    int commits = 0;
    bool dropped = false;
    bool committedBeforeDrop = false;
};

class LoggedReplacement final : public StorageReplacement {
public:
    LoggedReplacement(StorageLog& log, int failAt) : log_(log), failAt_(failAt) {}
    ~LoggedReplacement() override {
        std::lock_guard lock(log_.mutex);
        log_.dropped = true;
        log_.committedBeforeDrop = log_.commits > 0;
    }
    Result<void> add(StoredPreset preset) override {
        // Slower than the caller, so that the queue fills and the caller waits for room.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::lock_guard lock(log_.mutex);
        if (static_cast<int>(log_.ids.size()) == failAt_) return Error{"disk full at " + preset.id};
        log_.ids.push_back(preset.id);
        log_.threads.push_back(std::this_thread::get_id());
        return {};
    }
    Result<void> commit() override {
        std::lock_guard lock(log_.mutex);
        ++log_.commits;
        return {};
    }

private:
    StorageLog& log_;
    int failAt_;
};

std::unique_ptr<QueuedReplacement> queued(StorageLog& log, int failAt = -1, std::size_t maxWaitingBytes = 64) {
    return std::make_unique<QueuedReplacement>(std::make_unique<LoggedReplacement>(log, failAt), maxWaitingBytes);
}

StoredPreset row(int n) { return {"p" + std::to_string(n), std::string(10, 'x')}; }

// A few bytes of room: the caller waits for the storing thread again and again, and a
// handful of rows (fewer than the thread takes at once) must still all arrive at commit.
TEST(QueuedReplacement, EveryRowIsStoredInOrderOnItsOwnThreadBeforeTheCommit) {
    for (const int rows : {0, 3, 500}) {
        StorageLog log;
        {
            auto replacement = queued(log);
            for (int n = 0; n < rows; ++n) ASSERT_TRUE(replacement->add(row(n)));
            ASSERT_TRUE(replacement->commit());
            std::lock_guard lock(log.mutex);
            ASSERT_EQ(log.ids.size(), static_cast<std::size_t>(rows));
            for (int n = 0; n < rows; ++n) EXPECT_EQ(log.ids[static_cast<std::size_t>(n)], "p" + std::to_string(n));
            for (const auto& thread : log.threads) EXPECT_NE(thread, std::this_thread::get_id());
            EXPECT_EQ(log.commits, 1);
        }
        EXPECT_TRUE(log.dropped && log.committedBeforeDrop);
    }
}

// The storage refusing a row: the caller hears it from a later add or from the commit, no
// row after it reaches the storage, and the storage is dropped uncommitted.
TEST(QueuedReplacement, AFailedRowComesBackAndEndsTheReplacementUncommitted) {
    StorageLog log;
    {
        auto replacement = queued(log, 20);
        Result<void> result;
        for (int n = 0; n < 200 && result; ++n) result = replacement->add(row(n));
        if (result) result = replacement->commit();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "disk full at p20");
        EXPECT_FALSE(replacement->commit()) << "a failed replacement cannot be committed after all";
        std::lock_guard lock(log.mutex);
        EXPECT_EQ(log.ids.size(), 20u);
        EXPECT_EQ(log.commits, 0);
    }
    EXPECT_TRUE(log.dropped);
    EXPECT_FALSE(log.committedBeforeDrop);
}

// Dropped with rows still waiting (a refused body ends the request mid-way): it returns
// at once rather than storing them, and leaves the storage uncommitted.
TEST(QueuedReplacement, DroppedBeforeItsCommitItStopsAndCommitsNothing) {
    StorageLog log;
    {
        auto replacement = queued(log, -1, 1 << 20);
        for (int n = 0; n < 2000; ++n) ASSERT_TRUE(replacement->add(row(n)));
    }
    EXPECT_TRUE(log.dropped);
    EXPECT_FALSE(log.committedBeforeDrop);
    EXPECT_LT(log.ids.size(), 2000u);
}

}  // namespace
}  // namespace orvane::daemon
