#pragma once

// How the art and border move during a recall: over the whole transition, eased with the
// cubic in-out curve. Clip, gain and every number of the border glide, the hue and the
// light direction the short way round the circle; sources, the option, pre-multiplied,
// invert and the bevel style change at the first frame; a border that turns off stays on
// until the last. The editor's preview and the daemon's live recall both draw from here.

#include <string_view>

#include "core/geometry/ArtAndBorder.h"

namespace orvane::motion {

inline constexpr std::string_view kLookEasing = "ease-in-out-cubic";

// Progress of the look elapsedMs after the start of a transition of durationMs: 0 at the
// start, 1 from its end on (at once for an empty transition).
double lookProgress(double elapsedMs, double durationMs);

geometry::SuperSourceArt artAt(const geometry::SuperSourceArt& from, const geometry::SuperSourceArt& to, double p);
geometry::SuperSourceBorder borderAt(const geometry::SuperSourceBorder& from, const geometry::SuperSourceBorder& to,
                                     double p);

// The look at progress p: each part to has, moved from the same part of from (or at once
// when from has none); a part to does not have stays absent, so nothing is written for it.
geometry::SuperSourceLook lookAt(const geometry::SuperSourceLook& from, const geometry::SuperSourceLook& to,
                                 double p);

}  // namespace orvane::motion
