#pragma once

// The canvas editor without its widgets: the box objects as the canvas shows them, the
// guides, and the press/move/release rules that turn pointer gestures into commits on the
// editor model. Qt-free; the canvas view draws its frame and forwards pointer events.

#include "core/geometry/Snapping.h"
#include "core/editor/EditorModel.h"
#include "core/editor/CanvasGestures.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::canvas {

struct BoxObject {
    CanvasRect rect;  // the visible rectangle inset by half the stroke
    bool visible = false;
    std::string sourceName;
    ScenePoint nameCentre;
    ScenePoint sourceCentre;
};

struct CanvasFrame {
    std::array<BoxObject, 4> boxes;
    std::optional<int> activeBox;  // the box showing the selection border and handles
    geometry::Guides guides;
};

// What a redraw has to look at.
enum CanvasUpdate : unsigned {
    ObjectsUpdated = 1u << 0,
    GuidesUpdated = 1u << 1,
    GridUpdated = 1u << 2,
};

// The text under a box: the input's short name where one is known.
std::string defaultSourceName(int source);

class CanvasController {
public:
    using SourceNamer = std::function<std::string(int source)>;
    using Redraw = std::function<void(unsigned updates)>;

    explicit CanvasController(presets::EditorModel& model);
    ~CanvasController();
    CanvasController(const CanvasController&) = delete;
    CanvasController& operator=(const CanvasController&) = delete;

    presets::EditorModel& model() { return model_; }
    const CanvasFrame& frame() const { return frame_; }
    void setRedraw(Redraw redraw) { redraw_ = std::move(redraw); }
    void setSourceNamer(SourceNamer namer);

    // Places every object from the editor state.
    void refreshCanvas();
    // The object showing a box at pose, with its labels placed and its source named.
    BoxObject objectFor(const geometry::BoxPose& pose) const;
    // A source as the canvas names it, as under a box.
    std::string sourceName(int source) const { return sourceNamer_(source); }

    // Primary-button gestures, points in scene units.
    void pointerPress(ScenePoint p);
    void pointerMove(ScenePoint q);
    void pointerRelease();

    // The selected box's handle under p, for the pointer's cursor.
    std::optional<Handle> handleUnder(ScenePoint p) const;
    bool gestureInProgress() const { return press_.has_value(); }

private:
    struct Press {
        ScenePoint point;
        std::vector<int> hitIds;
        std::optional<int> dragBoxId;
        double dragOffsetX = 0;
        double dragOffsetY = 0;
        bool usesTransformHandle = false;
    };

    void onModelChanged(unsigned changes);
    void resetGesture();
    void placeObject(int box, const CanvasRect& objectRect);
    void settleBoxObject(int box, bool resized);
    void cropDragStep(ScenePoint p);
    void setGuides(const geometry::Guides& guides);
    void request(unsigned updates);
    std::optional<int> activeBox() const;

    presets::EditorModel& model_;
    int subscription_ = 0;
    CanvasFrame frame_;
    SourceNamer sourceNamer_ = defaultSourceName;
    Redraw redraw_;

    std::optional<Press> press_;
    std::optional<int> draggingBox_;
    bool handleTransform_ = false;
    bool cropGesture_ = false;
    bool cropStarted_ = false;
    bool gestureChangedObject_ = false;
    Handle handle_ = Handle::TopLeft;
    std::optional<geometry::ActiveEdges> resizeEdges_;
    CanvasRect resizeStart_;
};

}  // namespace orvane::canvas
