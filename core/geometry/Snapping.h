#pragma once

// The canvas grid, its settings and the snapping of rectangles (visible box rectangles
// in canvas pixels) onto it. Pure arithmetic, no Qt.

#include "core/geometry/BoxModel.h"

#include <optional>
#include <vector>

namespace orvane::geometry {

inline constexpr int kGridSubdivisionsMax = 64;
inline constexpr int kWidescreenSubdivisionsMin = 6;
inline constexpr int kSquareSubdivisionsMin = 16;
inline constexpr int kSquareSubdivisionsStep = 16;
// Two positions closer than this count as the same grid line.
inline constexpr double kOnGridTolerance = 0.001;

// Held by the editor beside its undoable state: changing it is never an edit.
struct GridSettings {
    bool snap = true;
    bool squareGrid = false;
    int widescreenGridSubdivisions = 16;
    int squareGridSubdivisions = 16;
    friend bool operator==(const GridSettings&, const GridSettings&) = default;
};

// The value on the subdivisions slider: always the count of the grid in use.
int shownCount(const GridSettings& grid);
double horizontalCount(const GridSettings& grid);
// The square grid keeps square cells: 9 rows for every 16 columns.
double verticalCount(const GridSettings& grid);
double cellWidth(const GridSettings& grid);
double cellHeight(const GridSettings& grid);

struct SliderRange {
    int minimum;
    int maximum;
    int step;
};
SliderRange subdivisionsRange(const GridSettings& grid);

// The slider changes only the count of the grid in use.
GridSettings withShownCount(GridSettings grid, int count);
// Each grid keeps its own count while the other is in use.
GridSettings withSquareGrid(GridSettings grid, bool squareGrid);

// Grid line positions: vertical lines at x, horizontal lines at y (the canvas edges excluded).
std::vector<double> verticalGridLines(const GridSettings& grid);
std::vector<double> horizontalGridLines(const GridSettings& grid);

struct ActiveEdges {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    friend bool operator==(const ActiveEdges&, const ActiveEdges&) = default;
};

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
ActiveEdges cornerEdges(Corner corner);

enum class Edge { None, Left, Right, Top, Bottom };

double snapToGrid(double v, double D, double n);
CanvasRect snapMove(const CanvasRect& rect, double W, double H, double horizontalCount,
                    double verticalCount);
Edge chooseResizeEdge(const CanvasRect& rect, double W, double H, double horizontalCount,
                      const ActiveEdges& edges, double verticalCount);
CanvasRect snapResize(const CanvasRect& rect, double W, double H, double horizontalCount,
                      const ActiveEdges& edges, double verticalCount);

// The editor's helpers on the 960 x 540 canvas: unchanged while Snap is off.
double snapX(const GridSettings& grid, double x);
double snapY(const GridSettings& grid, double y);
// One arrow-key step of a visible rectangle, dx and dy each -1, 0 or 1: with Snap on one
// cell from the left and top edges snapped to the grid (so both axes snap), else 1 pixel.
CanvasRect nudgeRect(const GridSettings& grid, const CanvasRect& rect, int dx, int dy);
bool onVerticalGridLine(const GridSettings& grid, double x);
bool onHorizontalGridLine(const GridSettings& grid, double y);

// Up to two vertical guides (x positions) and two horizontal ones (y positions).
struct Guides {
    std::optional<double> x1, x2, y1, y2;
    friend bool operator==(const Guides&, const Guides&) = default;
};

// While a box is dragged: its edges that lie on grid lines.
Guides moveGuides(const GridSettings& grid, const CanvasRect& rect);
// While a corner is dragged: where the chosen edge would snap, and the fixed edges that
// already lie on grid lines.
Guides resizeGuides(const GridSettings& grid, const CanvasRect& rect, const ActiveEdges& edges);

}  // namespace orvane::geometry
