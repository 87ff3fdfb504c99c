#pragma once

// How far the progress bar of a recall the daemon plays stands at a moment: it fills over
// the recall's duration from when its start was heard, shows full (or where an
// interrupted recall stopped) when its end is heard, and then goes.

#include <cstdint>
#include <optional>

namespace orvane::ui::library {

struct RecallTiming {
    std::int64_t startedMs = 0;  // monotonic clock, when the start was heard
    int durationMs = 0;
    std::optional<std::int64_t> finishedMs;
    bool interrupted = false;
};

struct RecallProgressView {
    bool visible = false;
    int permille = 0;
    friend bool operator==(const RecallProgressView&, const RecallProgressView&) = default;
};

// A finished bar stays this long, so its end is seen.
inline constexpr int kFinishedShownMs = 600;
// A recall whose end is never heard is let go this long after its duration.
inline constexpr int kMissingFinishMs = 5000;

RecallProgressView recallProgressAt(const RecallTiming& recall, std::int64_t nowMs);

}  // namespace orvane::ui::library
