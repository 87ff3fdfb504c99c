// A recall written down as a macro: the whole start layout first, each frame's changed
// fields with the sleeps between, the whole target last; frames as the motion computes
// them, one in N when asked, and refusals with a message.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MacroReplay.h"
#include "RecallMotions.h"
#include "core/switcher/RecallMacro.h"

namespace {

using namespace orvane;
using namespace orvane::switcher;
using geometry::SuperSourceLook;
using motion::MotionSettings;
using namespace orvane::switcher::testing;
using K = MacroOpKind;

void expectShows(const Shown& shown, const motion::RecallBoxes& boxes, const SuperSourceLook& look,
                 const std::string& where) {
    EXPECT_EQ(shown.shownBoxes(), boxes) << where;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(shown.boxes[i].cropped, isCropped(boxes[i])) << where << " box " << i;
    if (look.art) {
        EXPECT_EQ(shown.art, *look.art) << where;
    }
    if (look.border) {
        EXPECT_EQ(shown.border, *look.border) << where;
    }
}

TEST(RecallMacro, EveryFrameIsTheMotionsFrameAndTheLastIsTheTarget) {
    struct Rate {
        const char* name;
        motion::FrameRate rate;
    };
    const Rate rates[] = {{"50", {50, 1}}, {"59.94", {60000, 1001}}, {"23.98", {24000, 1001}}};
    for (const Row& row : motions()) {
        const MacroLayout start = startLayout();
        for (const Rate& rate : rates) {
            for (int n = kMinEveryNthFrame; n <= kMaxEveryNthFrame; ++n) {
                const std::string where = std::string(row.name) + " at " + rate.name + ", one frame in " + std::to_string(n);
                const auto macro = recallMacro(start, row.target, row.motion, {rate.rate, Generation::From8, 0, n});
                ASSERT_TRUE(macro) << where << ": " << macro.error();
                const motion::RecallMotion moves =
                    motion::recallMotion(start.boxes, row.target.boxes, start.look, row.target.look, row.motion);
                const std::int64_t last = macro->frames;
                ASSERT_GE(motion::frameStartNs(last, rate.rate), motion::lengthNs(moves.endMs)) << where;
                ASSERT_LT(motion::frameStartNs(last - 1, rate.rate), motion::lengthNs(moves.endMs)) << where;
                EXPECT_DOUBLE_EQ(macro->durationMs, double(motion::frameStartNs(last, rate.rate)) / 1e6) << where;

                const auto frames = replay(macro->ops);
                ASSERT_EQ(std::int64_t(frames.size()), last + 1) << where;
                expectShows(frames[0], start.boxes, start.look, where + ", frame 0");
                // Frame k shows the motion at k, held until the next frame written.
                motion::RecallBoxes boxes = start.boxes;
                SuperSourceLook look = start.look;
                for (std::int64_t k = 1; k < last; ++k) {
                    if (k % n == 0) {
                        const auto at = motion::recallFrameAt(moves, double(motion::frameStartNs(k, rate.rate)) / 1e6);
                        for (std::size_t i = 0; i < 4; ++i) {
                            if (at.boxes[i]) boxes[i] = *at.boxes[i];
                        }
                        look = at.look;
                    }
                    expectShows(frames[std::size_t(k)], boxes, look, where + ", frame " + std::to_string(k));
                }
                expectShows(frames.back(), row.target.boxes, row.target.look, where + ", the last frame");
            }
        }
    }
}

std::size_t count(const MacroOps& ops, K kind) {
    return std::size_t(std::count_if(ops.begin(), ops.end(), [kind](const MacroOp& op) { return op.kind == kind; }));
}

TEST(RecallMacro, StartsAndEndsOnEveryFieldWithChangesAndSleepsBetween) {
    const Row row = motions()[0];  // box 0 moves x, y and size in a window of 0.2 to 0.8
    const auto macro = recallMacro(startLayout(), row.target, row.motion, {{50, 1}, Generation::From8, 1, 1});
    ASSERT_TRUE(macro) << macro.error();
    const MacroOps& ops = macro->ops;
    // 4 boxes of 10 fields, 7 of the art and 13 of the border at each end.
    constexpr std::size_t kWhole = 4 * 10 + 7 + 13;
    ASSERT_GT(ops.size(), 2 * kWhole);
    for (std::size_t i = 0; i < kWhole; ++i) {
        EXPECT_NE(ops[i].kind, K::Sleep) << i;
        EXPECT_NE(ops[ops.size() - 1 - i].kind, K::Sleep) << i;
        EXPECT_EQ(ops[i].superSource, 1) << i;
    }
    EXPECT_EQ(ops[kWhole].kind, K::Sleep);
    EXPECT_EQ(ops[ops.size() - kWhole - 1].kind, K::Sleep);
    for (const K kind : {K::BoxEnabled, K::BoxCropped, K::BoxCropTop, K::BoxSource}) EXPECT_EQ(count(ops, kind), 8u);
    EXPECT_EQ(count(ops, K::BorderHue), 2u);  // the look stays: written only at both ends

    // Box 0 moves by a whole unit first at 240 ms: the frames before share one sleep.
    EXPECT_EQ(ops[kWhole].value, 12);
    int slept = 0;
    for (const MacroOp& op : ops) slept += op.kind == K::Sleep ? op.value : 0;
    EXPECT_EQ(slept, 50);
    EXPECT_EQ(macro->frames, 50);
    EXPECT_DOUBLE_EQ(macro->durationMs, 1000);
    // Between the ends only x, y and size of box 0 change.
    for (std::size_t i = kWhole; i < ops.size() - kWhole; ++i) {
        const MacroOp& op = ops[i];
        EXPECT_TRUE(op.kind == K::Sleep || ((op.kind == K::BoxX || op.kind == K::BoxY || op.kind == K::BoxSize) && op.index == 0))
            << i;
    }
}

TEST(RecallMacro, SwitchesTurnOffFirstAndOnLast) {
    // In frame 1 box 2 enters and box 3 jumps to its end, losing its crop.
    Row row = motions()[1];
    row.target.boxes[3].cropLeft = 0;
    row.motion.boxes.push_back(entry(3, 0, 0));
    const auto macro = recallMacro(startLayout(), row.target, row.motion, {{50, 1}, Generation::From8, 0, 1});
    ASSERT_TRUE(macro) << macro.error();
    const MacroOps& ops = macro->ops;
    const auto isSleep = [](const MacroOp& op) { return op.kind == K::Sleep; };
    const auto firstSleep = std::find_if(ops.begin(), ops.end(), isSleep);
    const MacroOps frame1(firstSleep + 1, std::find_if(firstSleep + 1, ops.end(), isSleep));
    const auto at = [&](const MacroOp& op) { return std::find(frame1.begin(), frame1.end(), op) - frame1.begin(); };
    const MacroOp cropOff{K::BoxCropped, 0, 3, 0};
    const MacroOp enable{K::BoxEnabled, 0, 2, 1};
    ASSERT_LT(at(cropOff), std::ptrdiff_t(frame1.size()));
    EXPECT_LT(at(cropOff), at({K::BoxCropLeft, 0, 3, 0}));
    ASSERT_LT(at(enable), std::ptrdiff_t(frame1.size()));
    for (const MacroOp& op : frame1) {
        if (op.index == 2 && op.kind != K::BoxEnabled) {
            EXPECT_LT(at(op), at(enable));
        }
    }
    // In a whole layout, a disabled box is switched off before its fields are set.
    EXPECT_EQ(ops[7 + 13 + 2 * 10], (MacroOp{K::BoxEnabled, 0, 2, 0}));
}

TEST(RecallMacro, WithoutMotionTheTargetInOneStepAndFramesThatChangeNothingShareASleep) {
    const Row row = motions()[0];
    const auto still = recallMacro(startLayout(), row.target, std::nullopt, {{50, 1}, Generation::From8, 0, 1});
    ASSERT_TRUE(still) << still.error();
    EXPECT_EQ(still->ops.size(), 4u * 10 + 7 + 13);
    EXPECT_EQ(count(still->ops, K::Sleep), 0u);
    EXPECT_EQ(still->frames, 0);
    EXPECT_EQ(replay(still->ops).back().shownBoxes(), row.target.boxes);

    // A motion that moves nothing: the start, one sleep of the whole duration, the target.
    const auto waits = recallMacro(startLayout(), startLayout(), MotionSettings{2000, {}}, {{25, 1}, Generation::From8, 0, 3});
    ASSERT_TRUE(waits) << waits.error();
    EXPECT_EQ(count(waits->ops, K::Sleep), 1u);
    EXPECT_EQ(waits->frames, 50);

    // An empty transition still shows the start for one frame.
    const auto instant = recallMacro(startLayout(), row.target, MotionSettings{0, {}}, {{50, 1}, Generation::From8, 0, 1});
    ASSERT_TRUE(instant) << instant.error();
    EXPECT_EQ(instant->frames, 1);
}

TEST(RecallMacro, RefusesWhatCannotBeAMacro) {
    const Row row = motions()[0];
    struct Case {
        const char* name;
        RecallMacroOptions options;
        double durationMs;
        const char* message;
    };
    const Case cases[] = {
        {"one frame in 0", {{50, 1}, Generation::From8, 0, 0}, 1000, "everyNthFrame must be 1 to 4"},
        {"one frame in 5", {{50, 1}, Generation::From8, 0, 5}, 1000, "everyNthFrame must be 1 to 4"},
        {"no frame rate", {{0, 1}, Generation::From8, 0, 1}, 1000, "The switcher's frame rate is unknown"},
        {"a second SuperSource before 8.0", {{50, 1}, Generation::Before8, 1, 1}, 1000,
         "SuperSource 1 can go into a macro only on a switcher of firmware 8.0 or later"},
        {"a stored length of days", {{50, 1}, Generation::From8, 0, 1}, 86400e3,
         "The motion lasts longer than a macro may: at most 65536 frames of the switcher's video mode"},
    };
    for (const Case& c : cases) {
        MotionSettings m = row.motion;
        m.masterDurationMs = c.durationMs;
        const auto macro = recallMacro(startLayout(), row.target, m, c.options);
        ASSERT_FALSE(macro) << c.name;
        EXPECT_EQ(macro.error(), c.message) << c.name;
    }
    // Before 8.0 SuperSource 0 is the only one, and a macro of it is fine.
    EXPECT_TRUE(recallMacro(startLayout(), row.target, row.motion, {{50, 1}, Generation::Before8, 0, 1}));
}

}  // namespace
