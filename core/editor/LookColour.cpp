/*
 * Turns a border's stored colour into red, green and blue for the screen, and its stored width
 * into canvas units. Both bring their input into range before calculating.
 */
#include "core/editor/LookColour.h"

#include "core/geometry/BoxModel.h"

#include <algorithm>
#include <cmath>

namespace orvane::presets {

namespace {

int channel(double value) { return std::clamp(geometry::roundHalfUp(value * 255), 0, 255); }

}  // namespace

Rgb borderRgb(const geometry::SuperSourceBorder& border) {
    const geometry::SuperSourceBorder b = geometry::inSwitcherRange(border);
    // The whole part of h picks the sector and its fraction shapes x. Hue 1200 gives h = 2, so c
    // goes to green and x is 0; full saturation at half luma then yields 0, 255, 0.
    const double h = b.hue / 600.0;  // sixths of the circle
    const double s = double(b.saturation) / geometry::kColourMax;
    const double l = double(b.luma) / geometry::kColourMax;
    const double c = (1 - std::abs(2 * l - 1)) * s;
    const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    const double m = l - c / 2;
    double r = 0, g = 0, bl = 0;
    switch (static_cast<int>(h)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, bl = x; break;
        case 3: g = x, bl = c; break;
        case 4: r = x, bl = c; break;
        default: r = c, bl = x; break;
    }
    return {channel(r + m), channel(g + m), channel(bl + m)};
}

double borderCanvasWidth(int width) {
    return std::clamp(width, 0, geometry::kBorderWidthMax) / 100.0;
}

}  // namespace orvane::presets
