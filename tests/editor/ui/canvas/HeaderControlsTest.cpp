/*
 * Drives the canvas header's undo, redo and grid widgets against a real EditorModel and checks
 * that both sides stay in step. Each test builds a model first and hands it to the widgets, so a
 * change made through the model must reach the widgets without the test telling them. Input also
 * runs the other way, through simulated clicks, key presses and slider moves that the test then
 * reads back from the model. The last test puts a CanvasView on the same model, so that a header
 * widget can act on a drag in progress.
 */
#include "editor/ui/canvas/CanvasView.h"
#include "editor/ui/canvas/GridControls.h"
#include "editor/ui/canvas/HistoryButtons.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace orvane::canvas {
namespace {

// Builds a record with four boxes at their initial poses, then copies the given keys to its top
// level. An empty argument adds nothing, so the loaded preset carries no grid settings of its own.
presets::Json presetWithGrid(presets::Json grid) {
    presets::Json boxes = presets::Json::array();
    for (int i = 0; i < 4; ++i) boxes.push_back(presets::storedBox(i, geometry::initialBoxPose(i)));
    presets::Json preset{{"id", "p"}, {"name", "P"}, {"superSource", {{"id", 0}, {"boxes", boxes}}}};
    for (const auto& [k, v] : grid.items()) preset[k] = v;
    return preset;
}

// Makes one complete edit of box 0. The selection comes first because the working pose is that of
// the selected box, and the commit is what can add a history step.
void moveBox(presets::EditorModel& model, int x) {
    model.selectBox(0);
    model.editableWorkingPose().x = x;
    model.commitWorkingPose();
}

TEST(HistoryButtons, EnabledWhileTheirStackHoldsAStep) {
    presets::EditorModel model;
    HistoryButtons buttons(model);
    QToolButton* undo = buttons.undoButton();
    QToolButton* redo = buttons.redoButton();
    EXPECT_EQ(buttons.accessibleName(), "Canvas actions");
    EXPECT_EQ(undo->accessibleName(), "Undo");
    EXPECT_EQ(undo->toolTip(), "Undo");
    EXPECT_EQ(redo->accessibleName(), "Redo");
    EXPECT_EQ(redo->toolTip(), "Redo");
    EXPECT_EQ(undo->width(), 28);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    model.setSnap(false);
    model.setSquareGrid(true);
    model.selectBox(2);
    model.clearSelection();
    EXPECT_FALSE(undo->isEnabled()) << "grid and selection are not edits";

    // Two commits leave two undo steps. One undo goes back from 200 to 100 and leaves a step on
    // each side, so both buttons must be enabled.
    moveBox(model, 100);
    moveBox(model, 200);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(model.state().poses[0].x, 100);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    // One undo step is left here. The commit of 300 makes it two, and repeating 300 must leave the
    // depth at two.
    moveBox(model, 300);
    EXPECT_FALSE(redo->isEnabled()) << "a new edit drops the redo steps";
    moveBox(model, 300);
    EXPECT_EQ(model.history().undoDepth(), 2u) << "an edit back to the same state records nothing";

    // Two undo steps exist at this point, so the disabled buttons show that loading a preset
    // clears the history.
    ASSERT_TRUE(model.loadPresetRecord(presetWithGrid({})));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

TEST(GridControls, FollowTheGridInUse) {
    presets::EditorModel model;
    GridControls controls(model);
    QSlider* slider = controls.subdivisionsSlider();
    EXPECT_EQ(controls.accessibleName(), "Canvas grid");
    EXPECT_EQ(controls.squareButton()->text(), "1:1");
    EXPECT_EQ(controls.squareButton()->accessibleName(), "Square grid");
    EXPECT_EQ(controls.squareButton()->toolTip(), "Square grid");
    EXPECT_EQ(controls.widescreenButton()->text(), "16:9");
    EXPECT_EQ(controls.widescreenButton()->accessibleName(), "16:9 grid");
    EXPECT_EQ(controls.widescreenButton()->toolTip(), "16:9 grid");
    EXPECT_EQ(controls.squareButton()->parentWidget()->accessibleName(), "Grid aspect");
    EXPECT_EQ(slider->accessibleName(), "Grid subdivisions");
    EXPECT_EQ(controls.snapBox()->text(), "Snap");
    EXPECT_TRUE(controls.snapBox()->isChecked());
    EXPECT_TRUE(controls.widescreenButton()->isChecked());
    EXPECT_EQ(slider->minimum(), 6);
    EXPECT_EQ(slider->maximum(), 64);
    EXPECT_EQ(controls.countLabel()->text(), "16");

    // The 16:9 grid is in use, so the slider writes that grid's count. The 10 is looked for again
    // after a trip to the square grid.
    slider->setValue(10);
    EXPECT_EQ(model.grid().widescreenGridSubdivisions, 10);
    EXPECT_EQ(controls.countLabel()->text(), "10");

    QTest::mouseClick(controls.squareButton(), Qt::LeftButton);
    EXPECT_TRUE(model.grid().squareGrid);
    EXPECT_EQ(controls.countLabel()->text(), "16");
    EXPECT_EQ(slider->minimum(), 16);
    EXPECT_EQ(slider->singleStep(), 16);
    // 30 is between the allowed 16 and 32 and lands on 32. The slider must then be moved to the
    // accepted value, or its handle would disagree with the model.
    slider->setValue(30);
    EXPECT_EQ(model.grid().squareGridSubdivisions, 32) << "the square grid moves in steps of 16";
    EXPECT_EQ(slider->value(), 32);

    QTest::mouseClick(controls.squareButton(), Qt::LeftButton);
    EXPECT_TRUE(controls.squareButton()->isChecked()) << "pressing the grid in use does nothing";
    EXPECT_TRUE(model.grid().squareGrid);

    QTest::mouseClick(controls.widescreenButton(), Qt::LeftButton);
    EXPECT_EQ(controls.countLabel()->text(), "10") << "each grid kept its own count";
    EXPECT_FALSE(model.canUndo());
    EXPECT_FALSE(model.editorModified());

    // A stored 4 is below the 16:9 grid's minimum of 6, so it is raised to 6 in both the label and
    // the slider.
    ASSERT_TRUE(model.loadPresetRecord(presetWithGrid({{"gridSubdivisions", 4}})));
    EXPECT_EQ(controls.countLabel()->text(), "6");
    EXPECT_EQ(slider->value(), 6);
}

TEST(GridControls, TurningSnapOffHidesTheGuidesAtOnce) {
    presets::EditorModel model;
    GridControls controls(model);
    CanvasView view(model);
    view.resize(960, 540);
    view.show();
    model.selectBox(0);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(480, 270));
    QTest::mouseMove(view.viewport(), QPoint(530, 300));
    // Guides have to be showing first, or the later checks for empty guides would pass without
    // proving anything.
    ASSERT_NE(view.controller().frame().guides, geometry::Guides{});
    // From the keyboard: the pointer is still held down on the canvas.
    controls.snapBox()->setFocus();
    QTest::keyClick(controls.snapBox(), Qt::Key_Space);
    EXPECT_FALSE(model.grid().snap);
    // No pointer event comes between the key press and this check, so the guides must be cleared
    // by the model's change and not by the next drag step.
    EXPECT_EQ(view.controller().frame().guides, geometry::Guides{});
    QTest::mouseMove(view.viewport(), QPoint(540, 310));
    EXPECT_EQ(view.controller().frame().guides, geometry::Guides{}) << "no guides while Snap is off";
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(540, 310));
    EXPECT_EQ(model.state().poses[0].x, 200) << "moved by 60 units, unsnapped";
}

}  // namespace
}  // namespace orvane::canvas
