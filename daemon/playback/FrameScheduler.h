#pragma once

// The clock and the one pending frame of a live recall. The daemon's implementation sits
// on its event loop; tests and the fuzzer use a manual one.

#include <chrono>
#include <functional>

namespace orvane::daemon {

class FrameScheduler {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    virtual ~FrameScheduler() = default;
    virtual TimePoint now() const = 0;
    // Runs task at when (at once if when has passed), replacing any task still pending.
    virtual void at(TimePoint when, std::function<void()> task) = 0;
    virtual void cancel() = 0;
};

}  // namespace orvane::daemon
