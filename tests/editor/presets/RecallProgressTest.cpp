/*
 * Checks recallProgressAt as a pure function of a recall's timing and a clock reading, one table
 * row per situation, each giving whether the bar shows and how full it is in thousandths.
 */
#include "editor/presets/RecallProgress.h"

#include <gtest/gtest.h>
#include <vector>

namespace orvane::ui::library {
namespace {

TEST(RecallProgress, FillsOverTheDurationAndGoesAfterTheEnd) {
    struct Case {
        const char* name;
        RecallTiming recall;
        std::int64_t nowMs;
        RecallProgressView expected;
    };
    // Started at 10000 for 1000 ms with no end heard, so at 10250 the fill is 250 * 1000 / 1000 =
    // 250.
    const RecallTiming running{10000, 1000, std::nullopt, false};
    // An interrupted recall is measured to its end and not to now: ended at 10400 and read at
    // 10500, it gives 400. A duration of zero counts as full.
    const std::vector<Case> cases = {
        {"just started", running, 10000, {true, 0}},
        {"a quarter in", running, 10250, {true, 250}},
        {"a clock read before the start", running, 9990, {true, 0}},
        {"past its duration, end not yet heard", running, 11500, {true, 1000}},
        {"end never heard: let go", running, 10000 + 1000 + kMissingFinishMs, {false, 1000}},
        {"no duration", {10000, 0, std::nullopt, false}, 10000, {true, 1000}},
        {"ended: full", {10000, 1000, 10400, false}, 10400, {true, 1000}},
        {"ended a while ago", {10000, 1000, 10400, false}, 10400 + kFinishedShownMs, {false, 1000}},
        {"interrupted: stays where it stopped", {10000, 1000, 10400, true}, 10500, {true, 400}},
        {"interrupted recall of no duration", {10000, 0, 10000, true}, 10000, {true, 1000}},
    };
    for (const auto& c : cases) {
        const RecallProgressView view = recallProgressAt(c.recall, c.nowMs);
        EXPECT_EQ(view.visible, c.expected.visible) << c.name;
        EXPECT_EQ(view.permille, c.expected.permille) << c.name;
    }
}

}  // namespace
}  // namespace orvane::ui::library
