/*
 * Keeps the drawn frame in step with the editor model and turns pointer gestures into model
 * commits. Content and selection changes rebuild the objects from the model's poses. A box move or
 * corner resize works the other way: it shifts only the object in frame_ until the release settles
 * and commits it, whereas a crop commits as it goes. pointerPress() records the gesture in press_,
 * without which moves and releases are ignored. Rectangles in frame_ are inset for the stroke, so
 * they are outset before hit tests and snapping.
 */
#include "core/editor/CanvasController.h"

#include <algorithm>

namespace orvane::canvas {

using geometry::kCanvasHeight;
using geometry::kCanvasWidth;
using presets::EditorChange;

std::string defaultSourceName(int source) {
    return source == 0 ? "BLACK" : "IN " + std::to_string(source);
}

CanvasController::CanvasController(presets::EditorModel& model) : model_(model) {
    subscription_ = model_.subscribe([this](unsigned changes) { onModelChanged(changes); });
    refreshCanvas();
}

// The subscribed callback holds `this`, so it must be gone before the controller is. The model has
// to outlive the controller.
CanvasController::~CanvasController() { model_.unsubscribe(subscription_); }

void CanvasController::setSourceNamer(SourceNamer namer) {
    // An empty namer is replaced by the default because objectFor() calls sourceNamer_ without
    // checking it.
    sourceNamer_ = namer ? std::move(namer) : defaultSourceName;
    refreshCanvas();
}

void CanvasController::onModelChanged(unsigned changes) {
    // The rebuild reads the model's poses, so one that comes during a move or corner resize puts
    // the object back at its last committed place until the next pointer move.
    if (changes & (presets::ContentChanged | presets::SelectionChanged)) refreshCanvas();
    if (changes & presets::GridChanged) {
        // Turning Snap off hides the guides at once.
        if (!model_.grid().snap) setGuides({});
        request(GridUpdated);
    }
}

void CanvasController::request(unsigned updates) {
    if (redraw_) redraw_(updates);
}

std::optional<int> CanvasController::activeBox() const {
    const auto selected = model_.selectedBox();
    // A disabled box can stay selected but is not active, so it offers no handles.
    if (selected && model_.state().poses[*selected].enabled) return selected;
    return std::nullopt;
}

namespace {

// The two labels follow the object's centre.
void placeLabels(BoxObject& object) {
    const ScenePoint c = centreOf(object.rect);
    object.nameCentre = {c.x, c.y - kNameAbove};
    object.sourceCentre = {c.x, c.y + kSourceBelow};
}

}  // namespace

void CanvasController::placeObject(int box, const CanvasRect& objectRect) {
    frame_.boxes[box].rect = objectRect;
    placeLabels(frame_.boxes[box]);
}

BoxObject CanvasController::objectFor(const geometry::BoxPose& pose) const {
    BoxObject object;
    object.rect = geometry::strokeInset(
        geometry::visibleBoxRect(pose.x, pose.y, pose.size, pose.crop, kCanvasWidth, kCanvasHeight));
    placeLabels(object);
    object.visible = pose.enabled;
    object.sourceName = sourceNamer_(pose.source);
    return object;
}

void CanvasController::refreshCanvas() {
    const presets::EditorState& state = model_.state();
    for (int i = 0; i < 4; ++i) frame_.boxes[i] = objectFor(state.poses[i]);
    frame_.activeBox = activeBox();
    request(ObjectsUpdated);
}

void CanvasController::setGuides(const geometry::Guides& guides) {
    // Pointer moves that leave the guides as they were ask for no redraw.
    if (frame_.guides == guides) return;
    frame_.guides = guides;
    request(GuidesUpdated);
}

std::optional<Handle> CanvasController::handleUnder(ScenePoint p) const {
    const auto box = activeBox();
    if (!box) return std::nullopt;
    return handleAt(geometry::strokeOutset(frame_.boxes[*box].rect), p);
}

// handle_ and resizeStart_ keep their old values; they are read only while handleTransform_ is
// set, and a press on a handle fills them first.
void CanvasController::resetGesture() {
    draggingBox_.reset();
    cropStarted_ = false;
    handleTransform_ = false;
    cropGesture_ = false;
    resizeEdges_.reset();
    gestureChangedObject_ = false;
}

void CanvasController::pointerPress(ScenePoint p) {
    const presets::EditorState& state = model_.state();
    std::array<CanvasRect, 4> visible;
    std::array<bool, 4> enabled;
    for (int i = 0; i < 4; ++i) {
        visible[i] = geometry::strokeOutset(frame_.boxes[i].rect);
        enabled[i] = state.poses[i].enabled;
    }
    Press press;
    press.point = p;
    press.hitIds = hitBoxes(visible, enabled, p);
    const auto selected = model_.selectedBox();
    // Only a box that was selected before the press can be dragged, even when other boxes lie
    // under the point too. Pressing an unselected one leaves the choice to the release.
    if (selected && std::find(press.hitIds.begin(), press.hitIds.end(), *selected) != press.hitIds.end()) {
        press.dragBoxId = selected;
        press.dragOffsetX = p.x - frame_.boxes[*selected].rect.left;
        press.dragOffsetY = p.y - frame_.boxes[*selected].rect.top;
    }
    // Must come before the handle branch, which sets some of these same fields for the new
    // gesture.
    resetGesture();

    if (const auto box = activeBox()) {
        const CanvasRect v = visible[*box];
        const auto handle = handleAt(v, p);
        // A press near a handle point that hits no handle starts no transform, but it still blocks
        // dragging the box and keeps the selection on release.
        press.usesTransformHandle = handle.has_value() || nearHandlePoint(v, p);
        press_ = press;
        if (handle) {
            handleTransform_ = true;
            handle_ = *handle;
            // Corner handles resize and the others crop; resizeEdges_ is set only for corners.
            cropGesture_ = !isCorner(*handle);
            if (!cropGesture_) resizeEdges_ = geometry::cornerEdges(cornerOf(*handle));
            resizeStart_ = v;
        }
        return;
    }
    press_ = press;
}

void CanvasController::pointerMove(ScenePoint q) {
    if (!press_) return;
    const geometry::GridSettings& grid = model_.grid();
    if (handleTransform_) {
        const auto box = model_.selectedBox();
        if (cropGesture_) {
            cropDragStep(q);
        } else if (box && resizeEdges_) {
            // Worked out from the rectangle and point at the press, not from the previous move, so
            // small errors do not add up along the drag.
            const CanvasRect r = resizeRect(resizeStart_, cornerOf(handle_), press_->point, q);
            placeObject(*box, geometry::strokeInset(r));
            gestureChangedObject_ = true;
            request(ObjectsUpdated);
            setGuides(geometry::resizeGuides(grid, r, *resizeEdges_));
        }
        return;
    }
    if (!press_->dragBoxId || press_->usesTransformHandle) return;
    if (!draggingBox_) {
        // Checked only until the drag begins; after that, coming back close to the press point
        // still moves the box.
        if (distance(q, press_->point) < kDragThreshold) return;
        draggingBox_ = press_->dragBoxId;
    }
    const int box = *draggingBox_;
    const CanvasRect& object = frame_.boxes[box].rect;
    const CanvasRect r =
        dragRect(grid, q, press_->dragOffsetX, press_->dragOffsetY, object.width, object.height);
    placeObject(box, geometry::strokeInset(r));
    request(ObjectsUpdated);
    setGuides(geometry::moveGuides(grid, r));
}

void CanvasController::cropDragStep(ScenePoint p) {
    const auto box = model_.selectedBox();
    // The first move of a crop only arms it and changes nothing; cropping starts with the second.
    if (!box || !cropStarted_) {
        cropStarted_ = true;
        return;
    }
    const presets::CropSide side = cropSideOf(handle_);
    // Starts from the model's current pose, which already includes the steps committed earlier in
    // this gesture.
    const CropStep step = cropStep(model_.state().poses[*box], side, p, model_.grid());
    if (!step.applies) {
        setGuides({});
        return;
    }
    gestureChangedObject_ = true;
    setGuides(geometry::Guides{step.guideX, std::nullopt, step.guideY, std::nullopt});
    model_.commitCropStep(*box, step.pose, side);
}

void CanvasController::settleBoxObject(int box, bool resized) {
    const geometry::GridSettings& grid = model_.grid();
    CanvasRect r = geometry::strokeOutset(frame_.boxes[box].rect);
    // A move snaps the box as a whole, while a resize snaps with the edges held by the corner.
    // With snap off the rectangle keeps its place.
    if (grid.snap && !resized)
        r = geometry::snapMove(r, kCanvasWidth, kCanvasHeight, geometry::horizontalCount(grid),
                               geometry::verticalCount(grid));
    if (grid.snap && resized && resizeEdges_)
        r = geometry::snapResize(r, kCanvasWidth, kCanvasHeight, geometry::horizontalCount(grid),
                                 *resizeEdges_, geometry::verticalCount(grid));
    placeObject(box, geometry::strokeInset(r));
}

void CanvasController::pointerRelease() {
    if (!press_) return;
    const Press press = *press_;
    const bool handleGestureRan = handleTransform_;

    // The end of a handle gesture comes before the release's own rules.
    if (handleTransform_ && gestureChangedObject_ && !draggingBox_) {
        if (cropGesture_) {
            cropGesture_ = false;
            // The crop steps are already committed, so the object is only placed afresh from the
            // model.
            refreshCanvas();
        } else if (const auto box = model_.selectedBox(); box && resizeEdges_) {
            // Settling comes before the commit because the commit takes the rectangle from frame_.
            settleBoxObject(*box, true);
            model_.commitBoxObject(*box, frame_.boxes[*box].rect);
            resizeEdges_.reset();
        }
    }

    // The order of these cases matters: a finished drag also has hitIds and would otherwise be
    // handled as a click.
    if (draggingBox_) {
        const int box = *draggingBox_;
        settleBoxObject(box, false);
        model_.commitBoxObject(box, frame_.boxes[box].rect);
        model_.setLastHitSet(std::nullopt);
    } else if ((press.usesTransformHandle || handleGestureRan) && model_.selectedBox()) {
        // Keeps the selection after a handle press. Without this case, a press that hit no box
        // would fall through to clearSelection(), and one over overlapping boxes could select
        // another.
        model_.setLastHitSet(std::nullopt);
        model_.selectBox(*model_.selectedBox());
    } else if (!press.hitIds.empty()) {
        const SelectionClick click =
            selectionClick(press.hitIds, model_.lastHitSet(), model_.selectedBox());
        model_.selectBox(click.box);
        // Stored for the next click, whose selectionClick() call receives it as the last hit set.
        // Drags and handle presses clear it instead.
        model_.setLastHitSet(click.key);
    } else {
        model_.clearSelection();
    }

    // Cleared before setGuides(), so a redraw it requests already sees gestureInProgress() as
    // false.
    press_.reset();
    resetGesture();
    setGuides({});
}

}  // namespace orvane::canvas
