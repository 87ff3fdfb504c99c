/*
 * Checks how moved and resized rectangles snap to the grid, and which settings and guide lines go
 * with that. Everything rests on rounding an edge to the nearest multiple of the cell size; a move
 * then shifts the whole rectangle, while a resize picks a single edge and derives the rest from
 * it. Guides are worked out separately from the same settings. The expected values assume a 960 x
 * 540 canvas with 16 by 16 cells of 60 x 33.75 unless a case says otherwise.
 */
#include "core/geometry/Snapping.h"
#include "tests/support/ExpectRect.h"

#include <gtest/gtest.h>

namespace orvane::geometry {
namespace {

constexpr double W = kCanvasWidth;
constexpr double H = kCanvasHeight;

using orvane::testing::expectRect;

TEST(SnapToGrid, NearestLineWithHalvesUpward) {
    struct Case {
        const char* name;
        double v, D, n, want;
    } cases[] = {
        {"exact half goes up", 30, W, 16, 60},
        {"negative exact half goes up to zero", -30, W, 16, 0},
        {"just below half", 29.999, W, 16, 0},
        {"past the far edge", 1000, W, 16, 1020},
        {"16:9 rows", 50, H, 16, 33.75},
        {"fractional count of a square grid of 20", 24, H, 11.25, 48},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(snapToGrid(c.v, c.D, c.n), c.want) << c.name;
}

// A move keeps the size, so at most one edge per axis can decide the shift. With left 75 and right
// 175 the distances are 15 and 5, so the right edge wins and the whole rectangle moves by 5. The
// axes are handled independently.
TEST(SnapMove, EachAxisTakesTheNearerEdgeAndTiesGoToTheLeadingEdge) {
    struct Case {
        const char* name;
        CanvasRect in, want;
    } cases[] = {
        // Lines every 60 across and every 33.75 down.
        {"tie across: leading (left) edge", {70, 33.75, 100, 67.5}, {60, 33.75, 100, 67.5}},
        {"right edge nearer", {75, 33.75, 100, 67.5}, {80, 33.75, 100, 67.5}},
        {"tie down: leading (top) edge", {60, 43.75, 100, 47.5}, {60, 33.75, 100, 47.5}},
        {"bottom edge nearer", {60, 40, 100, 64}, {60, 37.25, 100, 64}},
        {"both axes at once", {13, 20, 30, 20}, {0, 13.75, 30, 20}},
        {"already on the grid stays", {120, 67.5, 240, 135}, {120, 67.5, 240, 135}},
    };
    for (const auto& c : cases) expectRect(snapMove(c.in, W, H, 16, 16), c.want, c.name);
}

// A later edge replaces an earlier one just when it is strictly nearer, which is what makes ties
// follow the fixed order. Distances are compared across both axes, and an inactive edge loses even
// when it sits exactly on a line.
TEST(ChooseResizeEdge, NearestActiveEdgeWithOrderLeftRightTopBottom) {
    struct Case {
        const char* name;
        CanvasRect rect;
        ActiveEdges edges;
        Edge want;
    } cases[] = {
        // right 477 is 3 from 480; bottom 200.5 is 2 from 202.5
        {"bottom nearer than right", {100, 50, 377, 150.5}, cornerEdges(Corner::BottomRight), Edge::Bottom},
        // right 478 and bottom 200.5 both 2 away
        {"tie: right before bottom", {100, 50, 378, 150.5}, cornerEdges(Corner::BottomRight), Edge::Right},
        // left 62 and top 35.75 both 2 away
        {"tie: left before top", {62, 35.75, 100, 100}, cornerEdges(Corner::TopLeft), Edge::Left},
        {"top strictly nearer", {62, 34.75, 100, 100}, cornerEdges(Corner::TopLeft), Edge::Top},
        {"inactive edges are ignored", {60, 40, 100, 100}, ActiveEdges{false, true, false, false}, Edge::Right},
        {"no active edge", {60, 40, 100, 100}, ActiveEdges{}, Edge::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseResizeEdge(c.rect, W, H, 16, c.edges, 16), c.want) << c.name;
}

// Snapping both edges of a corner would break the aspect, so one is snapped and the other
// dimension follows while the opposite corner stays fixed. Top-left with left 62: width grows to
// 302, height to 302 / 3, and top is counted back from the bottom at 140.
TEST(SnapResize, CornerSnapsOneEdgeAndKeepsTheAspect) {
    const double a = 377 / 150.5;
    const double b = 300 / 100.0;
    // In the narrow case left 95 snaps to 120, beyond the right edge at 99. The width is then held
    // at 1 and left stays on the line, so here the right edge does move.
    struct Case {
        const char* name;
        CanvasRect in;
        ActiveEdges edges;
        CanvasRect want;
    } cases[] = {
        {"bottom-right: bottom snaps, width from aspect, left and top stay",
         {100, 50, 377, 150.5}, cornerEdges(Corner::BottomRight), {100, 50, 152.5 * a, 152.5}},
        {"top-left: left snaps, bottom and right stay",
         {62, 40, 300, 100}, cornerEdges(Corner::TopLeft), {60, 140 - 302 / b, 302, 302 / b}},
        {"top-left: top snaps, right stays",
         {70, 34.75, 300, 100}, cornerEdges(Corner::TopLeft),
         {370 - 101 * b, 33.75, 101 * b, 101}},
        {"bottom-left: left snaps, top stays",
         {62, 40, 300, 100}, cornerEdges(Corner::BottomLeft), {60, 40, 302, 302 / b}},
        {"one side only: no aspect kept", {60, 40, 100, 100}, ActiveEdges{false, true, false, false},
         {60, 40, 120, 100}},
        {"width never below one", {95, 40, 4, 10}, ActiveEdges{true, false, false, false},
         {120, 40, 1, 10}},
        {"no active edge: unchanged", {61, 41, 99, 98}, ActiveEdges{}, {61, 41, 99, 98}},
    };
    for (const auto& c : cases) {
        const CanvasRect got = snapResize(c.in, W, H, 16, c.edges, 16);
        expectRect(got, c.want, c.name);
    }
}

// The with... helpers return a changed copy, so the result has to be assigned. They write to the
// count of the grid in use, which is why switching back brings 10 again.
TEST(GridSettings, CountsCellsAndSliderFollowTheGridInUse) {
    GridSettings grid;
    EXPECT_EQ(shownCount(grid), 16);
    EXPECT_DOUBLE_EQ(cellWidth(grid), 60);
    EXPECT_DOUBLE_EQ(cellHeight(grid), 33.75);
    EXPECT_EQ(subdivisionsRange(grid).minimum, 6);
    EXPECT_EQ(subdivisionsRange(grid).step, 1);

    grid = withShownCount(grid, 10);
    EXPECT_EQ(grid.widescreenGridSubdivisions, 10);
    grid = withSquareGrid(grid, true);
    EXPECT_EQ(shownCount(grid), 16) << "each grid keeps its own count";
    EXPECT_EQ(subdivisionsRange(grid).minimum, 16);
    EXPECT_EQ(subdivisionsRange(grid).step, 16);
    // Columns in steps of 16 give whole rows of 9, 18, 27 and 36, so the integer division here
    // loses nothing and the cells come out square.
    for (int n : {16, 32, 48, 64}) {
        grid = withShownCount(grid, n);
        EXPECT_DOUBLE_EQ(verticalCount(grid), n * 9 / 16) << n;
        EXPECT_DOUBLE_EQ(cellWidth(grid), cellHeight(grid)) << "square cells at " << n;
    }
    EXPECT_EQ(grid.widescreenGridSubdivisions, 10) << "the slider left the other grid alone";
    grid = withSquareGrid(grid, false);
    EXPECT_EQ(shownCount(grid), 10);
}

// Sixteen cells have 15 inner lines, from 60 to 900 across. ASSERT is used for the counts because
// front() and back() need a non-empty vector.
TEST(GridSettings, LinesExcludeTheCanvasEdges) {
    GridSettings grid;
    const auto xs = verticalGridLines(grid);
    const auto ys = horizontalGridLines(grid);
    ASSERT_EQ(xs.size(), 15u);
    ASSERT_EQ(ys.size(), 15u);
    EXPECT_DOUBLE_EQ(xs.front(), 60);
    EXPECT_DOUBLE_EQ(ys.back(), 506.25);

    grid.squareGrid = true;
    // Set directly, since the slider's steps of 16 never reach 20. Rows are 48 high and the lines
    // run from 48 to 480; the start of the partial row, 528, is left out.
    grid.squareGridSubdivisions = 20;  // 11.25 rows: the last partial row has no line
    const auto squareYs = horizontalGridLines(grid);
    ASSERT_EQ(squareYs.size(), 10u);
    EXPECT_DOUBLE_EQ(squareYs.back(), 480);
}

// A guide needs its edge to lie on a line already: the bottom is at 83.75, between 67.5 and
// 101.25, so y2 stays empty. With snap off the same rectangle gives no guides at all.
TEST(Guides, MoveShowsEdgesOnLinesAndNothingWithSnapOff) {
    GridSettings grid;
    const CanvasRect onGrid{60, 33.75, 120, 50};  // left, right and top on lines; bottom not
    Guides g = moveGuides(grid, onGrid);
    EXPECT_EQ(g.x1, 60.0);
    EXPECT_EQ(g.x2, 180.0);
    EXPECT_EQ(g.y1, 33.75);
    EXPECT_FALSE(g.y2.has_value());

    grid.snap = false;
    EXPECT_EQ(moveGuides(grid, onGrid), Guides{});
}

// The rectangle is passed in before snapping. Right 437 is 17 from 420 and bottom is 2 from its
// line, so bottom is chosen and right gets no guide.
TEST(Guides, ResizeShowsTheChosenSnapAndTheFixedEdgesOnLines) {
    GridSettings grid;
    // bottom-right: bottom 200.5 will snap to 202.5; the fixed left (60) is on a line,
    // the fixed top (50) is not.
    const Guides g = resizeGuides(grid, {60, 50, 377, 150.5}, cornerEdges(Corner::BottomRight));
    EXPECT_EQ(g.x1, 60.0);
    EXPECT_FALSE(g.x2.has_value());
    // During a resize y1 carries the line that the chosen edge will snap to, here for the bottom,
    // while for a move it held the top.
    EXPECT_DOUBLE_EQ(*g.y1, 202.5);
    EXPECT_FALSE(g.y2.has_value());
}

}  // namespace
}  // namespace orvane::geometry
