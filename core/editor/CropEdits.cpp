/*
 * Applies crop edits to the selected box through the model's working pose. An edit changes one
 * side, the aspect terms or the whole crop window, then brings crop and terms back into agreement
 * according to the lock, and commits last so that the history step holds both. Without a selection
 * the edits return untouched. resolutionText and cropFrameLayout only read a crop and turn it into
 * display values.
 */
#include "core/editor/CropEdits.h"

#include <algorithm>
#include <cmath>

namespace orvane::presets {

using geometry::BoxPose;
using geometry::roundHalfUp;

namespace {

constexpr double kHRange = geometry::kHorizontalCropRange;
constexpr double kVRange = geometry::kVerticalCropRange;

geometry::CanvasRect visibleOf(const BoxPose& p) {
    return geometry::visibleBoxRect(p.x, p.y, p.size, p.crop, geometry::kCanvasWidth, geometry::kCanvasHeight);
}

// Returns a reference for writing. None would fall through to left, so callers turn it away first.
int& sideOf(geometry::BoxCrop& crop, CropSide side) {
    switch (side) {
        case CropSide::Top: return crop.top;
        case CropSide::Right: return crop.right;
        case CropSide::Bottom: return crop.bottom;
        default: return crop.left;
    }
}

double rangeOf(CropSide side) { return side == CropSide::Left || side == CropSide::Right ? kHRange : kVRange; }

// Rounds and clamps in double first, so a huge value cannot overflow the conversion.
int clampedRound(double v, double lo, double hi) { return roundHalfUp(std::clamp(v, lo, hi)); }

}  // namespace

void keepVisibleWidth(const BoxPose& before, BoxPose& after) {
    const geometry::CanvasRect bv = visibleOf(before);
    geometry::CanvasRect av = visibleOf(after);
    // If the visible part went from 400 to 200 wide, the size doubles, within the size limits. The
    // floor of 1 keeps a fully cropped box from dividing by zero.
    after.size = clampedRound(after.size * bv.width / std::max(1.0, av.width), geometry::kSizeMin, geometry::kSizeMax);
    // Measured again because the new size also moves the visible centre; the shift below must
    // start from there.
    av = visibleOf(after);
    const double dx = (bv.left + bv.width / 2) - (av.left + av.width / 2);
    const double dy = (bv.top + bv.height / 2) - (av.top + av.height / 2);
    after.x += roundHalfUp(dx / (geometry::kCanvasWidth / 2) * geometry::kHalfWidthUnits);
    // Subtracted, unlike x, because pose y grows upward while canvas y grows downward.
    after.y -= roundHalfUp(dy / (geometry::kCanvasHeight / 2) * geometry::kHalfHeightUnits);
}

void applyCropEdit(EditorModel& model, CropSide side, const std::optional<BoxPose>& before) {
    const auto box = model.selectedBox();
    if (!box) return;
    BoxPose& pose = model.editableWorkingPose();
    if (const auto ratio = lockedCropRatio(model.state(), *box)) {
        fitCropToAspect(pose, *ratio, side);
        if (before) keepVisibleWidth(*before, pose);
    } else {
        // Must come before the commit, which records the state; later, the new terms would miss
        // this history step.
        refreshCropAspect(model.editableState(), *box, pose);
    }
    model.commitWorkingPose();
}

void setCropSide(EditorModel& model, CropSide side, int value) {
    if (!model.hasSelection() || side == CropSide::None) return;
    sideOf(model.editableWorkingPose().crop, side) = value;
    applyCropEdit(model, side);
}

void lockCropAspect(EditorModel& model) {
    const auto box = model.selectedBox();
    if (!box) return;
    // Set before the ratio is read: lockedCropRatio returns nothing for an unlocked box, and its
    // result is dereferenced on the next line.
    model.editableState().cropAspectLinked[*box] = true;
    fitCropToAspect(model.editableWorkingPose(), *lockedCropRatio(model.state(), *box), CropSide::None);
    model.commitWorkingPose();
}

void setCropAspect(EditorModel& model, double width, double height) {
    const auto box = model.selectedBox();
    if (!box) return;
    model.editableState().cropAspectWidths[*box] = width;
    model.editableState().cropAspectHeights[*box] = height;
    lockCropAspect(model);
}

void setCropAspectWidth(EditorModel& model, double width) {
    if (const auto box = model.selectedBox()) setCropAspect(model, width, model.state().cropAspectHeights[*box]);
}

void setCropAspectHeight(EditorModel& model, double height) {
    if (const auto box = model.selectedBox()) setCropAspect(model, model.state().cropAspectWidths[*box], height);
}

void toggleCropAspectLock(EditorModel& model) {
    const auto box = model.selectedBox();
    if (!box) return;
    EditorState& state = model.editableState();
    state.cropAspectLinked[*box] = !state.cropAspectLinked[*box];
    // Only unlocking touches the terms. The pose does not change either way, so commitEdit is
    // enough.
    if (!state.cropAspectLinked[*box]) refreshCropAspect(state, *box, model.workingPose());
    model.commitEdit();
}

void cropFrameHandleStep(EditorModel& model, CropSide side, double s) {
    if (!model.hasSelection() || side == CropSide::None || !std::isfinite(s)) return;
    const double range = rangeOf(side);
    // Left and top count from the near edge, right and bottom from the far one: s at 0.25 crops a
    // quarter of the range on the left but three quarters on the right.
    const double value = side == CropSide::Left || side == CropSide::Top ? s * range : (1 - s) * range;
    // A copy, taken before the crop changes, so that a locked box can get its old visible width
    // and centre back.
    const BoxPose before = model.workingPose();
    sideOf(model.editableWorkingPose().crop, side) = clampedRound(value, 0, range);
    applyCropEdit(model, side, before);
}

// The press-time position and crop stay fixed for the whole drag. moveTo works from them with the
// total movement, so rounding does not build up from step to step.
CropBoxDrag::CropBoxDrag(const EditorModel& model)
    : x_(model.workingPose().x), y_(model.workingPose().y), crop_(model.workingPose().crop) {}

void CropBoxDrag::moveTo(EditorModel& model, double fx, double fy) const {
    if (!model.hasSelection() || !std::isfinite(fx) || !std::isfinite(fy)) return;
    // The window stops at the source's edges: no side goes below 0.
    const int dx = clampedRound(fx * kHRange, -crop_.left, std::max(-crop_.left, crop_.right));
    // With top at 1000 and bottom at 500, dy may run from -1000 to 500. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    const int dy = clampedRound(fy * kVRange, -crop_.top, std::max(-crop_.top, crop_.bottom));
    BoxPose& pose = model.editableWorkingPose();
    pose.crop.left = crop_.left + dx;
    pose.crop.right = crop_.right - dx;
    pose.crop.top = crop_.top + dy;
    pose.crop.bottom = crop_.bottom - dy;
    // Moves the box against the window's slide: at size 500 a dx of 200 shifts x by -10. The sign
    // is reversed for y, which grows upward.
    pose.x = roundHalfUp(x_ - pose.size * double(dx) / 10000);
    pose.y = roundHalfUp(y_ + pose.size * double(dy) / 10000);
    model.commitWorkingPose();
}

std::string resolutionText(const geometry::BoxCrop& crop, int width, int height) {
    const double fh = std::clamp((double(crop.left) + crop.right) / kHRange, 0.0, 1.0);
    const double fv = std::clamp((double(crop.top) + crop.bottom) / kVRange, 0.0, 1.0);
    return std::to_string(std::max(1, roundHalfUp(width * (1 - fh)))) + " x " +
           std::to_string(std::max(1, roundHalfUp(height * (1 - fv))));
}

CropFrameLayout cropFrameLayout(const geometry::BoxCrop& crop) {
    const auto percent = [](double v, double range) { return std::clamp(v / range * 100, 0.0, 100.0); };
    CropFrameLayout l;
    l.left = percent(crop.left, kHRange);
    l.right = percent(crop.right, kHRange);
    l.top = percent(crop.top, kVRange);
    l.bottom = percent(crop.bottom, kVRange);
    // Centres the handle on the open part of the edge: insets of 20 and 40 leave 40, so it sits at
    // 20 + 20 = 40. Insets that add up to over 100 count as no opening.
    l.horizontalHandleAt = l.left + (100 - std::min(100.0, l.left + l.right)) / 2;
    l.verticalHandleAt = l.top + (100 - std::min(100.0, l.top + l.bottom)) / 2;
    return l;
}

}  // namespace orvane::presets
