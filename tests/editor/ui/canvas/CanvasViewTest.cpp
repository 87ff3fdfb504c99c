/*
 * Sends mouse and key events to a real canvas widget and checks the results in the editor's model,
 * in the controller's frame and in the drawn scene. Each test builds its own window and first
 * loads four poses, which leaves a fresh history, so undo depths count only what the test does.
 * The gesture helpers take scene coordinates and convert them to viewport pixels; finished
 * gestures then show up as poses, selection and undo steps in the model. What is drawn is read
 * back from the frame's rectangles and guides, from the scene's items or from a grabbed image.
 */
#include "editor/ui/canvas/CanvasView.h"

#include "editor/ui/KeyHandler.h"
#include "editor/ui/canvas/CanvasStyle.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::canvas {
namespace {

using geometry::BoxPose;

// A window holding the canvas at 960 x 540 widget pixels (one scene unit each) unless
// told otherwise, with the window-wide key handler.
struct Canvas {
    // The members are all made before this body runs, so the view exists and only has to go into
    // the layout. The zero margins let it fill the window, which the pixel positions in the tests
    // depend on.
    explicit Canvas(QSize size = {960, 540}) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QWidget* viewport() { return view->viewport(); }
    // The view converts for its current size. At 960 x 540 both systems agree, so 480,270 is the
    // same point in each.
    QPoint at(double x, double y) { return view->fromScene({x, y}); }
    void press(double x, double y) { QTest::mousePress(viewport(), Qt::LeftButton, {}, at(x, y)); }
    void moveTo(double x, double y) { QTest::mouseMove(viewport(), at(x, y)); }
    void release(double x, double y) { QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(x, y)); }
    void click(double x, double y) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(x, y)); }
    // Releases at the last point visited, so the release adds no movement of its own. An empty
    // path releases where it pressed.
    void drag(double x0, double y0, std::initializer_list<std::pair<double, double>> path) {
        press(x0, y0);
        double x = x0, y = y0;
        for (const auto& [px, py] : path) {
            moveTo(px, py);
            x = px;
            y = py;
        }
        release(x, y);
    }
    const BoxPose& pose(int i) { return model.state().poses[i]; }

    // Members go in reverse order: the key handler, then the window, which as Qt parent deletes
    // the view, and the model last. The view and the handler's callbacks use the model, so it has
    // to stay above them.
    presets::EditorModel model;
    QWidget window;
    CanvasView* view = new CanvasView(model, &window);
    ui::KeyHandler keys{&window,
                        {[this] { return model.hasSelection(); }, [this] { model.undo(); },
                         [this] { model.redo(); }, [this](int dx, int dy) { model.nudgeSelectedBox(dx, dy); }},
                        nullptr};
};

BoxPose enabledAt(int source, int x, int y, int size = 400) { return BoxPose{true, source, x, y, size, {}}; }

// Loads the poses the way a preset load does: fresh history, nothing modified.
void load(Canvas& c, std::array<BoxPose, 4> poses) {
    presets::Json boxes = presets::Json::array();
    for (int i = 0; i < 4; ++i) boxes.push_back(presets::storedBox(i, poses[i]));
    const presets::Json ss{{"id", 0}, {"boxes", boxes}};
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(c.model.applyPresetContent(&ss, nullptr));
}

TEST(CanvasView, SceneIsStretchedOverTheWidget) {
    // Half the scene's size in each direction, so the click at pixel 430,50 is scene point
    // 860,100, inside box 2. Taken as scene units without scaling, 430,50 would meet no box.
    Canvas c({480, 270});
    load(c, {enabledAt(1, 0, 0), enabledAt(2, 1200, 600, 200), BoxPose{}, BoxPose{}});
    c.model.clearSelection();
    // Box 2's visible part spans 744,36 to 936,144 in scene units.
    QTest::mouseClick(c.viewport(), Qt::LeftButton, {}, QPoint(430, 50));
    EXPECT_EQ(c.model.selectedBox(), 1);
    EXPECT_EQ(c.view->toScene(QPointF(480, 270)), QPointF(960, 540));
}

TEST(CanvasView, PressOnAnUnselectedBoxSelectsOnReleaseAndMovesNothing) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), enabledAt(2, 1200, 600, 200), BoxPose{}, BoxPose{}});
    ASSERT_EQ(c.model.selectedBox(), 0);
    const BoxPose before = c.pose(1);
    // The press is inside box 2, but 700,300 lies over neither box, as box 1 ends at 672. The
    // selection therefore comes from where the button went down.
    c.drag(860, 100, {{840, 120}, {700, 300}});
    EXPECT_EQ(c.pose(1), before);
    EXPECT_EQ(c.model.selectedBox(), 1);
    EXPECT_FALSE(c.model.canUndo());
}

TEST(CanvasView, ClicksOnAStackCycleThroughItsBoxes) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), enabledAt(2, 1200, 600, 200), enabledAt(3, 100, 0), BoxPose{}});
    // Box 3 starts out selected, so the first click has to move on to box 1 and the next ones
    // alternate between the two.
    c.model.selectBox(2);
    std::vector<int> picked;
    for (int k = 0; k < 3; ++k) {
        c.click(500, 270);  // covered by boxes 1 and 3
        picked.push_back(*c.model.selectedBox());
    }
    EXPECT_EQ(picked, (std::vector<int>{0, 2, 0}));
    EXPECT_FALSE(c.model.canUndo());
}

TEST(CanvasView, PressNearAHandlePointNeverMovesTheBox) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    // Inside the box, outside the 13-unit handle, 14 units from the top-left corner.
    c.drag(298, 172, {{320, 190}, {400, 250}});
    EXPECT_EQ(c.pose(0), enabledAt(1, 0, 0));
    EXPECT_FALSE(c.model.canUndo());
    EXPECT_EQ(c.model.selectedBox(), 0);
}

TEST(CanvasView, DragCommitsOnceSnappedInSwitcherUnits) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    c.press(480, 270);
    c.moveTo(482, 271);  // under the 4-unit threshold: nothing yet
    // 289.5 is the visible left edge at 288 plus the 1.5 units by which the item sits inside its
    // stroke.
    EXPECT_EQ(c.view->controller().frame().boxes[0].rect.left, 289.5);
    c.moveTo(500, 280);
    // The pointer has gone 37 right and 20 down, which puts the right edge at 709 and the bottom
    // at 398. The grid lines are 60 and 33.75 units apart, and the nearest ones are 720 and 405,
    // so the box shifts by 48 and 27 in all. At 0.3 scene units per switcher unit that is x = 160
    // and y = -90.
    c.moveTo(517, 290);
    EXPECT_EQ(c.pose(0), enabledAt(1, 0, 0)) << "the pose waits for the release";
    const geometry::Guides& guides = c.view->controller().frame().guides;
    EXPECT_EQ(guides.x1, 720.0) << "only the right edge lies on a line";
    EXPECT_FALSE(guides.x2);
    EXPECT_EQ(guides.y1, 405.0) << "only the bottom edge lies on a line";
    EXPECT_FALSE(guides.y2);
    c.release(517, 290);
    EXPECT_EQ(c.pose(0), enabledAt(1, 160, -90));
    EXPECT_EQ(c.model.history().undoDepth(), 1u);
    EXPECT_EQ(c.view->controller().frame().guides, geometry::Guides{}) << "guides hide on release";
    EXPECT_TRUE(c.model.editorModified());
}

TEST(CanvasView, AMoveWithNoButtonHeldEndsADragWhoseReleaseWasLost) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    c.press(480, 270);
    c.moveTo(500, 280);
    c.moveTo(517, 290);
    // The release went to another window: the next move arrives with no button down.
    QMouseEvent lost(QEvent::MouseMove, c.at(517, 290), c.viewport()->mapToGlobal(c.at(517, 290)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // The event says that no button is held, which is the only sign of the lost release. The drag
    // must then commit as a release would.
    QApplication::sendEvent(c.viewport(), &lost);
    EXPECT_EQ(c.pose(0), enabledAt(1, 160, -90)) << "the drag ends where the pointer was";
    EXPECT_FALSE(c.view->controller().gestureInProgress());
    QMouseEvent later(QEvent::MouseMove, c.at(700, 400), c.viewport()->mapToGlobal(c.at(700, 400)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c.viewport(), &later);
    EXPECT_EQ(c.pose(0), enabledAt(1, 160, -90)) << "the box no longer follows the pointer";
    EXPECT_EQ(c.model.history().undoDepth(), 1u);
}

TEST(CanvasView, CornerResizeWithoutSnapCommitsTheSmallestSize) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    c.model.setSnap(false);
    // The pointer ends 30 units from the fixed corner at 288,162, which would be a size of about
    // 31. The size stops at 70, and 0.07 * 960 is the 67.2 checked below.
    c.drag(672, 378, {{600, 330}, {318, 179}});  // visible width about 30
    EXPECT_EQ(c.pose(0).size, 70);
    EXPECT_EQ(c.model.history().undoDepth(), 1u);
    const CanvasRect drawn = geometry::strokeOutset(c.view->controller().frame().boxes[0].rect);
    EXPECT_NEAR(drawn.width, 67.2, 1e-9) << "redrawn larger than where the pointer left it";
    EXPECT_EQ(c.model.selectedBox(), 0);
}

TEST(CanvasView, CornerResizeWithSnapPutsOneEdgeOnTheGrid) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    // Released at 640 x 360: the bottom (11.25 from 371.25) is nearer a line than the right.
    c.drag(672, 378, {{650, 365}, {640, 360}});
    // With the bottom on 371.25 the height is 209.25 and, at 16:9, the width 372. That is size
    // 387.5, stored as 388. Rounding to whole switcher units can shift the fixed corner slightly,
    // hence the tolerance of half a unit.
    const CanvasRect drawn = geometry::strokeOutset(c.view->controller().frame().boxes[0].rect);
    EXPECT_NEAR(drawn.left, 288, 0.5) << "the opposite corner stays";
    EXPECT_NEAR(drawn.top, 162, 0.5);
    EXPECT_NEAR(drawn.width / drawn.height, 16.0 / 9, 1e-9);
    EXPECT_EQ(c.pose(0).size, 388);  // bottom on 371.25: 372 wide
}

TEST(CanvasView, EveryCropHandleMoveIsAStepAndUndoWalksItBack) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    c.model.setSnap(false);
    c.press(288, 270);  // the left handle
    std::vector<int> crops;
    // The crop counts from the press at 288, and the full width of 384 units stands for 32000. At
    // 300 that is 12 / 384 * 32000 = 1000, and at 310 it is 1833.3, stored as 1833.
    for (int x : {295, 300, 310, 320, 330, 340}) {
        c.moveTo(x, 270);
        crops.push_back(c.pose(0).crop.left);
    }
    c.release(340, 270);
    EXPECT_EQ(crops, (std::vector<int>{0, 1000, 1833, 2667, 3500, 4333})) << "the first move only arms the crop";
    // Six moves, less the one that arms the crop; the release adds no step.
    EXPECT_EQ(c.model.history().undoDepth(), 5u);
    EXPECT_EQ(c.pose(0).x, 0) << "a crop never moves the box";
    EXPECT_EQ(c.model.selectedBox(), 0);
    // crops[5] is the current value, so the first undo has to give crops[4]. After crops[1] one
    // more undo reaches the uncropped box.
    for (int k = 4; k >= 1; --k) {
        c.model.undo();
        EXPECT_EQ(c.pose(0).crop.left, crops[k]);
    }
    c.model.undo();
    EXPECT_EQ(c.pose(0).crop.left, 0);
    EXPECT_FALSE(c.model.canUndo());
}

TEST(CanvasView, DraggingAnUncroppedSideOutwardChangesNothing) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    // Pulling outward would mean a negative crop. It stays at 0, and a gesture that changes
    // nothing leaves no undo step.
    c.drag(288, 270, {{280, 270}, {250, 270}});
    EXPECT_EQ(c.pose(0).crop, geometry::BoxCrop{});
    EXPECT_FALSE(c.model.canUndo());
}

TEST(CanvasView, ArrowKeysMoveOneCellWithSnapAndOneUnitWithout) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    c.view->setFocus();
    // Snapping moves the left edge from 288 to the line at 300, and the key adds a cell of 60: 72
    // / 0.3 = 240. The top goes from 162 to 168.75, which is 22.5 units down, stored as -22.
    QTest::keyClick(c.view, Qt::Key_Right);
    EXPECT_EQ(c.pose(0), enabledAt(1, 240, -22)) << "snapped on both axes, then one cell right";
    c.model.setSnap(false);
    // One scene unit is 3.33 switcher units, so 240 becomes 236.67, stored as 237.
    QTest::keyClick(c.view, Qt::Key_Left);
    EXPECT_EQ(c.pose(0), enabledAt(1, 237, -22));
    EXPECT_EQ(c.view->controller().frame().guides, geometry::Guides{});
    QTest::keyClick(c.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(c.pose(0), enabledAt(1, 240, -22));
}

TEST(CanvasView, ADisabledBoxCannotBeHitButStillMovesWithTheKeys) {
    Canvas c;
    load(c, {enabledAt(1, 0, 0), BoxPose{false, 2, 1200, 600, 200, {}}, BoxPose{}, BoxPose{}});
    // The press is inside box 2, which is off, so it counts as empty canvas and clears the
    // selection.
    c.drag(860, 100, {{800, 150}, {700, 300}});
    EXPECT_FALSE(c.model.selectedBox()) << "the click met no enabled box";
    EXPECT_EQ(c.pose(1).x, 1200);

    // Selecting through the model works for a disabled box, though the mouse cannot reach it.
    c.model.selectBox(1);
    c.model.setSnap(false);
    c.view->setFocus();
    QTest::keyClick(c.view, Qt::Key_Down);
    EXPECT_EQ(c.pose(1).y, 597);
    EXPECT_FALSE(c.view->controller().frame().activeBox) << "no handles on a disabled box";
}

TEST(CanvasView, DrawsOnlyEnabledBoxesInTheirStackingOrder) {
    Canvas c;
    // All four boxes cover the same spot, so only the stacking decides which one is on top. Source
    // 0 is the one labelled BLACK.
    load(c, {enabledAt(1, 0, 0), BoxPose{false, 2, 0, 0, 400, {}}, enabledAt(0, 0, 0), enabledAt(4, 0, 0)});
    c.model.selectBox(0);
    QList<QGraphicsItem*> items = c.view->scene()->items(QPointF(480, 300), Qt::IntersectsItemShape,
                                                         Qt::DescendingOrder);
    std::vector<QString> visibleTexts;
    for (QGraphicsItem* item : c.view->scene()->items(Qt::AscendingOrder))
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->isVisible())
            visibleTexts.push_back(text->text());
    EXPECT_EQ(visibleTexts.size(), 6u) << "two labels for each of the three enabled boxes";
    EXPECT_NE(std::find(visibleTexts.begin(), visibleTexts.end(), "BLACK"), visibleTexts.end());
    EXPECT_NE(std::find(visibleTexts.begin(), visibleTexts.end(), "IN 4"), visibleTexts.end());
    ASSERT_FALSE(items.isEmpty());
    // Topmost at the point (handles and labels aside) is box 4's rectangle, though box 1 is selected.
    QGraphicsRectItem* topBox = nullptr;
    for (QGraphicsItem* item : items)
        if (auto* rect = dynamic_cast<QGraphicsRectItem*>(item); rect && rect->zValue() < 20) {
            topBox = rect;
            break;
        }
    ASSERT_NE(topBox, nullptr);
    EXPECT_EQ(topBox->pen().color(), QColor(215, 185, 75));
}

// Hidden items are skipped, because a label that is not shown may still be in the scene.
std::vector<QString> visibleTexts(Canvas& c) {
    std::vector<QString> texts;
    for (QGraphicsItem* item : c.view->scene()->items(Qt::AscendingOrder))
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->isVisible()) texts.push_back(text->text());
    return texts;
}

TEST(CanvasView, TheBorderRingsEveryEnabledBoxInItsColourAndWidth) {
    Canvas c;
    // Box 1's visible part spans 288,162 to 672,378; box 2, disabled, 24,24 to 216,132.
    load(c, {enabledAt(1, 0, 0), BoxPose{false, 2, -1200, 650, 200, {}}, BoxPose{}, BoxPose{}});
    // A selected box 1 would have its left handle at 288,270, right beside the pixel sampled at
    // 284,270.
    c.model.clearSelection();
    geometry::SuperSourceBorder border;
    border.enabled = true;
    border.outerWidth = 800;  // 8 canvas units outside the edge
    border.innerWidth = 0;
    border.saturation = 1000;
    border.luma = 500;        // hue 0: red
    c.model.editableState().look.border = border;
    c.model.commitEdit();
    QApplication::processEvents();

    const QColor red(255, 0, 0);
    const QImage shown = c.view->grab().toImage();
    // The ring covers 280 to 288 on the left, 154 to 162 above and 672 to 680 on the right. The
    // samples at 284, 157 and 677 fall inside it, and the one at 276 is 4 units beyond.
    EXPECT_EQ(shown.pixelColor(284, 270), red) << "4 outside the left edge";
    EXPECT_EQ(shown.pixelColor(480, 157), red) << "5 above the top edge";
    EXPECT_EQ(shown.pixelColor(677, 270), red) << "5 outside the right edge";
    EXPECT_NE(shown.pixelColor(276, 270), red) << "beyond the width";
    EXPECT_NE(shown.pixelColor(20, 78), red) << "a disabled box has no border";

    // The border stays set and only its flag changes, so this tests the flag and not a missing
    // border.
    c.model.editableState().look.border->enabled = false;
    c.model.commitEdit();
    QApplication::processEvents();
    EXPECT_NE(c.view->grab().toImage().pixelColor(284, 270), red) << "a border turned off is not drawn";
}

TEST(CanvasView, TheArtLiesBehindTheBoxesOrFramesThemInFrontNamedByItsFill) {
    Canvas c;
    c.view->setSourceNamer([](int source) { return source == 3010 ? std::string("MP1") : "IN " + std::to_string(source); });
    load(c, {enabledAt(1, 0, 0), BoxPose{}, BoxPose{}, BoxPose{}});
    c.model.clearSelection();
    QApplication::processEvents();
    // The empty canvas left of box 1, taken before there is any art, as the colour to compare
    // later grabs with.
    const QColor bare = c.view->grab().toImage().pixelColor(5, 270);
    const std::vector<QString> before = visibleTexts(c);
    EXPECT_EQ(std::count(before.begin(), before.end(), QStringLiteral("ART \u00b7 MP1")), 0) << "no art, no label";

    geometry::SuperSourceArt art;
    art.fillSource = 3010;
    c.model.editableState().look.art = art;
    c.model.commitEdit();
    QApplication::processEvents();
    const std::vector<QString> shown = visibleTexts(c);
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("ART \u00b7 MP1")), shown.end());
    const QImage behind = c.view->grab().toImage();
    EXPECT_NE(behind.pixelColor(5, 270), bare) << "the art tints the canvas";
    // This pointer is read again after the next commit, so the view has to restack the same label
    // item and not replace it with a new one.
    QGraphicsItem* label = nullptr;
    for (QGraphicsItem* item : c.view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->text().startsWith("ART")) label = item;
    ASSERT_NE(label, nullptr);
    EXPECT_LT(label->zValue(), 10) << "behind the boxes";

    c.model.editableState().look.art->option = geometry::ArtOption::Foreground;
    c.model.commitEdit();
    QApplication::processEvents();
    const QImage front = c.view->grab().toImage();
    EXPECT_NE(front.pixelColor(3, 270), behind.pixelColor(3, 270)) << "a frame round the edge";
    // 100 is well inside the frame and still left of the box, which begins at 288.
    EXPECT_EQ(front.pixelColor(100, 270), bare) << "inside the frame the canvas is bare";
    EXPECT_GT(label->zValue(), 21) << "in front of the boxes and their labels";
}

TEST(CanvasView, TheGridStaysTheBottomLayerWithTheArtTintAndItsLabelOverItAndUnderTheBoxes) {
    Canvas c;
    c.view->setSourceNamer([](int source) { return source == 3010 ? std::string("MP1") : "IN " + std::to_string(source); });
    load(c, {enabledAt(1, 0, 0), enabledAt(2, 800, 450), BoxPose{}, BoxPose{}});
    geometry::SuperSourceArt art;
    art.fillSource = 3010;
    c.model.editableState().look.art = art;
    c.model.commitEdit();
    QApplication::processEvents();

    // Every visible item from the bottom up, named by what it is. The scene keeps no index,
    // so it lists its items as they were made: they are sorted here by how they stack.
    QList<QGraphicsItem*> items = c.view->scene()->items();
    // The sort is stable so that items with the same stacking value keep the order in which the
    // scene listed them.
    std::stable_sort(items.begin(), items.end(), [](QGraphicsItem* a, QGraphicsItem* b) { return a->zValue() < b->zValue(); });
    std::vector<std::string> stack;
    for (QGraphicsItem* item : items) {
        if (!item->isVisible()) continue;
        // A name declared in one of these conditions stays in scope in the branches after it,
        // which is why the last one can still use `rect`. Items that match no branch, such as box
        // 2 and the boxes' own labels, stay out of the list.
        if (auto* path = qgraphicsitem_cast<QGraphicsPathItem*>(item); path && path->pen() == style::gridPen())
            stack.push_back("grid");
        else if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item); rect && rect->brush() == style::artFill())
            stack.push_back("tint");
        else if (auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item); text && text->text().startsWith("ART"))
            stack.push_back("art label");
        else if (rect && rect->pen().color() == style::boxStroke(0).color())
            stack.push_back("box 1");
    }
    EXPECT_EQ(stack, (std::vector<std::string>{"grid", "tint", "art label", "box 1"}));
}

}  // namespace
}  // namespace orvane::canvas
