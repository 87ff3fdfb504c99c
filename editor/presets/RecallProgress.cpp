/*
 * Pure arithmetic that turns a recall's times and a moment on the same clock into a bar state,
 * keeping nothing between calls.
 */
#include "editor/presets/RecallProgress.h"

#include <algorithm>

namespace orvane::ui::library {

namespace {

// Permille of the duration passed at ms, held to 0..1000: 1500 ms into a 2000 ms recall gives 750.
// A duration of zero or less counts as full.
int filledAt(const RecallTiming& recall, std::int64_t ms) {
    if (recall.durationMs <= 0) return 1000;
    const std::int64_t elapsed = std::max<std::int64_t>(0, ms - recall.startedMs);
    return static_cast<int>(std::min<std::int64_t>(1000, elapsed * 1000 / recall.durationMs));
}

}  // namespace

RecallProgressView recallProgressAt(const RecallTiming& recall, std::int64_t nowMs) {
    if (recall.finishedMs) {
        const int permille = recall.interrupted ? filledAt(recall, *recall.finishedMs) : 1000;
        return {nowMs - *recall.finishedMs < kFinishedShownMs, permille};
    }
    const bool waited = nowMs - recall.startedMs >= std::int64_t(recall.durationMs) + kMissingFinishMs;
    return {!waited, filledAt(recall, nowMs)};
}

}  // namespace orvane::ui::library
