/*
 * Puts a queue and a thread of its own in front of another StorageReplacement, so that add usually
 * returns before the row is stored. store() takes the whole queue at once and writes it without
 * holding the mutex. A failure there is kept in failed_ and reported by a later add or by commit,
 * which first waits for the queue to drain.
 */
#include "daemon/store/QueuedReplacement.h"

#include <utility>

namespace orvane::daemon {

QueuedReplacement::QueuedReplacement(std::unique_ptr<StorageReplacement> inner, std::size_t maxWaitingBytes)
    : inner_(std::move(inner)), maxWaitingBytes_(maxWaitingBytes), thread_([this] { store(); }) {}

QueuedReplacement::~QueuedReplacement() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

Result<void> QueuedReplacement::failure() const {
    if (failed_) return Error{*failed_};
    return {};
}

Result<void> QueuedReplacement::add(StoredPreset preset) {
    std::unique_lock lock(mutex_);
    // The limit is tested before the new row is counted, so one row may overshoot it: with a limit
    // of 100 and 90 waiting, a row of 50 is taken and the next add waits.
    changed_.wait(lock, [this] { return waiting_.empty() || waitingBytes_ < maxWaitingBytes_ || failed_; });
    if (failed_) return failure();
    waitingBytes_ += preset.text.size();
    waiting_.push_back(std::move(preset));
    if (waiting_.size() == kBatch || waitingBytes_ >= maxWaitingBytes_) changed_.notify_all();
    return {};
}

Result<void> QueuedReplacement::commit() {
    std::unique_lock lock(mutex_);
    flushing_ = true;
    changed_.notify_all();
    // An empty queue is not enough, as the thread may still be writing the rows it took; storing_
    // covers those.
    changed_.wait(lock, [this] { return (waiting_.empty() && !storing_) || failed_; });
    if (failed_) return failure();
    // The queue's thread waits for rows that will not come: the inner replacement is ours.
    return inner_->commit();
}

void QueuedReplacement::store() {
    std::deque<StoredPreset> taken;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] {
            return waiting_.size() >= kBatch || waitingBytes_ >= maxWaitingBytes_ || (flushing_ && !waiting_.empty()) ||
                   closing_;
        });
        if (closing_) return;
        taken.swap(waiting_);
        waitingBytes_ = 0;
        storing_ = true;
        lock.unlock();
        changed_.notify_all();
        Result<void> stored;
        for (StoredPreset& preset : taken) {
            if (closing_) break;
            stored = inner_->add(std::move(preset));
            if (!stored) break;
        }
        taken.clear();
        lock.lock();
        storing_ = false;
        if (!stored) {
            failed_ = stored.error();
            // Rows behind a failed one are dropped, since the replacement can no longer be
            // completed.
            waiting_.clear();
            waitingBytes_ = 0;
        }
        changed_.notify_all();
    }
}

}  // namespace orvane::daemon
