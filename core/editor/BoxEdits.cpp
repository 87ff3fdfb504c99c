/*
 * Applies single-field edits to the selected box and does nothing without a selection. Enabled and
 * source are written into the editor state and closed by commitEdit(), while size and position go
 * through the working pose and commitWorkingPose().
 */
#include "core/editor/BoxEdits.h"

#include <algorithm>
#include <cmath>

namespace orvane::presets {

namespace {

constexpr double kTypedLimit = 1'000'000;

template <typename Edit>
void editSelectedPose(EditorModel& model, Edit edit) {
    if (!model.hasSelection()) return;
    edit(model.editableWorkingPose());
    model.commitWorkingPose();
}

}  // namespace

int typedWholeNumber(double value) {
    // NaN passes through std::clamp unchanged and has no integer value, so it is caught first.
    if (std::isnan(value)) return 0;
    // Clamping precedes rounding so that the result fits an int: 1e12 or infinity gives 1000000.
    return geometry::roundHalfUp(std::clamp(value, -kTypedLimit, kTypedLimit));
}

void setBoxEnabled(EditorModel& model, bool enabled) {
    const auto box = model.selectedBox();
    if (!box) return;
    model.editableState().poses[*box].enabled = enabled;
    model.commitEdit();
}

void setBoxSource(EditorModel& model, int source) {
    const auto box = model.selectedBox();
    if (!box) return;
    model.editableState().poses[*box].source = source;
    model.commitEdit();
}

void setBoxSize(EditorModel& model, double size) {
    editSelectedPose(model, [size](geometry::BoxPose& p) { p.size = typedWholeNumber(size); });
}

void setBoxX(EditorModel& model, double x) {
    editSelectedPose(model, [x](geometry::BoxPose& p) { p.x = typedWholeNumber(x); });
}

void setBoxY(EditorModel& model, double y) {
    editSelectedPose(model, [y](geometry::BoxPose& p) { p.y = typedWholeNumber(y); });
}

}  // namespace orvane::presets
