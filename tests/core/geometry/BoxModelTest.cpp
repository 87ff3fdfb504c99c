/*
 * Checks the conversion between box units and canvas pixels in both directions, with and without
 * crop, plus the rounding it relies on. Expected values assume a 960 x 540 canvas, where one
 * position unit is 0.3 pixels, y grows upward in units but downward in pixels, and size 1000 fills
 * the canvas width. Going forward, a box becomes a full rectangle and the crop then trims it;
 * going back, the crop is undone first, and position and size are rounded and held within their
 * ranges.
 */
#include "core/geometry/BoxModel.h"
#include "tests/support/ExpectRect.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane::geometry {
namespace {

constexpr double W = kCanvasWidth;
constexpr double H = kCanvasHeight;

using orvane::testing::expectRect;

// Negative halves also go up, so -2.5 gives -2 where std::round gives -3. The last case is the
// largest double below 0.5: adding 0.5 to it rounds to 1.0, so a plain floor(v + 0.5) would
// wrongly return 1.
TEST(RoundHalfUp, ExactHalvesGoTowardPositiveInfinity) {
    struct Case { double in; int out; } cases[] = {
        {-0.5, 0}, {2.5, 3}, {-2.5, -2}, {0.49, 0}, {-0.51, -1}, {31.25, 31}, {0.49999999999999994, 0}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfUp(c.in), c.out) << c.in;
}

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Converting a double outside the int range is undefined in C++, so the int version must limit the
// value first, while the double version keeps the full result. For example, kIntMax + 0.5 is
// kIntMax + 1 as a double but kIntMax as an int.
TEST(RoundHalfUp, ComputesInDoubleAndStopsAtTheIntLimits) {
    struct Case { double in; double whole; int out; } cases[] = {
        {1e12, 1e12, kIntMax},
        {-1e12, -1e12, kIntMin},
        {1e300, 1e300, kIntMax},
        {-1e300, -1e300, kIntMin},
        {kIntMax, kIntMax, kIntMax},
        {kIntMax + 0.5, kIntMax + 1.0, kIntMax},
        {kIntMin, kIntMin, kIntMin},
        {kIntMin - 0.5, kIntMin, kIntMin},
        {kIntMin - 0.51, kIntMin - 1.0, kIntMin},
        {kInf, kInf, kIntMax},
        {-kInf, -kInf, kIntMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfUpValue(c.in), c.whole) << c.in;
        EXPECT_EQ(roundHalfUp(c.in), c.out) << c.in;
    }
    // NaN compares false with both limits, so it needs its own answer.
    EXPECT_EQ(roundHalfUp(std::numeric_limits<double>::quiet_NaN()), 0);
}

// Read-back holds x within 4800 either way, y within 2700, and size between 70 and 1000. A far
// negative top gives the positive y limit because the axis is flipped.
TEST(BoxModel, ExtremeValuesReadBackClampedAndCentresStayExact) {
    for (const double far : {1e12, 1e300}) {
        EXPECT_EQ(canvasRectToBox({far, -far, far, 10}, W, H, {}), (BoxGeometry{4800, 2700, 1000, {}})) << far;
        EXPECT_EQ(canvasRectToBox({-far, far, 1, 10}, W, H, {}), (BoxGeometry{-4800, -2700, 70, {}})) << far;
    }
    // Opposite crops at the int limits: the difference is taken in double.
    const BoxCrop crop{kIntMin, kIntMin, kIntMax, kIntMax};
    // Crop order is top, right, bottom, left. The centre moves by half the difference of opposite
    // crops, scaled by size; taken in int, kIntMax - kIntMin would overflow.
    const UnitPoint c = visibleCentre(kIntMax, kIntMin, kIntMax, crop);
    EXPECT_DOUBLE_EQ(c.x, kIntMax + (double(kIntMax) - kIntMin) * kIntMax / 20000.0);
    EXPECT_DOUBLE_EQ(c.y, kIntMin + (double(kIntMax) - kIntMin) * kIntMax / 20000.0);
}

struct ForwardCase {
    const char* name;
    int x, y, size;
    BoxCrop crop;
    CanvasRect uncropped;
    CanvasRect visible;
};

// Size 500 is 480 pixels wide. A left crop of 8000 out of 32000 removes a quarter, 120, and a top
// crop of 4500 out of 18000 removes 67.5 of 270. In the last case the crops take 240 from each
// side of 384, so the width is held at 1.
TEST(BoxModel, UnitsMapToCanvasRectangles) {
    const ForwardCase cases[] = {
        {"default box", 0, 0, 400, {}, {288, 162, 384, 216}, {288, 162, 384, 216}},
        {"top-right quarter", 800, 450, 500, {}, {480, 0, 480, 270}, {480, 0, 480, 270}},
        {"cropped top and left", 800, 450, 500, {4500, 0, 0, 8000}, {480, 0, 480, 270},
         {600, 67.5, 360, 202.5}},
        {"opposite crops over the range", 0, 0, 400, {0, 20000, 0, 20000}, {288, 162, 384, 216},
         {528, 162, 1, 216}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(boxToCanvasRect(c.x, c.y, c.size, W, H), c.uncropped);
        expectRect(visibleBoxRect(c.x, c.y, c.size, c.crop, W, H), c.visible);
    }
}

struct BackCase {
    const char* name;
    CanvasRect rect;
    BoxCrop crop;
    BoxGeometry want;
};

// Size is read from the width alone, and the position from the centre of the given rectangle,
// before size is limited. The tiny rectangle has its centre at x 15, so (15 - 480) / 0.3 = -1550,
// even though its size is raised from 31 to 70.
TEST(BoxModel, CanvasRectanglesMapBackToUnits) {
    const BackCase visibleCases[] = {
        {"cropped example round-trips", {600, 67.5, 360, 202.5}, {4500, 0, 0, 8000},
         {800, 450, 500, {4500, 0, 0, 8000}}},
        {"fully cropped width reads back clamped", {528, 162, 1, 216}, {0, 20000, 0, 20000},
         {-4007, 0, 1000, {0, 20000, 0, 20000}}},
    };
    for (const auto& c : visibleCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(visibleRectToBox(c.rect, W, H, c.crop), c.want);
    }

    // With no crop both read-backs agree.
    const BackCase plainCases[] = {
        {"fractional left", {100.3, 50, 200, 100}, {}, {-932, 567, 208, {}}},
        {"tiny rectangle clamps size", {0, 0, 30, 10}, {}, {-1550, 883, 70, {}}},
        {"far outside clamps position", {1990, -2000, 20, 20}, {}, {4800, 2700, 70, {}}},
        {"height never counts", {288, 0, 384, 540}, {}, {0, 0, 400, {}}},
    };
    for (const auto& c : plainCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canvasRectToBox(c.rect, W, H, c.crop), c.want);
        EXPECT_EQ(visibleRectToBox(c.rect, W, H, c.crop), c.want);
    }
}

// The y axis must be flipped before rounding: moving down 0.5 gives -0.5, which rounds to 0,
// whereas rounding first and negating after would give -1.
TEST(BoxModel, ReadBackRoundsExactHalvesUpwardOnBothAxes) {
    // On a 3200 x 1800 canvas one pixel is one unit, so halves are exact.
    const double w = 3200, h = 1800;
    const CanvasRect r = boxToCanvasRect(0, 0, 400, w, h);
    struct Case { double dx, dy; int x, y; } cases[] = {
        {-0.5, 0.5, 0, 0}, {7.5, -7.5, 8, 8}, {-2.5, 2.5, -2, -2}};
    for (const auto& c : cases) {
        const BoxGeometry g = canvasRectToBox({r.left + c.dx, r.top + c.dy, r.width, r.height}, w, h, {});
        EXPECT_EQ(g.x, c.x) << c.dx;
        EXPECT_EQ(g.y, c.y) << c.dy;
    }
}

// Each side moves by 1.5. The inset keeps at least 1 in both directions, so outset does not
// restore a small rectangle: 2 x 1 comes back as 4 x 4.
TEST(BoxModel, StrokeInsetAndOutset) {
    expectRect(strokeInset({288, 162, 384, 216}), {289.5, 163.5, 381, 213});
    expectRect(strokeInset({10, 10, 2, 1}), {11.5, 11.5, 1, 1});
    expectRect(strokeOutset({11.5, 11.5, 1, 1}), {10, 10, 4, 4});
}

// Thumbnails use a 160 x 90 area, a sixth of the canvas, and show the cropped part: left 600
// becomes 100.
TEST(BoxModel, ThumbnailAndVisibleCentre) {
    expectRect(thumbnailRect(SuperSourceBox{0, true, 1, 0, 0, 400, 0, 0, 0, 0}), {48, 27, 64, 36});
    expectRect(thumbnailRect(SuperSourceBox{0, true, 1, 800, 450, 500, 4500, 0, 0, 8000}),
               {100, 11.25, 60, 33.75});
    const UnitPoint c = visibleCentre(800, 450, 500, {4500, 0, 0, 8000});
    EXPECT_DOUBLE_EQ(c.x, 1000);
    EXPECT_DOUBLE_EQ(c.y, 337.5);
}

// The sizes lie inside the 70 to 1000 range, so limiting cannot hide an error. At 999 the visible
// rectangle starts left of the canvas, which shows that it is not clipped to the canvas.
TEST(BoxModel, FourSidedCropRoundTrips) {
    const BoxCrop crop{3000, 5000, 2000, 7000};
    for (int size : {120, 400, 999}) {
        const BoxGeometry g =
            visibleRectToBox(visibleBoxRect(-1234, 567, size, crop, W, H), W, H, crop);
        EXPECT_EQ(g, (BoxGeometry{-1234, 567, size, crop})) << size;
    }
}

TEST(BoxModel, InitialPoses) {
    // Index 0 to 3 maps to source 1 to 4, and just the first box starts enabled.
    for (int i = 0; i < 4; ++i) {
        const BoxPose p = initialBoxPose(i);
        EXPECT_EQ(p.enabled, i == 0);
        EXPECT_EQ(p.source, i + 1);
        EXPECT_EQ(p.size, 400);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.crop, BoxCrop{});
    }
}

}  // namespace
}  // namespace orvane::geometry
