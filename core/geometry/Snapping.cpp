/*
 * Computes the alignment grid, snaps moved and resized rectangles to it, and picks the guide lines
 * to show. Lines are spaced by dividing the canvas by the horizontal and vertical counts, and the
 * snapping goes through snapToGrid. Moving keeps the size and shifts each axis by its nearer edge;
 * resizing snaps the one edge chosen by chooseResizeEdge, which resizeGuides also asks. The grid's
 * snap switch is obeyed by snapX, snapY, nudgeRect and the guide functions, but not by snapMove
 * and snapResize, whose callers must check it.
 */
#include "core/geometry/Snapping.h"

#include <algorithm>
#include <cmath>

namespace orvane::geometry {

int shownCount(const GridSettings& grid) {
    return grid.squareGrid ? grid.squareGridSubdivisions : grid.widescreenGridSubdivisions;
}

double horizontalCount(const GridSettings& grid) { return shownCount(grid); }

// For square cells the rows are 9/16 of the columns: 16 columns give 9 rows and cells of 60 x 60
// pixels. The count is a double because other column counts need not give whole rows. The
// widescreen grid uses one count both ways, so its cells have the canvas's proportions.
double verticalCount(const GridSettings& grid) {
    return grid.squareGrid ? grid.squareGridSubdivisions * 9.0 / 16.0
                           : double(grid.widescreenGridSubdivisions);
}

double cellWidth(const GridSettings& grid) { return kCanvasWidth / horizontalCount(grid); }

double cellHeight(const GridSettings& grid) { return kCanvasHeight / verticalCount(grid); }

SliderRange subdivisionsRange(const GridSettings& grid) {
    if (grid.squareGrid) return {kSquareSubdivisionsMin, kGridSubdivisionsMax, kSquareSubdivisionsStep};
    return {kWidescreenSubdivisionsMin, kGridSubdivisionsMax, 1};
}

// Changes only the count of the grid shape in use; the other shape keeps its own.
GridSettings withShownCount(GridSettings grid, int count) {
    const SliderRange range = subdivisionsRange(grid);
    count = std::clamp(count, range.minimum, range.maximum);
    if (grid.squareGrid)
        grid.squareGridSubdivisions = count;
    else
        grid.widescreenGridSubdivisions = count;
    return grid;
}

// Both counts stay, so switching back brings up the earlier grid.
GridSettings withSquareGrid(GridSettings grid, bool squareGrid) {
    grid.squareGrid = squareGrid;
    return grid;
}

std::vector<double> verticalGridLines(const GridSettings& grid) {
    const double n = horizontalCount(grid);
    std::vector<double> lines;
    // Starts at 1 and stops before n, leaving out the canvas edges: a count of 4 gives 240, 480
    // and 720.
    for (int k = 1; k <= int(n - 1); ++k) lines.push_back(k * kCanvasWidth / n);
    return lines;
}

std::vector<double> horizontalGridLines(const GridSettings& grid) {
    const double n = verticalCount(grid);
    std::vector<double> lines;
    for (int k = 1; k <= int(n - 1); ++k) lines.push_back(k * kCanvasHeight / n);
    return lines;
}

ActiveEdges cornerEdges(Corner corner) {
    // The flags are in the order left, right, top, bottom.
    switch (corner) {
        case Corner::TopLeft: return {true, false, true, false};
        case Corner::TopRight: return {false, true, true, false};
        case Corner::BottomLeft: return {true, false, false, true};
        case Corner::BottomRight: return {false, true, false, true};
    }
    return {};
}

// With D 960 and n 16 the cell is 60, so 130 goes to 120, and 150, exactly between lines, goes up
// to 180. The result is not held within 0..D, so a box partly off the canvas still snaps.
double snapToGrid(double v, double D, double n) {
    const double c = D / n;
    return roundHalfUp(v / c) * c;
}

// The size stays and each axis is corrected on its own. With cells of 60, a left of 130 and a
// width of 105, the left edge is 10 from its line and the right edge, at 235, only 5, so the box
// moves right to 135.
CanvasRect snapMove(const CanvasRect& rect, double W, double H, double horizontalCount,
                    double verticalCount) {
    auto correction = [](double lead, double trail, double D, double n) {
        const double dLead = snapToGrid(lead, D, n) - lead;
        const double dTrail = snapToGrid(trail, D, n) - trail;
        // The nearer edge wins; a tie goes to the leading edge.
        return std::abs(dLead) <= std::abs(dTrail) ? dLead : dTrail;
    };
    CanvasRect out = rect;
    out.left += correction(rect.left, rect.left + rect.width, W, horizontalCount);
    out.top += correction(rect.top, rect.top + rect.height, H, verticalCount);
    return out;
}

// Finds which of the dragged edges lies nearest its grid line, in pixels across both axes. Gives
// Edge::None when no edge is active.
Edge chooseResizeEdge(const CanvasRect& rect, double W, double H, double horizontalCount,
                      const ActiveEdges& edges, double verticalCount) {
    struct Candidate {
        bool active;
        Edge edge;
        double value;
        double D;
        double n;
    };
    // The order settles ties: left, right, top, bottom.
    const Candidate candidates[] = {
        {edges.left, Edge::Left, rect.left, W, horizontalCount},
        {edges.right, Edge::Right, rect.left + rect.width, W, horizontalCount},
        {edges.top, Edge::Top, rect.top, H, verticalCount},
        {edges.bottom, Edge::Bottom, rect.top + rect.height, H, verticalCount},
    };
    Edge best = Edge::None;
    double bestDistance = 0;
    for (const Candidate& c : candidates) {
        if (!c.active) continue;
        const double distance = std::abs(snapToGrid(c.value, c.D, c.n) - c.value);
        // Only a strictly nearer edge replaces an earlier one.
        if (best == Edge::None || distance < bestDistance) {
            best = c.edge;
            bestDistance = distance;
        }
    }
    return best;
}

// Snaps one edge only. At a corner the other dimension follows from the proportions: 200 x 100 at
// the origin, dragged by its bottom right on cells of 60, has both edges 20 from a line, so right
// wins and the result is 180 x 90.
CanvasRect snapResize(const CanvasRect& rect, double W, double H, double horizontalCount,
                      const ActiveEdges& edges, double verticalCount) {
    const Edge e = chooseResizeEdge(rect, W, H, horizontalCount, edges, verticalCount);
    double L = rect.left;
    double T = rect.top;
    double R = rect.left + rect.width;
    double B = rect.top + rect.height;
    switch (e) {
        case Edge::Left: L = snapToGrid(L, W, horizontalCount); break;
        case Edge::Right: R = snapToGrid(R, W, horizontalCount); break;
        case Edge::Top: T = snapToGrid(T, H, verticalCount); break;
        case Edge::Bottom: B = snapToGrid(B, H, verticalCount); break;
        case Edge::None: break;
    }
    // Taken from the rectangle before snapping, so a corner drag keeps the proportions it came
    // with. The height must not be 0 there.
    const double aspect = rect.width / rect.height;
    const bool horizontalEdge = e == Edge::Left || e == Edge::Right;
    const bool verticalEdge = e == Edge::Top || e == Edge::Bottom;
    if (horizontalEdge && (edges.top || edges.bottom)) {
        const double width = std::max(1.0, R - L);
        const double height = width / aspect;
        // When the top is being dragged the bottom stays put, so the new top is measured up from
        // it; otherwise the top stays.
        return {L, edges.top ? B - height : T, width, height};
    }
    if (verticalEdge && (edges.left || edges.right)) {
        const double height = std::max(1.0, B - T);
        const double width = height * aspect;
        return {edges.left ? R - width : L, T, width, height};
    }
    // A single edge was dragged, or none: only that side moves and the proportions may change.
    return {L, T, std::max(1.0, R - L), std::max(1.0, B - T)};
}

double snapX(const GridSettings& grid, double x) {
    return grid.snap ? snapToGrid(x, kCanvasWidth, horizontalCount(grid)) : x;
}

double snapY(const GridSettings& grid, double y) {
    return grid.snap ? snapToGrid(y, kCanvasHeight, verticalCount(grid)) : y;
}

// With snapping on, both axes go to the grid before the step, even the one with a step of 0. With
// cells of 60, a left of 130 goes to 120 and one step right ends at 180. With it off, dx and dy
// are pixels.
CanvasRect nudgeRect(const GridSettings& grid, const CanvasRect& rect, int dx, int dy) {
    CanvasRect out = rect;
    if (grid.snap) {
        out.left = snapX(grid, rect.left) + dx * cellWidth(grid);
        out.top = snapY(grid, rect.top) + dy * cellHeight(grid);
    } else {
        out.left += dx;
        out.top += dy;
    }
    return out;
}

bool onVerticalGridLine(const GridSettings& grid, double x) {
    // A tolerance is used because positions come from floating-point division and seldom match a
    // line exactly.
    return std::abs(snapToGrid(x, kCanvasWidth, horizontalCount(grid)) - x) <= kOnGridTolerance;
}

bool onHorizontalGridLine(const GridSettings& grid, double y) {
    return std::abs(snapToGrid(y, kCanvasHeight, verticalCount(grid)) - y) <= kOnGridTolerance;
}

namespace {

// Fills the first free of the two places; a further line is dropped.
void addX(Guides& g, double x) {
    if (!g.x1)
        g.x1 = x;
    else if (!g.x2)
        g.x2 = x;
}

void addY(Guides& g, double y) {
    if (!g.y1)
        g.y1 = y;
    else if (!g.y2)
        g.y2 = y;
}

}  // namespace

Guides moveGuides(const GridSettings& grid, const CanvasRect& rect) {
    Guides g;
    if (!grid.snap) return g;
    for (double x : {rect.left, rect.left + rect.width})
        if (onVerticalGridLine(grid, x)) addX(g, x);
    for (double y : {rect.top, rect.top + rect.height})
        if (onHorizontalGridLine(grid, y)) addY(g, y);
    return g;
}

// The chosen edge shows the line it will snap to, however far away. Edges not being dragged show a
// guide only if they already lie on a line.
Guides resizeGuides(const GridSettings& grid, const CanvasRect& rect, const ActiveEdges& edges) {
    Guides g;
    if (!grid.snap) return g;
    const double h = horizontalCount(grid);
    const double v = verticalCount(grid);
    const double right = rect.left + rect.width;
    const double bottom = rect.top + rect.height;
    // Given the same rectangle, edges and counts, this picks the same edge as snapResize, so the
    // guide matches the snap.
    switch (chooseResizeEdge(rect, kCanvasWidth, kCanvasHeight, h, edges, v)) {
        case Edge::Left: addX(g, snapToGrid(rect.left, kCanvasWidth, h)); break;
        case Edge::Right: addX(g, snapToGrid(right, kCanvasWidth, h)); break;
        case Edge::Top: addY(g, snapToGrid(rect.top, kCanvasHeight, v)); break;
        case Edge::Bottom: addY(g, snapToGrid(bottom, kCanvasHeight, v)); break;
        case Edge::None: break;
    }
    // Active edges are skipped: the chosen one has its guide already, and at a corner the other
    // follows the proportions instead of the grid.
    if (!edges.left && onVerticalGridLine(grid, rect.left)) addX(g, rect.left);
    if (!edges.right && onVerticalGridLine(grid, right)) addX(g, right);
    if (!edges.top && onHorizontalGridLine(grid, rect.top)) addY(g, rect.top);
    if (!edges.bottom && onHorizontalGridLine(grid, bottom)) addY(g, bottom);
    return g;
}

}  // namespace orvane::geometry
