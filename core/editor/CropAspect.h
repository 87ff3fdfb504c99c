#pragma once

// The crop aspect of a box: the ratio a locked box keeps whatever side is cropped, and
// the terms an unlocked box shows, which follow its visible part.

#include "core/geometry/BoxModel.h"
#include "core/editor/EditorState.h"

#include <optional>

namespace orvane::presets {

// The two terms of a crop aspect, width : height.
struct CropAspectTerms {
    double width = 16;
    double height = 9;
    friend bool operator==(const CropAspectTerms&, const CropAspectTerms&) = default;
};

enum class CropSide { None, Top, Right, Bottom, Left };

// The visible part's aspect written as W:9, W with two decimals.
CropAspectTerms defaultCropAspect(const geometry::BoxPose& pose);

// The ratio a locked box keeps; nothing while it is unlocked. Terms below 0.01 count as 0.01.
std::optional<double> lockedCropRatio(const EditorState& state, int box);

// An unlocked box's terms follow the visible part of pose; a locked box keeps its terms.
void refreshCropAspect(EditorState& state, int box, const geometry::BoxPose& pose);

// Changes the crop so the visible part has the ratio. The side being edited keeps its crop
// as far as the ratio allows; the other axis is split evenly.
void fitCropToAspect(geometry::BoxPose& pose, double ratio, CropSide side);

}  // namespace orvane::presets
