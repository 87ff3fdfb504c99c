#pragma once

// The inspector's edits of the SuperSource's art and border, and how their numbers show:
// in the units of the switcher's own panel (a width of 450 shows as 4.50). Each edit is
// one commit, so one history step.

#include "core/editor/EditorModel.h"
#include "core/geometry/ArtAndBorder.h"

namespace orvane::presets {

// A stored number shows as stored / scale and keeps to minimum..maximum (stored units).
struct LookScale {
    int scale;
    int minimum;
    int maximum;
};

inline constexpr LookScale kBorderWidthScale{100, 0, geometry::kBorderWidthMax};
inline constexpr LookScale kPercentScale{1, 0, geometry::kPercentMax};
inline constexpr LookScale kClipGainScale{10, 0, geometry::kClipGainMax};
inline constexpr LookScale kColourScale{10, 0, geometry::kColourMax};
inline constexpr LookScale kCircleScale{10, 0, geometry::kHueCircle - 1};
inline constexpr LookScale kLightAltitudeScale{1, geometry::kLightAltitudeMin, geometry::kLightAltitudeMax};

double shownLookValue(int stored, LookScale scale);
// A typed value as stored: rounded (halves up) and kept within the scale's range.
int storedLookValue(double shown, LookScale scale);

// Whether the preset carries the art or the border. Carrying starts from the values given;
// dropping leaves the switcher's own to a recall.
void setArtCarried(EditorModel& model, bool carried, const geometry::SuperSourceArt& start = {});
void setBorderCarried(EditorModel& model, bool carried, const geometry::SuperSourceBorder& start = {});
// Nothing while the preset does not carry that part.
void setArt(EditorModel& model, const geometry::SuperSourceArt& art);
void setBorder(EditorModel& model, const geometry::SuperSourceBorder& border);

}  // namespace orvane::presets
