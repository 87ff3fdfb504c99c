#pragma once

// A replacement whose rows are stored on a thread of its own while the caller reads the
// next ones, so that reading a large library and storing it overlap.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "daemon/store/PresetStorage.h"

namespace orvane::daemon {

// The inner replacement is used by one thread at a time: its rows on the queue's thread,
// its commit and its drop on the caller's once the queue is empty. Rows of at most
// maxWaitingBytes of text wait (one more when it alone is larger), so memory stays bounded
// whatever the library's size. A failure to store a row comes back from the next add or
// from commit; rows after it are not stored.
class QueuedReplacement final : public StorageReplacement {
public:
    QueuedReplacement(std::unique_ptr<StorageReplacement> inner, std::size_t maxWaitingBytes);
    // Rows still waiting are dropped, and so is the inner replacement: uncommitted, it has
    // changed nothing.
    ~QueuedReplacement() override;

    Result<void> add(StoredPreset preset) override;
    Result<void> commit() override;

private:
    void store();
    Result<void> failure() const;
    // Rows are taken a batch at a time (or all of them when they fill the room): waking the
    // thread for each row costs more than storing it.
    static constexpr std::size_t kBatch = 16;

    std::unique_ptr<StorageReplacement> inner_;
    const std::size_t maxWaitingBytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<StoredPreset> waiting_;
    std::size_t waitingBytes_ = 0;
    bool storing_ = false;   // rows taken off the queue are being stored
    bool flushing_ = false;  // commit waits for every row, however few
    std::atomic<bool> closing_ = false;  // also read between the rows of a batch
    std::optional<std::string> failed_;
    std::thread thread_;  // last: it starts once everything it uses is made
};

}  // namespace orvane::daemon
