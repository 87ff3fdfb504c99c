/*
 * Checks how a SuperSource look, its optional art and border, moves from one state to another.
 * lookProgress turns elapsed time into a fraction p from 0 to 1, and artAt and borderAt turn p
 * into in-between values; lookAt does the same for a whole look, part by part. Numbers follow the
 * cubic in-out curve, hue and light direction turn on a circle of 3600 steps, and choices such as
 * sources or bevel switch instead of blending. The functions hold no state, so a frame can be
 * asked for in whatever order.
 */
#include "core/motion/LookMotion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using orvane::geometry::ArtOption;
using orvane::geometry::BorderBevel;
using orvane::geometry::SuperSourceArt;
using orvane::geometry::SuperSourceBorder;
using orvane::geometry::SuperSourceLook;
using namespace orvane::motion;

TEST(LookProgress, RunsOverTheWholeTransition) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double elapsedMs;
        double durationMs;
        double p;
    };
    // A negative elapsed time gives 0 even when the duration is 0, so the start is tested before
    // the duration. After that a duration that is zero, negative or NaN counts as finished and
    // gives 1. NaN fails ordinary comparisons, so a plain "duration <= 0" test would miss it.
    const Row rows[] = {
        {0, 1000, 0},   {250, 1000, 0.25}, {1000, 1000, 1}, {1500, 1000, 1}, {-20, 1000, 0},
        {0, 0, 1},      {-1, 0, 0},        {5, -300, 1},    {0, nan, 1},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(lookProgress(row.elapsedMs, row.durationMs), row.p)
            << row.elapsedMs << " of " << row.durationMs;
    }
}

SuperSourceBorder border(bool enabled, int width, int hue, int lightDirection) {
    SuperSourceBorder b;
    b.enabled = enabled;
    b.outerWidth = width;
    b.hue = hue;
    b.lightDirection = lightDirection;
    return b;
}

TEST(LookMotion, NumbersEaseInOutCubicAndTheCircleGoesTheShortWay) {
    // The cubic in-out curve at 0.25, 0.5 and 0.75 is 0.0625, 0.5 and 0.9375.
    struct Row {
        const char* name;
        int from;
        int to;
        int at[5];  // p = 0, 0.25, 0.5, 0.75, 1
    };
    const double ps[5] = {0, 0.25, 0.5, 0.75, 1};
    const Row widths[] = {
        {"up", 0, 1000, {0, 63, 500, 938, 1000}},
        {"down", 1600, 0, {1600, 1500, 800, 100, 0}},
        {"still", 300, 300, {300, 300, 300, 300, 300}},
    };
    // The curve is applied to the shorter turn, then the result wraps into 0 to 3599. From 3500 to
    // 100 the turn is +200: at p = 0.25 that is 3500 + 12.5 = 3512.5, rounded up to 3513. Going
    // down from 100, p = 0.75 gives 100 - 187.5 = -87.5, which rounds up to -87 and wraps to 3513.
    const Row circle[] = {
        {"up across 0", 3500, 100, {3500, 3513, 0, 88, 100}},
        {"down across 0", 100, 3500, {100, 88, 0, 3513, 3500}},
        {"half way round goes up", 0, 1800, {0, 113, 900, 1688, 1800}},
        {"the plain way", 900, 1500, {900, 938, 1200, 1463, 1500}},
    };
    for (int i = 0; i < 5; ++i) {
        for (const Row& row : widths) {
            EXPECT_EQ(borderAt(border(true, row.from, 0, 0), border(true, row.to, 0, 0), ps[i]).outerWidth, row.at[i])
                << row.name << " at " << ps[i];
        }
        for (const Row& row : circle) {
            const SuperSourceBorder b = borderAt(border(true, 0, row.from, row.from), border(true, 0, row.to, row.to), ps[i]);
            EXPECT_EQ(b.hue, row.at[i]) << "hue " << row.name << " at " << ps[i];
            EXPECT_EQ(b.lightDirection, row.at[i]) << "light " << row.name << " at " << ps[i];
        }
    }
    SuperSourceArt from;
    SuperSourceArt to;
    // Clip falls while gain rises, so both directions are seen: 1000 - 62.5 = 937.5 becomes 938,
    // and 62.5 becomes 63.
    from.clip = 1000;
    to.gain = 1000;
    const SuperSourceArt quarter = artAt(from, to, 0.25);
    EXPECT_EQ(quarter.clip, 938);
    EXPECT_EQ(quarter.gain, 63);
}

TEST(LookMotion, ChoicesChangeAtTheFirstFrameAndABorderTurnsOffAtTheLast) {
    const SuperSourceArt artFrom{1, 2, ArtOption::Background, true, 0, 0, false};
    const SuperSourceArt artTo{3010, 3011, ArtOption::Foreground, false, 500, 500, true};
    SuperSourceBorder on = border(true, 0, 0, 0);
    SuperSourceBorder off = border(false, 0, 0, 0);
    on.bevel = BorderBevel::In;

    struct Row {
        double p;
        bool artIsTo;  // sources, option, pre-multiplied and invert as the target has them
        bool turningOff;
        bool turningOn;
        BorderBevel bevelTurningOff;
    };
    // The tiny p of 1e-6 stands for the first frame after the start: choices already have the
    // target's values there. The exception is a border being turned off, which stays enabled until
    // p is exactly 1 so that its width can still be seen shrinking. Its bevel does not wait and is
    // None from that first frame on.
    const Row rows[] = {
        {0, false, true, false, BorderBevel::In},
        {1e-6, true, true, true, BorderBevel::None},
        {0.5, true, true, true, BorderBevel::None},
        {0.999, true, true, true, BorderBevel::None},
        {1, true, false, true, BorderBevel::None},
    };
    for (const Row& row : rows) {
        const SuperSourceArt art = artAt(artFrom, artTo, row.p);
        EXPECT_EQ(art.fillSource == 3010 && art.keySource == 3011 && art.option == ArtOption::Foreground &&
                      !art.preMultiplied && art.invertKey,
                  row.artIsTo)
            << row.p;
        const SuperSourceBorder turningOff = borderAt(on, off, row.p);
        EXPECT_EQ(turningOff.enabled, row.turningOff) << row.p;
        EXPECT_EQ(turningOff.bevel, row.bevelTurningOff) << row.p;
        EXPECT_EQ(borderAt(off, on, row.p).enabled, row.turningOn) << row.p;
    }
}

TEST(LookMotion, OnlyThePartsTheTargetHasMove) {
    const SuperSourceArt art{3010, 0, ArtOption::Background, true, 0, 0, false};
    const SuperSourceBorder wide = border(true, 1000, 0, 0);
    struct Row {
        const char* name;
        SuperSourceLook from;
        SuperSourceLook to;
        SuperSourceLook at;  // at p = 0.5
    };
    // The target decides which parts the result holds, so the art in the second row is dropped
    // although the start has it. A part without a start value has nothing to move from and takes
    // the target's value even at p = 0.5.
    const Row rows[] = {
        {"target without parts writes nothing", {art, wide}, {}, {}},
        {"target with the border only", {art, border(true, 0, 0, 0)}, {std::nullopt, wide},
         {std::nullopt, border(true, 500, 0, 0)}},
        {"nothing known to start from: the target at once", {}, {art, wide}, {art, wide}},
    };
    for (const Row& row : rows) EXPECT_EQ(lookAt(row.from, row.to, 0.5), row.at) << row.name;
}

TEST(LookMotion, ValuesFarOutsideTheSwitcherRangeStillMoveWithoutOverflow) {
    // Stored values are kept as written; a preview may move between any two of them.
    const SuperSourceBorder low = border(true, INT_MIN, INT_MIN, INT_MIN);
    const SuperSourceBorder high = border(true, INT_MAX, INT_MAX, INT_MAX);
    const SuperSourceBorder mid = borderAt(low, high, 0.5);
    // The exact middle is -0.5, so a difference of 1 is allowed for rounding. The distance from
    // INT_MIN to INT_MAX does not fit an int, so it has to be worked out in a wider type.
    EXPECT_LE(std::abs(static_cast<long long>(mid.outerWidth)), 1);
    EXPECT_GE(mid.hue, 0);
    EXPECT_LT(mid.hue, 3600);
    EXPECT_GE(mid.lightDirection, 0);
    EXPECT_LT(mid.lightDirection, 3600);
}

}  // namespace
