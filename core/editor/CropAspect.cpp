/*
 * Keeps a box's crop and its aspect terms in agreement, in one direction or the other depending on
 * the lock. Unlocked, refreshCropAspect rewrites the terms from the visible part; locked,
 * lockedCropRatio supplies the ratio and fitCropToAspect changes the crop to match. Committing the
 * result is left to the caller.
 */
#include "core/editor/CropAspect.h"

#include <algorithm>

namespace orvane::presets {

using geometry::roundHalfUp;

CropAspectTerms defaultCropAspect(const geometry::BoxPose& pose) {
    const geometry::CanvasRect r = geometry::visibleBoxRect(
        pose.x, pose.y, pose.size, pose.crop, geometry::kCanvasWidth, geometry::kCanvasHeight);
    // The 900 is 9 times 100, so rounding happens at two decimals: a 4:3 visible part gives 1200,
    // stored as 12 : 9.
    return {geometry::roundHalfUpValue(r.width / r.height * 900) / 100.0, 9};
}

std::optional<double> lockedCropRatio(const EditorState& state, int box) {
    if (box < 0 || box >= kBoxCount || !state.cropAspectLinked[box]) return std::nullopt;
    return std::max(0.01, state.cropAspectWidths[box]) / std::max(0.01, state.cropAspectHeights[box]);
}

void refreshCropAspect(EditorState& state, int box, const geometry::BoxPose& pose) {
    if (box < 0 || box >= kBoxCount || state.cropAspectLinked[box]) return;
    const CropAspectTerms aspect = defaultCropAspect(pose);
    state.cropAspectWidths[box] = aspect.width;
    state.cropAspectHeights[box] = aspect.height;
}

namespace {

// Splits a total crop t over two opposite sides; keepFirst/keepSecond say which side
// holds on to its own crop as far as t allows.
void splitCrop(int& first, int& second, double t, bool keepFirst, bool keepSecond) {
    // With t at 3000, a kept crop of 1000 leaves 2000 for the other side; a kept crop of 4000 is
    // cut to 3000 and the other becomes 0.
    if (keepFirst) {
        first = roundHalfUp(std::min<double>(first, t));
        second = roundHalfUp(t - first);
    } else if (keepSecond) {
        second = roundHalfUp(std::min<double>(second, t));
        first = roundHalfUp(t - second);
    } else {
        first = roundHalfUp(t / 2);
        second = roundHalfUp(t - first);
    }
}

}  // namespace

void fitCropToAspect(geometry::BoxPose& pose, double ratio, CropSide side) {
    const geometry::CanvasRect F = geometry::boxToCanvasRect(
        pose.x, pose.y, pose.size, geometry::kCanvasWidth, geometry::kCanvasHeight);
    geometry::BoxCrop& crop = pose.crop;
    const double hRange = geometry::kHorizontalCropRange;
    const double vRange = geometry::kVerticalCropRange;
    const double vw = F.width * (1 - (double(crop.left) + crop.right) / hRange);
    const double vh = F.height * (1 - (double(crop.top) + crop.bottom) / vRange);

    auto setWidth = [&](double w) {
        const double t = std::clamp((1 - w / F.width) * hRange, 0.0, hRange);
        splitCrop(crop.left, crop.right, t, side == CropSide::Left, side == CropSide::Right);
    };
    auto setHeight = [&](double h) {
        const double t = std::clamp((1 - h / F.height) * vRange, 0.0, vRange);
        splitCrop(crop.top, crop.bottom, t, side == CropSide::Top, side == CropSide::Bottom);
    };

    if (side == CropSide::Left || side == CropSide::Right) {
        // The visible width is kept and the height follows. At ratio 1 in a 960 x 540 box, a
        // visible width of 720 wants a height of 720, which does not fit, so the vertical crop is
        // cleared and the width drops to 540.
        const double wantedHeight = vw / ratio;
        if (wantedHeight <= F.height) {
            setHeight(wantedHeight);
        } else {
            setHeight(F.height);
            setWidth(F.height * ratio);
        }
    } else {
        // CropSide::None lands here too, so locking keeps the visible height where it can and
        // changes the width.
        const double wantedWidth = vh * ratio;
        if (wantedWidth <= F.width) {
            setWidth(wantedWidth);
        } else {
            setWidth(F.width);
            setHeight(F.width / ratio);
        }
    }
}

}  // namespace orvane::presets
