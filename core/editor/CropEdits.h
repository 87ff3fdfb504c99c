#pragma once

// The inspector's crop and crop-aspect edits of the selected box: the aspect shortcuts,
// terms and lock, the crop value fields, the crop frame's handles and crop box, and the
// resolution read-out. Each edit ends in one commit, so one history step.

#include "core/editor/CropAspect.h"
#include "core/editor/EditorModel.h"
#include "core/geometry/BoxModel.h"

#include <optional>
#include <string>

namespace orvane::presets {

// After a crop-frame handle drag of a locked box: resizes and moves after so that its
// visible part keeps the width and the canvas centre it had in before.
void keepVisibleWidth(const geometry::BoxPose& before, geometry::BoxPose& after);

// The common end of every crop edit: fits a locked box to its ratio (and, given before,
// keeps its visible width), lets an unlocked box's terms follow, and commits the pose.
void applyCropEdit(EditorModel& model, CropSide side, const std::optional<geometry::BoxPose>& before = {});

// A crop value field: that side of the working pose becomes value, then applyCropEdit.
void setCropSide(EditorModel& model, CropSide side, int value);

// Locks at w : h and fits the crop to it.
void setCropAspect(EditorModel& model, double width, double height);
// A typed aspect term: the box locks at once with the new term.
void setCropAspectWidth(EditorModel& model, double width);
void setCropAspectHeight(EditorModel& model, double height);
// Locks the box and fits its crop to its terms.
void lockCropAspect(EditorModel& model);
// The link toggle: locking keeps the crop; unlocking lets the terms follow the visible part.
void toggleCropAspectLock(EditorModel& model);

// One step of a crop-frame handle, the pointer at fraction s across (left, right) or down
// (top, bottom) the frame.
void cropFrameHandleStep(EditorModel& model, CropSide side, double s);

// Dragging the crop box slides the crop window over the source while the visible part stays
// where it is on the canvas.
class CropBoxDrag {
public:
    // Starts at the working pose of the selected box.
    explicit CropBoxDrag(const EditorModel& model);
    // The pointer moved by fx of the frame's width and fy of its height since the press.
    void moveTo(EditorModel& model, double fx, double fy) const;

private:
    int x_;
    int y_;
    geometry::BoxCrop crop_;
};

// The pixel size of the cropped part of a full w x h frame, as "2880 x 2160".
std::string resolutionText(const geometry::BoxCrop& crop, int width, int height);

// The crop frame's geometry in percent of the frame: the crop box's insets and the handles'
// positions along their edges.
struct CropFrameLayout {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double horizontalHandleAt = 50;  // top and bottom handles, percent across
    double verticalHandleAt = 50;    // left and right handles, percent down
};
CropFrameLayout cropFrameLayout(const geometry::BoxCrop& crop);

}  // namespace orvane::presets
