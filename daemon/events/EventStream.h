#pragma once

// One event-stream client's events waiting to be written, in order and bounded: a client
// that falls that far behind is dropped rather than held in memory or waited for. The
// event side only queues; the network side takes the text and writes it.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace orvane::daemon {

struct EventLimits {
    std::size_t maxEvents = 256;
    std::size_t maxBytes = 1024 * 1024;
};

class EventStream {
public:
    using Text = std::shared_ptr<const std::string>;

    explicit EventStream(EventLimits limits = {}) : limits_(limits) {}

    // Queues text, or closes the stream when that would pass the bound.
    void push(Text text);
    // Every queued text, joined in order; the queue is then empty.
    std::string take();
    bool closed() const { return closed_; }
    // Ends the stream: what is queued is dropped and nothing more is taken.
    void close();
    // Called when text arrives in an empty queue and when the stream closes, so the
    // writer wakes only when there is something to do.
    void setWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }

private:
    void wake() const;

    EventLimits limits_;
    std::deque<Text> queue_;
    std::size_t bytes_ = 0;
    bool closed_ = false;
    std::function<void()> wakeUp_;
};

}  // namespace orvane::daemon
