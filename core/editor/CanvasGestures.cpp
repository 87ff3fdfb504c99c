/*
 * Turns pointer positions on the canvas into handle hits, box picks and new rectangles or crops.
 * Nothing is kept between calls: the caller holds the press point, the start rectangle and the
 * last hit key and passes them back in. A click runs from hitBoxes to selectionClick, which builds
 * its key with hitKey. Box ids are indices from 0 to 3, and y grows downward.
 */
#include "core/editor/CanvasGestures.h"

#include <algorithm>
#include <cmath>

namespace orvane::canvas {

using geometry::Corner;
using presets::CropSide;

bool isCorner(Handle handle) {
    return handle == Handle::TopLeft || handle == Handle::TopRight ||
           handle == Handle::BottomLeft || handle == Handle::BottomRight;
}

// A handle that is not a corner also comes out as TopLeft, so test with isCorner before relying on
// the result.
Corner cornerOf(Handle handle) {
    switch (handle) {
        case Handle::TopRight: return Corner::TopRight;
        case Handle::BottomLeft: return Corner::BottomLeft;
        case Handle::BottomRight: return Corner::BottomRight;
        default: return Corner::TopLeft;
    }
}

CropSide cropSideOf(Handle handle) {
    switch (handle) {
        case Handle::Top: return CropSide::Top;
        case Handle::Right: return CropSide::Right;
        case Handle::Bottom: return CropSide::Bottom;
        case Handle::Left: return CropSide::Left;
        default: return CropSide::None;
    }
}

double distance(ScenePoint a, ScenePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

ScenePoint centreOf(const CanvasRect& rect) {
    return {rect.left + rect.width / 2, rect.top + rect.height / 2};
}

bool contains(const CanvasRect& rect, ScenePoint p) {
    return p.x >= rect.left && p.x <= rect.left + rect.width && p.y >= rect.top &&
           p.y <= rect.top + rect.height;
}

ScenePoint handlePoint(const CanvasRect& v, Handle handle) {
    const double l = v.left, t = v.top, r = v.left + v.width, b = v.top + v.height;
    const double cx = l + v.width / 2, cy = t + v.height / 2;
    switch (handle) {
        case Handle::TopLeft: return {l, t};
        case Handle::Top: return {cx, t};
        case Handle::TopRight: return {r, t};
        case Handle::Right: return {r, cy};
        case Handle::BottomRight: return {r, b};
        case Handle::Bottom: return {cx, b};
        case Handle::BottomLeft: return {l, b};
        case Handle::Left: return {l, cy};
    }
    return {l, t};
}

std::optional<Handle> handleAt(const CanvasRect& visible, ScenePoint p) {
    std::optional<Handle> best;
    double bestDistance = 0;
    for (Handle h : kHandles) {
        const ScenePoint c = handlePoint(visible, h);
        // The square reaches 6.5 units from its point on both axes, edges included, so a press 6
        // right and 6 down still hits although it is about 8.5 away.
        if (std::abs(p.x - c.x) > kHandleSize / 2 || std::abs(p.y - c.y) > kHandleSize / 2) continue;
        const double d = distance(p, c);
        // The strict comparison lets the earlier entry of kHandles win a tie: on a rectangle
        // shrunk to a point, TopLeft is returned.
        if (!best || d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    return best;
}

bool nearHandlePoint(const CanvasRect& visible, ScenePoint p) {
    return std::any_of(kHandles.begin(), kHandles.end(), [&](Handle h) {
        // A circle of radius 18 encloses the whole handle square, whose corners lie about 9.2 out,
        // so a point that handleAt accepts passes here too.
        return distance(p, handlePoint(visible, h)) <= kHandleZone;
    });
}

std::vector<int> hitBoxes(const std::array<CanvasRect, 4>& visible,
                          const std::array<bool, 4>& enabled, ScenePoint p) {
    std::vector<int> hits;
    // Rising index order matters: selectionClick takes the front as the lowest box and searches
    // forward for the next one.
    for (int i = 0; i < 4; ++i)
        if (enabled[i] && contains(visible[i], p)) hits.push_back(i);
    return hits;
}

std::string hitKey(const std::vector<int>& hitIds) {
    std::string key;
    for (int id : hitIds) {
        if (!key.empty()) key += ',';
        key += std::to_string(id);
    }
    return key;
}

SelectionClick selectionClick(const std::vector<int>& hitIds,
                              const std::optional<std::string>& lastHitSet,
                              std::optional<int> selectedBox) {
    const std::string key = hitKey(hitIds);
    int box = hitIds.front();
    if (lastHitSet == key) {
        // With hits 0 and 2 and an unchanged key, selected box 0 moves on to 2; from 2 no higher
        // id is left, so box stays at the front, 0. No selection counts as -1, which also picks
        // the front.
        const int after = selectedBox.value_or(-1);
        const auto next = std::find_if(hitIds.begin(), hitIds.end(), [after](int id) { return id > after; });
        if (next != hitIds.end()) box = *next;
    }
    return {box, key};
}

CanvasRect dragRect(const geometry::GridSettings& grid, ScenePoint pointer, double offsetX,
                    double offsetY, double objectWidth, double objectHeight) {
    CanvasRect r = geometry::strokeOutset(
        {pointer.x - offsetX, pointer.y - offsetY, objectWidth, objectHeight});
    if (grid.snap)
        r = geometry::snapMove(r, geometry::kCanvasWidth, geometry::kCanvasHeight,
                               geometry::horizontalCount(grid), geometry::verticalCount(grid));
    return r;
}

CanvasRect resizeRect(const CanvasRect& start, Corner corner, ScenePoint press, ScenePoint pointer) {
    const bool leftMoves = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool topMoves = corner == Corner::TopLeft || corner == Corner::TopRight;
    const ScenePoint anchor{leftMoves ? start.left + start.width : start.left,
                            topMoves ? start.top + start.height : start.top};
    const ScenePoint handle{leftMoves ? start.left : start.left + start.width,
                            topMoves ? start.top : start.top + start.height};
    const double dx = handle.x - anchor.x;
    const double dy = handle.y - anchor.y;
    // Projects p on the diagonal from anchor to handle, scaled by the diagonal's length. For a 200
    // x 100 start with its anchor at 0,0, a press at 200,100 gives 50000 and a pointer at 300,150
    // gives 75000, so the scale is 1.5 and the result 300 x 150.
    auto along = [&](ScenePoint p) { return (p.x - anchor.x) * dx + (p.y - anchor.y) * dy; };
    // Measured from the press, so grabbing a handle off its exact point does not jump.
    double base = along(press);
    // A press at or behind the anchor would give a zero or negative divisor; the squared diagonal
    // stands in, as if the press were exactly on the handle.
    if (base <= 1e-9) base = dx * dx + dy * dy;
    // Keeps both sides at least 1 unit long and stops the rectangle turning over when the pointer
    // passes the anchor. A 200 x 100 start can shrink to 2 x 1.
    const double minScale = std::max(1 / start.width, 1 / start.height);
    const double scale = std::max(minScale, along(pointer) / base);
    const double width = start.width * scale;
    const double height = start.height * scale;
    return {leftMoves ? anchor.x - width : anchor.x, topMoves ? anchor.y - height : anchor.y, width,
            height};
}

CropStep cropStep(const geometry::BoxPose& pose, CropSide side, ScenePoint p,
                  const geometry::GridSettings& grid) {
    CropStep step;
    step.pose = pose;
    const CanvasRect F = geometry::boxToCanvasRect(pose.x, pose.y, pose.size, geometry::kCanvasWidth,
                                                   geometry::kCanvasHeight);
    const double right = F.left + F.width;
    const double bottom = F.top + F.height;
    const geometry::BoxCrop& crop = pose.crop;
    // Tests the raw pointer, before snapping, and only for a side whose crop is 0; a side that is
    // already cropped can still be dragged out to 0.
    const bool outward = (side == CropSide::Left && crop.left == 0 && p.x <= F.left) ||
                         (side == CropSide::Right && crop.right == 0 && p.x >= right) ||
                         (side == CropSide::Top && crop.top == 0 && p.y <= F.top) ||
                         (side == CropSide::Bottom && crop.bottom == 0 && p.y >= bottom);
    if (outward || side == CropSide::None) return step;

    const double ax = geometry::kHorizontalCropRange / F.width;
    const double ay = geometry::kVerticalCropRange / F.height;
    const ScenePoint c{geometry::snapX(grid, p.x), geometry::snapY(grid, p.y)};
    // Clamped before rounding: a box stored with size 0 gives an unbounded factor.
    auto cropOf = [](double v, int max) {
        // Written as a negation so that NaN, from a zero distance times an infinite factor, also
        // ends as 0.
        if (!(v > 0)) return 0;
        return v >= max ? max : geometry::roundHalfUp(v);
    };
    geometry::BoxCrop& out = step.pose.crop;
    switch (side) {
        case CropSide::Left: out.left = cropOf((c.x - F.left) * ax, geometry::kHorizontalCropRange); break;
        case CropSide::Right: out.right = cropOf((right - c.x) * ax, geometry::kHorizontalCropRange); break;
        case CropSide::Top: out.top = cropOf((c.y - F.top) * ay, geometry::kVerticalCropRange); break;
        case CropSide::Bottom: out.bottom = cropOf((bottom - c.y) * ay, geometry::kVerticalCropRange); break;
        case CropSide::None: break;
    }
    step.applies = true;
    if (grid.snap) {
        if (side == CropSide::Left || side == CropSide::Right)
            step.guideX = c.x;
        else
            step.guideY = c.y;
    }
    return step;
}

}  // namespace orvane::canvas
