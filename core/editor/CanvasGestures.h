#pragma once

// The geometry of every pointer gesture on the canvas, as pure functions on scene units
// (the 960 x 540 canvas pixels). The canvas view only forwards events to these.

#include "core/geometry/BoxModel.h"
#include "core/geometry/Snapping.h"
#include "core/editor/CropAspect.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace orvane::canvas {

using geometry::CanvasRect;

inline constexpr double kDragThreshold = 4;   // a press moved less than this is a click
inline constexpr double kHandleZone = 18;     // around a handle point a press never moves the box
inline constexpr double kHandleSize = 13;
inline constexpr double kNameAbove = 18;      // box name centre above the object's centre
inline constexpr double kSourceBelow = 12;    // source name centre below it

struct ScenePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const ScenePoint&, const ScenePoint&) = default;
};

// Clockwise from the top-left corner.
enum class Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
inline constexpr std::array<Handle, 8> kHandles{Handle::TopLeft,     Handle::Top,
                                                Handle::TopRight,    Handle::Right,
                                                Handle::BottomRight, Handle::Bottom,
                                                Handle::BottomLeft,  Handle::Left};

bool isCorner(Handle handle);
geometry::Corner cornerOf(Handle handle);        // for corner handles
presets::CropSide cropSideOf(Handle handle);     // for side handles

double distance(ScenePoint a, ScenePoint b);
ScenePoint centreOf(const CanvasRect& rect);
// Inclusive on every edge: the stroke belongs to the object.
bool contains(const CanvasRect& rect, ScenePoint p);

// Handle points lie on the outer edge of the stroke: the visible rectangle.
ScenePoint handlePoint(const CanvasRect& visible, Handle handle);
// The handle whose square contains p (the nearest when squares overlap).
std::optional<Handle> handleAt(const CanvasRect& visible, ScenePoint p);
bool nearHandlePoint(const CanvasRect& visible, ScenePoint p);

// The enabled boxes whose visible rectangles contain p, ascending.
std::vector<int> hitBoxes(const std::array<CanvasRect, 4>& visible,
                          const std::array<bool, 4>& enabled, ScenePoint p);
// "0,2" for boxes 1 and 3.
std::string hitKey(const std::vector<int>& hitIds);

struct SelectionClick {
    int box;
    std::string key;
};
// Repeated clicks on the same stack step upward through it and wrap; a new stack starts at
// its lowest box. hitIds must not be empty.
SelectionClick selectionClick(const std::vector<int>& hitIds,
                              const std::optional<std::string>& lastHitSet,
                              std::optional<int> selectedBox);

// The visible rectangle of a dragged object: its top-left at the pointer less the press
// offset, snapped onto the grid while Snap is on.
CanvasRect dragRect(const geometry::GridSettings& grid, ScenePoint pointer, double offsetX,
                    double offsetY, double objectWidth, double objectHeight);

// Uniform corner resize: the corner opposite the handle stays, the rectangle keeps its
// aspect and scales by how far the pointer has moved along the diagonal since the press.
CanvasRect resizeRect(const CanvasRect& startVisible, geometry::Corner corner, ScenePoint press,
                      ScenePoint pointer);

struct CropStep {
    bool applies = false;  // false when dragged outward past an uncropped edge
    geometry::BoxPose pose;
    std::optional<double> guideX;
    std::optional<double> guideY;
};
// One pointer step of a side handle: the dragged side's crop puts the visible edge at the
// (snapped) pointer. The opposite side does not limit it.
CropStep cropStep(const geometry::BoxPose& pose, presets::CropSide side, ScenePoint pointer,
                  const geometry::GridSettings& grid);

}  // namespace orvane::canvas
