/*
 * Checks the arithmetic behind pointer gestures on the canvas: which box a click selects, which
 * handle is under the pointer, and the rectangle or crop that a drag produces. The functions get
 * their whole input as arguments, so each table row stands alone. Many rows use the default box,
 * whose edges are at x 288 and 672 and y 162 and 378.
 */
#include "core/editor/CanvasGestures.h"
#include "tests/support/ExpectRect.h"

#include <gtest/gtest.h>

namespace orvane::canvas {
namespace {

using geometry::BoxPose;
using geometry::Corner;
using geometry::GridSettings;
using presets::CropSide;

// The default box: visible 288, 162, 384 x 216.
const CanvasRect kDefault{288, 162, 384, 216};

using orvane::testing::expectRect;

TEST(SelectionClick, RepeatedClicksStepThroughTheStackAndWrap) {
    // The field last is the key of the stack hit by the previous click. With hits 0 and 2 and the
    // same key "0,2", a selected 0 steps to 2, and a selected 2 wraps to 0. A different key, or no
    // selection, starts again at the first hit.
    struct Case {
        const char* name;
        std::vector<int> hits;
        std::optional<std::string> last;
        std::optional<int> selected;
        int want;
    } cases[] = {
        {"first click picks the lowest box, even over the selected one", {0, 2}, std::nullopt, 2, 0},
        {"same stack again steps up", {0, 2}, "0,2", 0, 2},
        {"past the top wraps", {0, 2}, "0,2", 2, 0},
        {"another stack starts at its lowest", {0, 2}, "0,1", 2, 0},
        {"same stack with nothing selected", {1, 3}, "1,3", std::nullopt, 1},
        {"three deep", {0, 1, 3}, "0,1,3", 1, 3},
    };
    for (const auto& c : cases) {
        const SelectionClick click = selectionClick(c.hits, c.last, c.selected);
        EXPECT_EQ(click.box, c.want) << c.name;
        EXPECT_EQ(click.key, hitKey(c.hits)) << c.name;
    }
    EXPECT_EQ(hitKey({0, 2}), "0,2");
}

TEST(Handles, SquaresOf13AndAZoneOf18AroundEachPoint) {
    // A square of 13 reaches 6.5 to each side of its point: x 294 is 6 away and inside, 295 is 7
    // away and outside. The zone is a circle whose radius of 18 is inclusive: an offset of 12.7
    // both ways is 17.96 away, and 13 both ways is 18.38.
    struct Case {
        const char* name;
        ScenePoint p;
        std::optional<Handle> handle;
        bool near;
    } cases[] = {
        {"on the corner", {288, 162}, Handle::TopLeft, true},
        {"inside the corner square", {294, 168}, Handle::TopLeft, true},
        {"just outside the square", {295, 162}, std::nullopt, true},
        {"18 away exactly", {306, 162}, std::nullopt, true},
        {"diagonal, 17.96 away", {300.7, 174.7}, std::nullopt, true},
        {"diagonal, 18.38 away", {301, 175}, std::nullopt, false},
        {"middle of the top side", {480, 160}, Handle::Top, true},
        {"middle of the right side", {672, 270}, Handle::Right, true},
        {"centre of the box", {480, 270}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handleAt(kDefault, c.p), c.handle) << c.name;
        EXPECT_EQ(nearHandlePoint(kDefault, c.p), c.near) << c.name;
    }
}

TEST(HitBoxes, EnabledBoxesUnderThePointStrokeIncluded) {
    // Boxes 0, 1 and 3 share a rectangle, so the first check leaves out 1 just for being disabled.
    // A point exactly on the corner counts as a hit, while 287.9 is just left of the edge and
    // misses.
    const std::array<CanvasRect, 4> rects{kDefault, kDefault, CanvasRect{0, 0, 100, 100}, kDefault};
    EXPECT_EQ(hitBoxes(rects, {true, false, true, true}, {288, 162}), (std::vector<int>{0, 3}));
    EXPECT_EQ(hitBoxes(rects, {true, true, true, true}, {50, 50}), (std::vector<int>{2}));
    EXPECT_TRUE(hitBoxes(rects, {true, true, true, true}, {287.9, 300}).empty());
}

TEST(ResizeRect, OppositeCornerStaysAndTheAspectIsKept) {
    // The size follows the pointer's movement since the press, measured along the diagonal. In the
    // third row the movement (216, -384) is at right angles to the diagonal (384, 216), as 216 *
    // 384 - 384 * 216 is 0, so nothing changes. In the last row the top right corner stays at x
    // 672 while the height stops at 1 and the width at 384 / 216.
    struct Case {
        const char* name;
        Corner corner;
        ScenePoint press, pointer;
        CanvasRect want;
    } cases[] = {
        {"bottom-right to half", Corner::BottomRight, {672, 378}, {480, 270}, {288, 162, 192, 108}},
        {"top-left to three quarters", Corner::TopLeft, {288, 162}, {384, 216}, {384, 216, 288, 162}},
        {"off the diagonal counts along it", Corner::BottomRight, {672, 378}, {672 + 216, 378 - 384},
         {288, 162, 384, 216}},
        {"grabbed off the exact corner: no jump", Corner::TopRight, {668, 166}, {668, 166},
         {288, 162, 384, 216}},
        {"past the anchor stops at one unit high", Corner::BottomLeft, {288, 378}, {700, 100},
         {672 - 384.0 / 216, 162, 384.0 / 216, 1}},
    };
    for (const auto& c : cases) expectRect(resizeRect(kDefault, c.corner, c.press, c.pointer), c.want, c.name);
}

TEST(DragRect, PointerLessOffsetSnappedWhileSnapIsOn) {
    GridSettings grid;
    // Object 289.5,163.5 381x213 pressed at its centre, pointer moved by 37, 20.
    expectRect(dragRect(grid, {517, 290}, 190.5, 106.5, 381, 213), {336, 189, 384, 216}, "snap on");
    // Without snap the object's corner is 517 - 190.5 = 326.5 and 290 - 106.5 = 183.5. The object
    // is 3 smaller than the box each way, so the box starts 1.5 earlier, at 325, 182. Snapping
    // moves that by 11 and 7 and keeps the size.
    grid.snap = false;
    expectRect(dragRect(grid, {517, 290}, 190.5, 106.5, 381, 213), {325, 182, 384, 216}, "snap off");
}

TEST(CropStep, TheDraggedEdgeFollowsThePointer) {
    const BoxPose plain{true, 1, 0, 0, 400, {}};
    BoxPose leftCropped = plain;
    leftCropped.crop.left = 100;
    // The crop lists top, right, bottom and left, in units where the whole width is 32000 and the
    // whole height 18000. An edge dragged from 288 to 360 cuts 72 of 384, which is 6000; the top
    // edge at 202.5 cuts 40.5 of 216, which is 3375. A guide is expected just where the edge
    // snapped, on the axis it moved along.
    struct Case {
        const char* name;
        BoxPose pose;
        CropSide side;
        ScenePoint p;
        bool snap;
        bool applies;
        geometry::BoxCrop crop;
        std::optional<double> guideX, guideY;
    } cases[] = {
        {"left, snapped to 360", plain, CropSide::Left, {331, 300}, true, true, {0, 0, 0, 6000}, 360, {}},
        {"left without snap", plain, CropSide::Left, {300, 300}, false, true, {0, 0, 0, 1000}, {}, {}},
        {"right, snapped to 600", plain, CropSide::Right, {590, 300}, true, true, {0, 6000, 0, 0}, 600, {}},
        {"top, snapped to 202.5", plain, CropSide::Top, {400, 200}, true, true, {3375, 0, 0, 0}, {}, 202.5},
        {"bottom past the top edge clamps to the range", plain, CropSide::Bottom, {400, 100}, false, true,
         {0, 0, 18000, 0}, {}, {}},
        {"outward past an uncropped left edge does nothing", plain, CropSide::Left, {280, 300}, true, false,
         {}, {}, {}},
        {"outward with a left crop of 100 brings it to 0", leftCropped, CropSide::Left, {280, 300}, false,
         true, {0, 0, 0, 0}, {}, {}},
    };
    for (const auto& c : cases) {
        GridSettings grid;
        grid.snap = c.snap;
        const CropStep step = cropStep(c.pose, c.side, c.p, grid);
        EXPECT_EQ(step.applies, c.applies) << c.name;
        // A step that does not apply has no crop or guides to compare, so the empty values in its
        // row go unused.
        if (!c.applies) continue;
        EXPECT_EQ(step.pose.crop, c.crop) << c.name;
        EXPECT_EQ(step.guideX, c.guideX) << c.name;
        EXPECT_EQ(step.guideY, c.guideY) << c.name;
        // Cropping must leave the stored size alone.
        EXPECT_EQ(step.pose.size, c.pose.size) << c.name;
    }
    // A stored size of 0 has no width to crop: the step stays finite.
    const CropStep empty = cropStep(BoxPose{true, 1, 0, 0, 0, {}}, CropSide::Left, {600, 300}, GridSettings{});
    // The crop ends at 32000, the whole width, where dividing by the zero width would give no
    // usable number.
    EXPECT_EQ(empty.pose.crop.left, 32000);
}

}  // namespace
}  // namespace orvane::canvas
