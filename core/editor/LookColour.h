#pragma once

// The border's colour as the screen shows it, and its widths as the canvas draws them.

#include "core/geometry/ArtAndBorder.h"

namespace orvane::presets {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Hue (tenths of a degree), saturation and luma (tenths of a percent) as a hue, saturation
// and lightness colour, each channel 0..255. Values out of range are brought into it first.
Rgb borderRgb(const geometry::SuperSourceBorder& border);

// A border width (hundredths) in canvas units: the switcher's widest border, 16.00, is
// drawn 16 units wide on the 960 x 540 canvas, so a width of w draws w / 100 units.
double borderCanvasWidth(int width);

}  // namespace orvane::presets
