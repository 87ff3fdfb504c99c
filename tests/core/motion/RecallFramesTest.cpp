// A recall's frames: which boxes move, when the last frame is due, what a frame carries,
// and where frames fall on the nanosecond clock at whole and fractional rates.

#include "core/motion/RecallFrames.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace orvane;
using namespace orvane::motion;
using geometry::SuperSourceBox;

// The position in the list equals the box id, which the index-based checks below rely on. Box 2
// starts disabled so that a recall can turn it on.
RecallBoxes layout() {
    return {SuperSourceBox{0, true, 1, -800, 450, 500, 0, 0, 0, 0}, SuperSourceBox{1, true, 2, 800, 450, 500, 0, 0, 0, 0},
            SuperSourceBox{2, false, 3, 0, 0, 400, 0, 0, 0, 0}, SuperSourceBox{3, true, 4, 800, -450, 500, 0, 0, 0, 0}};
}

BoxMotion window(int id, double delayMs, double durationMs) {
    BoxMotion m;
    // Settings are matched to a box by live.id, so this is the one member of live that needs a
    // value.
    m.live.id = id;
    m.delayMs = delayMs;
    m.durationMs = durationMs;
    m.easing = "linear";
    return m;
}

TEST(RecallMotion, OnlyBoxesThatChangeMoveAndTheLastFrameWaitsForTheirWindows) {
    RecallBoxes target = layout();
    target[0].x = 0;
    target[2].enabled = true;
    // Box 1 stays put: its long window neither moves it nor delays the end.
    const MotionSettings motion{1000, {window(0, 500, 1000), window(1, 0, 5000)}};
    const geometry::SuperSourceBorder border{};
    const RecallMotion moves = recallMotion(layout(), target, {std::nullopt, border}, {std::nullopt, border}, motion);
    EXPECT_TRUE(moves.animations[0]);
    EXPECT_FALSE(moves.animations[1]);
    EXPECT_TRUE(moves.animations[2]);
    EXPECT_FALSE(moves.animations[3]);
    // Box 0 ends at 500 + 1000 = 1500 ms. Box 2 has no entry and gets the whole 1000 ms without
    // delay. The end is the latest of these and the overall duration; counting the resting box 1
    // would give 5000.
    EXPECT_DOUBLE_EQ(moves.endMs, 1500);
    EXPECT_DOUBLE_EQ(moves.lookDurationMs, 1000);

    const RecallFrame half = recallFrameAt(moves, 1000);
    ASSERT_TRUE(half.boxes[0]);
    // Box 0 is 500 ms into its 1000 ms window, halfway from -800 to 0.
    EXPECT_EQ(half.boxes[0]->x, -400);
    EXPECT_EQ(half.boxes[0]->id, 0);
    EXPECT_DOUBLE_EQ(half.progress[0], 0.5);
    EXPECT_FALSE(half.boxes[1]);
    EXPECT_FALSE(half.boxes[3]);
    EXPECT_TRUE(half.boxes[2]->enabled);
    EXPECT_EQ(half.look.border, border);
    EXPECT_FALSE(half.look.art);

    // Nothing moving: the overall duration alone, and never less than nothing.
    EXPECT_DOUBLE_EQ(recallMotion(layout(), layout(), {}, {}, motion).endMs, 1000);
    EXPECT_DOUBLE_EQ(recallMotion(layout(), layout(), {}, {}, MotionSettings{-50, {}}).endMs, 0);
}

TEST(RecallFrameClock, FramesFallOnWholeNanosecondsAtEveryRate) {
    struct Row {
        const char* name;
        std::int64_t k;
        FrameRate rate;
        std::int64_t ns;
    };
    // A start is computed from the frame number and cut down to a whole nanosecond. Adding up
    // rounded steps would drift: 59 x 16'666'666 is 39 ns short of frame 59. In the last row k x
    // 10^9 x 1001 is about 10^21, too large for 64 bits, so the product cannot be formed directly.
    const Row rows[] = {
        {"frame 0", 0, {50, 1}, 0},
        {"50, frame 1", 1, {50, 1}, 20'000'000},
        {"60, frame 1", 1, {60, 1}, 16'666'666},
        {"60, frame 59", 59, {60, 1}, 983'333'333},
        {"59.94, frame 3", 3, {60000, 1001}, 50'050'000},
        {"29.97, frame 1", 1, {30000, 1001}, 33'366'666},
        {"59.94, a billion frames on", 1'000'000'000, {60000, 1001}, 16'683'333'333'333'333},
    };
    for (const Row& row : rows) EXPECT_EQ(frameStartNs(row.k, row.rate), row.ns) << row.name;

    struct Length {
        double ms;
        std::int64_t ns;
    };
    const Length lengths[] = {{1000, 1'000'000'000}, {0.5, 500'000}, {0, 0}, {-5, 0},
                              {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Length& l : lengths) EXPECT_EQ(lengthNs(l.ms), l.ns) << l.ms;
    // A huge length is capped at about half the int64 range, which leaves room to add a start
    // time. The extra 1024 allows for rounding, as doubles just above 2^62 are 1024 apart.
    EXPECT_GT(lengthNs(1e300), std::numeric_limits<std::int64_t>::max() / 4);
    EXPECT_LT(lengthNs(1e300), std::numeric_limits<std::int64_t>::max() / 2 + 1024);
}

}  // namespace
