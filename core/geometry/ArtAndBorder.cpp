/*
 * Returns copies of the art and border settings with their numbers brought into range: plain
 * quantities stop at their limits, while angles wrap round the circle. The input is left
 * unchanged.
 */
#include "core/geometry/ArtAndBorder.h"

#include "core/geometry/BoxModel.h"

namespace orvane::geometry {

namespace {

// The C++ remainder keeps the sign of the value, so negatives need one more turn: -10 stays -10
// and becomes 3590, while 3600 becomes 0.
int aroundCircle(int value) {
    const int wrapped = value % kHueCircle;
    return wrapped < 0 ? wrapped + kHueCircle : wrapped;
}

}  // namespace

SuperSourceArt inSwitcherRange(const SuperSourceArt& art) {
    // Starting from a copy carries over the option and the flags, which have no range to enforce.
    SuperSourceArt out = art;
    out.fillSource = clampInt(art.fillSource, 0, kSourceMax);
    out.keySource = clampInt(art.keySource, 0, kSourceMax);
    out.clip = clampInt(art.clip, 0, kClipGainMax);
    out.gain = clampInt(art.gain, 0, kClipGainMax);
    return out;
}

SuperSourceBorder inSwitcherRange(const SuperSourceBorder& border) {
    SuperSourceBorder out = border;
    out.outerWidth = clampInt(border.outerWidth, 0, kBorderWidthMax);
    out.innerWidth = clampInt(border.innerWidth, 0, kBorderWidthMax);
    out.outerSoftness = clampInt(border.outerSoftness, 0, kPercentMax);
    out.innerSoftness = clampInt(border.innerSoftness, 0, kPercentMax);
    out.bevelSoftness = clampInt(border.bevelSoftness, 0, kPercentMax);
    out.bevelPosition = clampInt(border.bevelPosition, 0, kPercentMax);
    // Wrapped rather than clamped, so stepping past the end of the circle goes on from 0 instead
    // of sticking at 3599.
    out.hue = aroundCircle(border.hue);
    out.saturation = clampInt(border.saturation, 0, kColourMax);
    out.luma = clampInt(border.luma, 0, kColourMax);
    out.lightDirection = aroundCircle(border.lightDirection);
    // The lower limit is not 0 here: an altitude of 0 is raised to 10.
    out.lightAltitude = clampInt(border.lightAltitude, kLightAltitudeMin, kLightAltitudeMax);
    return out;
}

}  // namespace orvane::geometry
