/*
 * Blends the art and border of one look into those of another at a given progress. lookProgress
 * turns elapsed time into linear progress; lookAt passes a progress on to artAt and borderAt,
 * which ease it themselves. Both start from a copy of the target and overwrite the numbers that
 * glide, so a field left alone has its target value from the first step.
 */
#include "core/motion/LookMotion.h"

#include <algorithm>

#include "core/geometry/BoxModel.h"
#include "core/motion/MotionMath.h"

namespace orvane::motion {

using geometry::SuperSourceArt;
using geometry::SuperSourceBorder;

namespace {

// In doubles and 64 bits: stored values are kept as written, so any two ints may meet here.
int glide(int a, int b, double f) { return geometry::roundHalfUp(a + (double(b) - a) * f); }

// The short way round: 3500 to 100 passes 0, not 1800.
int glideRound(int a, int b, double f) {
    // Widened before the subtraction, since the difference of two ints may not fit an int. With a
    // circle of 3600, 3500 to 100 gives -3400, which becomes +200.
    long long d = (static_cast<long long>(b) - a) % geometry::kHueCircle;
    if (d > geometry::kHueCircle / 2) d -= geometry::kHueCircle;
    if (d < -geometry::kHueCircle / 2) d += geometry::kHueCircle;
    // The remainder keeps its sign, so a move down past 0 needs the circle added: 100 to 3500 at f
    // 0.75 is 100 - 150 = -50, returned as 3550.
    const int v = geometry::roundHalfUp(a % geometry::kHueCircle + d * f) % geometry::kHueCircle;
    return v < 0 ? v + geometry::kHueCircle : v;
}

}  // namespace

double lookProgress(double elapsedMs, double durationMs) {
    // Written as a negation so that a NaN duration also counts as an empty transition.
    if (!(durationMs > 0)) return elapsedMs >= 0 ? 1.0 : 0.0;
    return std::clamp(elapsedMs / durationMs, 0.0, 1.0);
}

SuperSourceArt artAt(const SuperSourceArt& from, const SuperSourceArt& to, double p) {
    if (p <= 0) return from;
    if (p >= 1) return to;
    const double f = easingCurve(p, kLookEasing);
    SuperSourceArt out = to;
    out.clip = glide(from.clip, to.clip, f);
    out.gain = glide(from.gain, to.gain, f);
    return out;
}

SuperSourceBorder borderAt(const SuperSourceBorder& from, const SuperSourceBorder& to, double p) {
    if (p <= 0) return from;
    // The target is returned as stored, its hue not reduced to the circle; this is also where a
    // border that turns off finally goes off.
    if (p >= 1) return to;
    const double f = easingCurve(p, kLookEasing);
    SuperSourceBorder out = to;
    out.enabled = from.enabled || to.enabled;
    out.outerWidth = glide(from.outerWidth, to.outerWidth, f);
    out.innerWidth = glide(from.innerWidth, to.innerWidth, f);
    out.outerSoftness = glide(from.outerSoftness, to.outerSoftness, f);
    out.innerSoftness = glide(from.innerSoftness, to.innerSoftness, f);
    out.bevelSoftness = glide(from.bevelSoftness, to.bevelSoftness, f);
    out.bevelPosition = glide(from.bevelPosition, to.bevelPosition, f);
    out.hue = glideRound(from.hue, to.hue, f);
    out.saturation = glide(from.saturation, to.saturation, f);
    out.luma = glide(from.luma, to.luma, f);
    out.lightDirection = glideRound(from.lightDirection, to.lightDirection, f);
    out.lightAltitude = glide(from.lightAltitude, to.lightAltitude, f);
    return out;
}

geometry::SuperSourceLook lookAt(const geometry::SuperSourceLook& from, const geometry::SuperSourceLook& to,
                                 double p) {
    geometry::SuperSourceLook out;
    if (to.art) out.art = from.art ? artAt(*from.art, *to.art, p) : *to.art;
    if (to.border) out.border = from.border ? borderAt(*from.border, *to.border, p) : *to.border;
    return out;
}

}  // namespace orvane::motion
