/*
 * Checks the arithmetic that moves one box between two layouts. transitionOf turns stored settings
 * into a BoxTransition, and makeBoxAnimation joins that with the current and target poses into a
 * move, an entry or an exit. animationProgress then maps a time in milliseconds to linear
 * progress, and animatedPose applies the easing and gives the whole-number pose to show. For boxes
 * that enter, leave or hide their cut, behaviourEndpoint supplies the off-screen position.
 * Endpoints stay in double and rounding comes last, which many of the expected numbers depend on.
 */
#include "core/motion/MotionMath.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using orvane::geometry::BoxCrop;
using orvane::geometry::BoxPose;
using orvane::geometry::roundHalfUp;
using namespace orvane::motion;

BoxPose pose(bool enabled, int source, int x, int y, int size, BoxCrop crop = {}) {
    return BoxPose{enabled, source, x, y, size, crop};
}

struct EasingRow {
    const char* easing;
    double values[5];
};

TEST(EasingCurve, EachCurveGivesItsProgressAtFivePoints) {
    const double ps[5] = {0.1, 0.25, 0.5, 0.75, 0.9};
    // The in-out curves are point-symmetric about 0.5, so the values at p and 1 - p add up to 1.
    // The first half is 2^(n-1) times p to the power n: cubic at 0.25 is 4 x 0.015625 = 0.0625.
    const EasingRow rows[] = {
        {"ease-in-out-quadratic", {0.02, 0.125, 0.5, 0.875, 0.98}},
        {"ease-in-out-cubic", {0.004, 0.0625, 0.5, 0.9375, 0.996}},
        {"ease-in-out-quartic", {0.0008, 0.03125, 0.5, 0.96875, 0.9992}},
        {"ease-in-out-quintic", {0.00016, 0.015625, 0.5, 0.984375, 0.99984}},
        {"linear", {0.1, 0.25, 0.5, 0.75, 0.9}},
        {"bounce", {0.004, 0.0625, 0.5, 0.9375, 0.996}},  // unknown eases as cubic
    };
    for (const EasingRow& row : rows) {
        for (int i = 0; i < 5; ++i) {
            // Values such as 0.1 have no exact binary form, hence the small tolerance. The two
            // ends are checked more tightly below, because a box has to start and finish exactly
            // on its poses.
            EXPECT_NEAR(easingCurve(ps[i], row.easing), row.values[i], 1e-12) << row.easing << " at " << ps[i];
        }
        EXPECT_DOUBLE_EQ(easingCurve(0, row.easing), 0) << row.easing;
        EXPECT_DOUBLE_EQ(easingCurve(1, row.easing), 1) << row.easing;
    }
}

struct EndpointRow {
    const char* behaviour;
    int x;
    int y;
};

TEST(BehaviourEndpoint, HorizontalBoxAtRightOfCentre) {
    const BoxPose box = pose(true, 3, 1000, 500, 300);
    // At size 300 the distances are 1600 x 1.3 = 2080 across and 900 x 1.3 = 1170 up or down. A
    // corner or centre name sets both axes, while a plain side name keeps the box's other
    // coordinate. The nearest side is judged in proportion to the frame: 1000 / 1600 = 0.625 beats
    // 500 / 900 = 0.556, so this box goes right. An unknown name leaves the box where it is.
    const EndpointRow rows[] = {
        {"top-left", -2080, 1170},      {"top-centre", 0, 1170},       {"top-right", 2080, 1170},
        {"bottom-left", -2080, -1170},  {"bottom-centre", 0, -1170},   {"bottom-right", 2080, -1170},
        {"left-centre", -2080, 0},      {"right-centre", 2080, 0},     {"left", -2080, 500},
        {"right", 2080, 500},           {"top", 1000, 1170},           {"bottom", 1000, -1170},
        {"nearest-edge", 2080, 500},    {"nearest-corner", 2080, 1170}, {"nearest-centre", 2080, 0},
        {"sideways", 1000, 500},
    };
    for (const EndpointRow& row : rows) {
        const MotionPose end = behaviourEndpoint(box, row.behaviour, false);
        EXPECT_EQ(end.x, row.x) << row.behaviour;
        EXPECT_EQ(end.y, row.y) << row.behaviour;
        EXPECT_EQ(end.size, 300) << row.behaviour;
        EXPECT_EQ(end.source, 3) << row.behaviour;
        EXPECT_TRUE(end.enabled) << row.behaviour;
    }
}

TEST(BehaviourEndpoint, VerticalBoxBelowCentre) {
    const BoxPose box = pose(true, 1, 300, -600, 400);
    // Here 600 / 900 is larger than 300 / 1600, so the box leaves downward, to -900 x 1.4 = -1260.
    const EndpointRow rows[] = {
        {"nearest-edge", 300, -1260}, {"nearest-corner", 2240, -1260}, {"nearest-centre", 0, -1260}};
    for (const EndpointRow& row : rows) {
        const MotionPose end = behaviourEndpoint(box, row.behaviour, false);
        EXPECT_EQ(end.x, row.x) << row.behaviour;
        EXPECT_EQ(end.y, row.y) << row.behaviour;
    }
}

TEST(BehaviourEndpoint, ScaleShrinksToSmallestButKeepsDistanceOfOwnSize) {
    const MotionPose end = behaviourEndpoint(pose(true, 1, 1000, 500, 300), "nearest-edge", true);
    // The distance still comes from size 300, 1600 x 1.3 = 2080. With the shrunken size of 70 it
    // would be 1600 x 1.07 = 1712, and the path would change with the scale option.
    EXPECT_EQ(end.x, 2080);
    EXPECT_EQ(end.size, 70);
}

TEST(BehaviourEndpoint, DecidesOnVisibleCentreAndPlacesUncroppedBox) {
    // Visible centre at x 300 although the box sits at -100.
    const BoxPose box = pose(true, 1, -100, 0, 500, BoxCrop{0, 0, 0, 16000});
    const MotionPose end = behaviourEndpoint(box, "nearest-edge", false);
    // Judged by its own x of -100 the box would leave to the left, at -2400. The visible part lies
    // right of centre, so it goes right, to 1600 x 1.5 = 2400, and the crop does not shorten that
    // distance.
    EXPECT_EQ(end.x, 2400);
    EXPECT_EQ(end.y, 0);
    EXPECT_EQ(end.crop, box.crop);
}

// A box in the exact centre has no nearest side, so the outcome rests on how the comparisons treat
// equality. Turning a >= into a > would send such boxes the other way. The last case is a tie as
// well, since 1600 / 1600 equals 900 / 900.
TEST(BehaviourEndpoint, TiesGoRightTopAndNotHorizontal) {
    EXPECT_EQ(behaviourEndpoint(pose(true, 1, 0, 0, 400), "nearest-edge", false).y, 1260);
    EXPECT_EQ(behaviourEndpoint(pose(true, 1, 0, 0, 400), "nearest-edge", false).x, 0);
    EXPECT_EQ(behaviourEndpoint(pose(true, 1, 0, 0, 400), "nearest-corner", false).x, 2240);
    // Equally far from both centre lines counts as not horizontal.
    const MotionPose end = behaviourEndpoint(pose(true, 1, 1600, 900, 400), "nearest-edge", false);
    EXPECT_EQ(end.x, 1600);
    EXPECT_EQ(end.y, 1260);
}

TEST(BehaviourEndpoint, KeepsTheDistanceExact) {
    // Size 333: X = 1600 x 1.333 = 2132.8 and Y = 900 x 1.333 = 1199.7, neither whole.
    const MotionPose right = behaviourEndpoint(pose(true, 1, 1000, 0, 333), "nearest-edge", false);
    EXPECT_DOUBLE_EQ(right.x, 2132.8);
    EXPECT_DOUBLE_EQ(behaviourEndpoint(pose(true, 1, 0, 300, 333), "nearest-edge", false).y, 1199.7);
}

TEST(BehaviourEndpoint, ExactHalvesRoundUpwardWhereTheBoxStarts) {
    // 900 x (1 + size / 1000) ends in exactly .5 for these sizes; the entering box's first
    // pose rounds that half toward positive infinity.
    const struct { int size; const char* behaviour; int y; } cases[] = {
        {715, "top", 1544},     {715, "bottom", -1543}, {695, "top", 1526},
        {945, "top-left", 1751}, {965, "bottom-right", -1768}, {500, "top", 1350},
    };
    for (const auto& c : cases) {
        BoxTransition t;
        t.entryBehavior = c.behaviour;
        // A disabled start and an enabled target make this an entry, so the pose at progress 0 is
        // the rounded endpoint. For size 715 that is 900 x 1.715 = 1543.5, giving 1544 at the top
        // and -1543 at the bottom. std::round would give -1544 there, as it rounds halves away
        // from zero.
        const BoxAnimation a = makeBoxAnimation(pose(false, 1, 0, 0, c.size), pose(true, 1, 0, 0, c.size), t);
        EXPECT_EQ(animatedPose(a, 0).y, c.y) << c.size << " " << c.behaviour;
    }
}

TEST(InterpolatePose, RoundsHalfTowardPositiveInfinity) {
    const BoxPose a = pose(true, 1, 0, 0, 100);
    const BoxPose b = pose(false, 2, -1, 1, 101, BoxCrop{1, 3, 5, 7});
    // Source and enabled are not blended: they come from the second pose, here already at the
    // middle. Position, size and crop are rounded one by one, so the crop halves 0.5, 1.5, 2.5 and
    // 3.5 become 1, 2, 3 and 4.
    const BoxPose mid = interpolatePose(a, b, 0.5);
    EXPECT_EQ(mid.x, 0);   // -0.5 -> 0
    EXPECT_EQ(mid.y, 1);   // 0.5 -> 1
    EXPECT_EQ(mid.size, 101);
    EXPECT_EQ(mid.crop, (BoxCrop{1, 2, 3, 4}));
    EXPECT_EQ(mid.source, 2);
    EXPECT_FALSE(mid.enabled);
}

TEST(InterpolatePose, ComputesInDoubleBetweenPosesAtTheIntLimits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const BoxPose a = pose(true, 1, kMin, kMax, kMin, BoxCrop{kMin, kMax, kMin, kMax});
    const BoxPose b = pose(true, 1, kMax, kMin, kMax, BoxCrop{kMax, kMin, kMax, kMin});
    struct Row {
        double f;
        int low;   // where a field runs from kMin to kMax
        int high;  // where it runs from kMax to kMin
    } rows[] = {{0, kMin, kMax}, {0.5, 0, 0}, {1, kMax, kMin}, {2, kMax, kMin}, {-1, kMin, kMax}};
    // Factors of 2 and -1 give the same poses as 1 and 0, so the factor is clamped and a late or
    // early frame cannot overshoot. Halfway between the limits is -0.5, which rounds to 0.
    // Subtracting the limits as ints would overflow.
    for (const Row& row : rows) {
        const BoxPose p = interpolatePose(a, b, row.f);
        EXPECT_EQ(p.x, row.low) << row.f;
        EXPECT_EQ(p.y, row.high) << row.f;
        EXPECT_EQ(p.size, row.low) << row.f;
        EXPECT_EQ(p.crop, (BoxCrop{row.low, row.high, row.low, row.high})) << row.f;
    }
}

// The preview holds the switcher's layout for 150 ms before the boxes move.
constexpr double kHold = 150;

// Start and end are fractions of the overall duration. An end at or before the start gives a
// duration of 0 instead of a negative one.
BoxTransition window(double durationMs, double start, double end, const char* easing) {
    BoxTransition t;
    t.delayMs = durationMs * start;
    t.durationMs = durationMs * std::max(0.0, end - start);
    t.easing = easing;
    return t;
}

struct FrameRow {
    double s;
    int x;
    int y;
    int size;
};

TEST(AnimatedPose, AMoveEasesInsideItsWindow) {
    const BoxAnimation a = makeBoxAnimation(pose(true, 1, 0, 0, 400), pose(true, 1, 800, -450, 500),
                                            window(1000, 0.2, 0.8, "ease-in-out-cubic"));
    EXPECT_EQ(a.kind, BoxMoveKind::Move);
    // The window runs from 200 to 800 ms after the hold. At s = 500 the move is 350 ms old, so
    // progress is (350 - 200) / 600 = 0.25 and the curve gives 0.0625: x = 50, y = -28.125 shown
    // as -28, size 406.25 shown as 406. The first row and the last two fall on or outside the
    // window's edges, where the box rests on its start or target pose.
    const FrameRow rows[] = {{350, 0, 0, 400},      {500, 50, -28, 406}, {650, 400, -225, 450},
                             {800, 750, -422, 494}, {950, 800, -450, 500}, {1150, 800, -450, 500}};
    for (const FrameRow& row : rows) {
        const BoxPose shown = animatedPose(a, animationProgress(a, row.s - kHold));
        EXPECT_EQ(shown.x, row.x) << "s " << row.s;
        EXPECT_EQ(shown.y, row.y) << "s " << row.s;
        EXPECT_EQ(shown.size, row.size) << "s " << row.s;
    }
    // Progress is still linear at this point. Easing belongs to animatedPose, and applying it in
    // both places would bend the curve twice.
    EXPECT_DOUBLE_EQ(animationProgress(a, 500 - kHold), 0.25);
}

TEST(AnimatedPose, InBetweenFramesStartFromTheExactEndpoint) {
    struct Row {
        const char* name;
        BoxPose target;
        double p;
        int x, y;  // rounding an endpoint first gives one unit more on the moving axis
    } rows[] = {
        {"entering from the right, size 333", pose(true, 1, 1000, 0, 333), 0.5, 1566, 0},
        {"entering from the top, size 335", pose(true, 1, 0, 301, 335), 0.5, 0, 751},
    };
    for (const Row& row : rows) {
        // An entry takes its endpoint from the target's size, not from the hidden box's 400. For
        // size 333 the path runs from 2132.8 to 1000, and its middle is 1566.4, shown as 1566;
        // starting from a rounded 2133 would give 1566.5 and so 1567.
        const BoxAnimation a = makeBoxAnimation(pose(false, 1, 0, 0, 400), row.target, window(1000, 0, 1, "linear"));
        const BoxPose shown = animatedPose(a, row.p);
        EXPECT_EQ(shown.x, row.x) << row.name;
        EXPECT_EQ(shown.y, row.y) << row.name;
        EXPECT_EQ(shown.size, row.target.size) << row.name;
        EXPECT_EQ(animatedPose(a, 0).x, roundHalfUp(a.from.x)) << row.name << ": the first frame rounds the endpoint";
        EXPECT_EQ(animatedPose(a, 1), row.target) << row.name;
    }
}

TEST(AnimatedPose, AnEntryWithScaleUpGrowsFromTheSmallestSize) {
    BoxTransition t = window(1000, 0, 1, "ease-in-out-quadratic");
    t.entryScaleFromZero = true;
    const BoxAnimation a = makeBoxAnimation(pose(false, 1, 0, 0, 400), pose(true, 1, 1000, 500, 300), t);
    EXPECT_EQ(a.kind, BoxMoveKind::Enter);
    EXPECT_EQ(a.from.x, 2080);
    EXPECT_EQ(a.from.size, 70);
    // At s = 400 a quarter of the time has passed and the quadratic curve gives 0.125. So x = 2080
    // - 1080 x 0.125 = 1945, and size = 70 + 230 x 0.125 = 98.75, shown as 99. The y of 500 stays,
    // because the box enters across its nearest edge on the right.
    const FrameRow rows[] = {{400, 1945, 500, 99}, {650, 1540, 500, 185}, {900, 1135, 500, 271},
                             {1150, 1000, 500, 300}};
    for (const FrameRow& row : rows) {
        const BoxPose shown = animatedPose(a, animationProgress(a, row.s - kHold));
        EXPECT_EQ(shown.x, row.x) << "s " << row.s;
        EXPECT_EQ(shown.y, row.y) << "s " << row.s;
        EXPECT_EQ(shown.size, row.size) << "s " << row.s;
        EXPECT_TRUE(shown.enabled) << "s " << row.s;
    }
}

TEST(AnimatedPose, AnExitLeavesOverTheNearestCorner) {
    BoxTransition t = window(1000, 0, 0.5, "linear");
    t.exitBehavior = "nearest-corner";
    // The window lasts 500 ms, so s = 400 is its middle: halfway from -800 to -2240 is -1520, and
    // from -300 to -1260 is -780.
    const BoxAnimation a = makeBoxAnimation(pose(true, 1, -800, -300, 400), pose(false, 1, -800, -300, 400), t);
    EXPECT_EQ(a.kind, BoxMoveKind::Exit);
    const BoxPose mid = animatedPose(a, animationProgress(a, 400 - kHold));
    EXPECT_EQ(mid.x, -1520);
    EXPECT_EQ(mid.y, -780);
    EXPECT_TRUE(mid.enabled);
    // The box stays enabled while it travels and is switched off at progress 1. It then rests at
    // the off-screen endpoint and does not jump back to the target's own -800, -300, where it
    // might be seen.
    const BoxPose late = animatedPose(a, animationProgress(a, 650 - kHold));
    EXPECT_EQ(late.x, -2240);
    EXPECT_EQ(late.y, -1260);
    EXPECT_FALSE(late.enabled);
}

struct CutRow {
    double s;
    int y;
    int source;
};

TEST(AnimatedPose, HideCutGoesOutAndBackInAroundTheCut) {
    BoxTransition t = window(1000, 0, 1, "ease-in-out-cubic");
    t.sourceTransition = "hide-cut";
    const BoxAnimation a = makeBoxAnimation(pose(true, 1, 0, 0, 400), pose(true, 2, 0, 0, 400), t);
    // The centred box ties, so it leaves over the top, to 900 x 1.4 = 1260. The way out and the
    // way back each take half of the time and are eased on their own: at s = 275 progress is
    // 0.125, a quarter of the way out, and 1260 x 0.0625 = 78.75 shows as 79. The source changes
    // at the turning point, when the box is out of sight.
    const CutRow rows[] = {{275, 79, 1}, {400, 630, 1}, {650, 1260, 2}, {900, 630, 2}, {1150, 0, 2}};
    for (const CutRow& row : rows) {
        const BoxPose shown = animatedPose(a, animationProgress(a, row.s - kHold));
        EXPECT_EQ(shown.x, 0) << "s " << row.s;
        EXPECT_EQ(shown.y, row.y) << "s " << row.s;
        EXPECT_EQ(shown.source, row.source) << "s " << row.s;
    }
}

TEST(AnimatedPose, CutMidpointMovesStraightAndCutsAtCutPoint) {
    BoxTransition t = window(1000, 0, 1, "linear");
    t.cutPoint = 0.5;
    const BoxAnimation a = makeBoxAnimation(pose(true, 1, 0, 0, 400), pose(true, 2, 1000, 0, 400), t);
    EXPECT_EQ(animatedPose(a, 0.25).x, 250);
    EXPECT_EQ(animatedPose(a, 0.25).y, 0);
    // The new source counts from the cut point itself, not from the frame after it. The path is
    // not affected: the box passes x = 500 at that same moment.
    EXPECT_EQ(animatedPose(a, 0.49).source, 1);
    EXPECT_EQ(animatedPose(a, 0.5).source, 2);
    EXPECT_EQ(animatedPose(a, 0.5).x, 500);
}

TEST(AnimationProgress, EmptyWindowJumpsWhenDelayHasPassed) {
    const BoxAnimation a = makeBoxAnimation(pose(true, 1, 0, 0, 400), pose(true, 1, 100, 0, 400),
                                            window(1000, 0.5, 0.5, "linear"));
    // The window has no length, so dividing by its duration has to be avoided. Progress is 0 until
    // the 500 ms delay has passed, and 1 from that instant on.
    EXPECT_EQ(animationProgress(a, 499.9), 0);
    EXPECT_EQ(animationProgress(a, 500), 1);
    EXPECT_EQ(animatedPose(a, animationProgress(a, 500)).x, 100);
}

TEST(TransitionOf, TakesEntryValuesAndDefaultsDurationToWhole) {
    BoxMotion m;
    m.delayMs = 250;
    m.easing = "linear";
    m.exitScaleToZero = true;
    // No duration is set in the entry, so it takes the whole 2000 ms. The delay is not subtracted,
    // which means this window ends at 2250 ms.
    const BoxTransition t = transitionOf(&m, 2000);
    EXPECT_EQ(t.delayMs, 250);
    EXPECT_EQ(t.durationMs, 2000);
    EXPECT_EQ(t.easing, "linear");
    EXPECT_TRUE(t.exitScaleToZero);
    // A null entry stands for a box without settings of its own and gives a usable transition, so
    // callers need no separate path for it.
    const BoxTransition none = transitionOf(nullptr, 700);
    EXPECT_EQ(none.delayMs, 0);
    EXPECT_EQ(none.durationMs, 700);
    EXPECT_EQ(none.easing, "ease-in-out-cubic");
}

}  // namespace
