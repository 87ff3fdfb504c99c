/*
 * Drives the crop edits through an EditorModel and checks the pose, the aspect terms and the lock
 * together. A typed side, a dragged handle or an aspect shortcut changes the selected box; a
 * locked box then has its other axis refitted, while an unlocked one has its terms recomputed from
 * the visible part. Without a selection the edits leave no trace. The last two tests cover the
 * pure helpers behind the resolution text and the crop frame.
 */
#include "core/editor/CropEdits.h"

#include <gtest/gtest.h>

namespace orvane::presets {
namespace {

using geometry::BoxCrop;
using geometry::BoxPose;

// An editor with box 1 selected: enabled, uncropped, size 400 at 0, 0.
struct Editor {
    // The pose is written before the box is selected, and the model is not told of the change by a
    // commit, so the undo depth still starts at 0.
    Editor() {
        model.editableState().poses[0] = BoxPose{true, 1, 0, 0, 400, {}};
        model.selectBox(0);
    }
    const BoxPose& pose() const { return model.state().poses[0]; }
    bool locked() const { return model.state().cropAspectLinked[0]; }
    CropAspectTerms terms() const { return {model.state().cropAspectWidths[0], model.state().cropAspectHeights[0]}; }
    EditorModel model;
};

// At size 400 the box is 384 x 216 on the 960 x 540 canvas. A 4:3 shape keeps 24000 of the 32000
// units, which is 288 canvas units wide at the full height.
TEST(CropEdits, AspectShortcutsLockAndSplitTheHorizontalCrop) {
    Editor e;
    setCropAspect(e.model, 4, 3);
    EXPECT_TRUE(e.locked());
    EXPECT_EQ(e.pose().crop, (BoxCrop{0, 4000, 0, 4000}));
    const geometry::CanvasRect visible = geometry::visibleBoxRect(0, 0, 400, e.pose().crop, 960, 540);
    EXPECT_DOUBLE_EQ(visible.width, 288);
    EXPECT_DOUBLE_EQ(visible.height, 216);
    setCropAspect(e.model, 1, 1);
    EXPECT_EQ(e.pose().crop, (BoxCrop{0, 7000, 0, 7000}));
    setCropAspect(e.model, 16, 9);
    // Each shortcut fits from the full source, so going back to 16:9 removes the crop that 1:1 had
    // added.
    EXPECT_EQ(e.pose().crop, BoxCrop{});
    EXPECT_EQ(e.model.history().undoDepth(), 3u) << "one step per shortcut";
}

TEST(CropEdits, TypingACropSideOfALockedBoxRefitsTheOtherAxis) {
    Editor e;
    setCropAspect(e.model, 16, 9);
    setCropSide(e.model, CropSide::Top, 4500);
    EXPECT_EQ(e.pose().crop, (BoxCrop{4500, 4000, 0, 4000})) << "visible 288 x 162";
    EXPECT_EQ(e.pose().size, 400) << "the value fields do not resize the box";
}

// The handle at 0.25 crops 8000 units, and the lock adds 2250 above and below, leaving three
// quarters of each axis. The box grows from 400 to 400 / 0.75, stored as 533, so the visible part
// is still about 384 x 216. It also moves left by 213 position units, because the crop on one side
// would otherwise shift the visible part to the right.
TEST(CropEdits, LockedHandleDragKeepsTheVisiblePartInPlace) {
    Editor e;
    setCropAspect(e.model, 16, 9);
    cropFrameHandleStep(e.model, CropSide::Left, 0.25);
    EXPECT_EQ(e.pose().crop, (BoxCrop{2250, 0, 2250, 8000}));
    EXPECT_EQ(e.pose().size, 533);
    EXPECT_EQ(e.pose().x, -213);
    EXPECT_EQ(e.pose().y, 0);
    const geometry::CanvasRect visible = geometry::visibleBoxRect(-213, 0, 533, e.pose().crop, 960, 540);
    // Size and position are stored as whole numbers, so the visible rectangle is matched to half a
    // canvas unit: 533 gives a width of 383.76, not 384.
    EXPECT_NEAR(visible.left, 288, 0.5);
    EXPECT_NEAR(visible.top, 162, 0.5);
    EXPECT_NEAR(visible.width, 384, 0.5);
    EXPECT_NEAR(visible.height, 216, 0.5);
}

TEST(CropEdits, UnlockedCropsLetTheTermsFollowTheVisiblePart) {
    Editor e;
    setCropSide(e.model, CropSide::Left, 8000);
    EXPECT_FALSE(e.locked());
    EXPECT_EQ(e.terms(), (CropAspectTerms{12, 9}));
    EXPECT_EQ(e.pose().crop, (BoxCrop{0, 0, 0, 8000}));

    // A handle drag of an unlocked box changes only its side and the terms.
    cropFrameHandleStep(e.model, CropSide::Right, 0.75);
    EXPECT_EQ(e.pose().crop, (BoxCrop{0, 8000, 0, 8000}));
    EXPECT_EQ(e.pose().size, 400);
    EXPECT_EQ(e.pose().x, 0);
    EXPECT_EQ(e.terms(), (CropAspectTerms{8, 9}));
}

TEST(CropEdits, TypingATermLocksAtOnceAndATinyTermActsAsAHundredth) {
    Editor e;
    setCropAspectWidth(e.model, 4);
    EXPECT_TRUE(e.locked());
    EXPECT_EQ(e.terms(), (CropAspectTerms{4, 9}));
    setCropAspectHeight(e.model, 0);
    // The stored 0 is replaced by 0.01 when the ratio is taken, so the division has a nonzero
    // divisor.
    EXPECT_EQ(*lockedCropRatio(e.model.state(), 0), 4 / 0.01);
    EXPECT_EQ(e.model.state().cropAspectHeights[0], 0) << "the term is kept as typed";
}

TEST(CropEdits, TheLinkToggleKeepsTheCropAndUnlockingShowsThePresentRatio) {
    Editor e;
    setCropSide(e.model, CropSide::Left, 8000);
    toggleCropAspectLock(e.model);
    EXPECT_TRUE(e.locked());
    EXPECT_EQ(e.pose().crop, (BoxCrop{0, 0, 0, 8000})) << "locking through the toggle does not crop";
    // 32:18 is the same ratio as 16:9 in other terms; unlocking then recomputes the terms from the
    // visible part, so 16 and 9 come back instead of the typed pair.
    setCropAspect(e.model, 32, 18);
    toggleCropAspectLock(e.model);
    EXPECT_FALSE(e.locked());
    EXPECT_EQ(e.terms(), (CropAspectTerms{16, 9}));
}

// Sliding trades crop between opposite sides and keeps their sum, 8000 here. The window stops when
// the side it moves toward has no crop left, so the vertical part of a drag does nothing while top
// and bottom are 0.
TEST(CropEdits, TheCropBoxSlidesTheWindowAndStopsAtTheSourcesEdges) {
    Editor e;
    setCropSide(e.model, CropSide::Left, 8000);
    const CropBoxDrag drag(e.model);
    drag.moveTo(e.model, -0.125, 0);  // 4000 units left
    EXPECT_EQ(e.pose().crop, (BoxCrop{0, 4000, 0, 4000}));
    // The crop window moves 4000 of 32000 units left, 48 canvas units at this size. The box moves
    // right by the same distance, which is 160 position units.
    EXPECT_EQ(e.pose().x, 160) << "the visible part stays where it was";
    drag.moveTo(e.model, 0.5, 0.3);  // toward sides whose crop is 0
    EXPECT_EQ(e.pose().crop, (BoxCrop{0, 0, 0, 8000}));
    EXPECT_EQ(e.pose().y, 0);
    drag.moveTo(e.model, -1, 0);
    EXPECT_EQ(e.pose().crop, (BoxCrop{0, 8000, 0, 0}));
}

TEST(CropEdits, NothingHappensWithoutASelection) {
    EditorModel model;
    setCropAspect(model, 4, 3);
    cropFrameHandleStep(model, CropSide::Left, 0.5);
    toggleCropAspectLock(model);
    EXPECT_EQ(model.history().undoDepth(), 0u);
    EXPECT_EQ(model.state(), EditorState{});
}

// A left crop of 8000 takes a quarter off the frame width, so 3840 becomes 2880. Negative crops
// count as 0, and a frame cropped away completely still reads 1 x 1.
TEST(CropEdits, ResolutionTextIsTheCroppedPartOfAFullFrame) {
    const struct {
        BoxCrop crop;
        int w, h;
        const char* text;
    } cases[] = {
        {{}, 3840, 2160, "3840 x 2160"},
        {{}, 1920, 1080, "1920 x 1080"},
        {{0, 0, 0, 8000}, 3840, 2160, "2880 x 2160"},
        {{0, 0, 0, 8000}, 1920, 1080, "1440 x 1080"},
        {{18000, 32000, 18000, 32000}, 1920, 1080, "1 x 1"},
        {{-5, -5, 0, 0}, 1920, 1080, "1920 x 1080"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolutionText(c.crop, c.w, c.h), c.text) << c.text;
}

// The results are percentages of the frame. A left crop of 8000 puts the edge at 25, and the
// handle sits midway between 25 and 100, at 62.5. A crop beyond the frame stops at 100.
TEST(CropEdits, CropFrameLayoutCentresHandlesOnTheVisibleEdges) {
    const CropFrameLayout l = cropFrameLayout({4500, 0, 0, 8000});
    EXPECT_DOUBLE_EQ(l.left, 25);
    EXPECT_DOUBLE_EQ(l.top, 25);
    EXPECT_DOUBLE_EQ(l.horizontalHandleAt, 62.5);
    EXPECT_DOUBLE_EQ(l.verticalHandleAt, 62.5);
    const CropFrameLayout over = cropFrameLayout({0, 40000, 0, 40000});
    EXPECT_DOUBLE_EQ(over.left, 100);
    EXPECT_DOUBLE_EQ(over.horizontalHandleAt, 100);
}

}  // namespace
}  // namespace orvane::presets
