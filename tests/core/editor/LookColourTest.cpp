/*
 * Checks the conversion of a stored border to what the canvas draws: its hue, saturation and luma
 * to an RGB colour, and its width to canvas units. Both functions bring stored values into range
 * first.
 */
#include "core/editor/LookColour.h"

#include <gtest/gtest.h>

namespace orvane::presets {
namespace {

// Hue counts tenths of a degree, saturation and luma thousandths. For the pale blue, luma 0.75 and
// saturation 0.5 give channels of 0.625 and 0.875, which are 159 and 223 of 255. Hue wraps, so
// -1200 is 2400, while the other two are clamped.
TEST(LookColour, HueSaturationAndLumaGiveTheScreenColour) {
    const struct {
        const char* name;
        int hue, saturation, luma;
        Rgb rgb;
    } cases[] = {
        {"red", 0, 1000, 500, {255, 0, 0}},
        {"yellow", 600, 1000, 500, {255, 255, 0}},
        {"green", 1200, 1000, 500, {0, 255, 0}},
        {"blue", 2400, 1000, 500, {0, 0, 255}},
        {"just short of the full circle is red", 3599, 1000, 500, {255, 0, 0}},
        {"grey without saturation", 2000, 0, 500, {128, 128, 128}},
        {"full luma is white", 900, 1000, 1000, {255, 255, 255}},
        {"no luma is black", 900, 1000, 0, {0, 0, 0}},
        {"pale blue", 2400, 500, 750, {159, 159, 223}},
        {"a hue below zero goes round", -1200, 1000, 500, {0, 0, 255}},
        {"saturation and luma beyond their range stop at it", 0, 5000, -20, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        geometry::SuperSourceBorder border;
        border.hue = c.hue;
        border.saturation = c.saturation;
        border.luma = c.luma;
        const Rgb got = borderRgb(border);
        EXPECT_EQ(got, c.rgb) << c.name << ": " << got.red << "," << got.green << "," << got.blue;
    }
}

// Stored widths are hundredths of a canvas unit, so 450 draws as 4.5; the limits are 0 and 16.
TEST(LookColour, BorderWidthsDrawInCanvasUnitsWithinTheSwitchersRange) {
    EXPECT_DOUBLE_EQ(borderCanvasWidth(0), 0);
    EXPECT_DOUBLE_EQ(borderCanvasWidth(450), 4.5);
    EXPECT_DOUBLE_EQ(borderCanvasWidth(1600), 16);
    EXPECT_DOUBLE_EQ(borderCanvasWidth(99999), 16);
    EXPECT_DOUBLE_EQ(borderCanvasWidth(-3), 0);
}

}  // namespace
}  // namespace orvane::presets
