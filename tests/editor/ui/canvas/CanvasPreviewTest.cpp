// The preview on a real canvas, stepped frame by frame with a fake clock.

#include "editor/ui/canvas/CanvasPreview.h"
#include "editor/ui/canvas/CanvasView.h"

#include "core/editor/PresetRecords.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/support/ExpectRect.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <gtest/gtest.h>

#include <utility>

namespace orvane::canvas {
namespace {

using geometry::BoxPose;
using geometry::CanvasRect;

// The crop keeps its default, so comparing a drawn pose with one built here also checks that the
// box is uncropped.
BoxPose pose(bool enabled, int source, int x, int y, int size) { return BoxPose{enabled, source, x, y, size, {}}; }

// The part of the transition in which box 0 moves, as fractions of its duration. The default is
// the whole of it.
struct Window {
    double start = 0;
    double end = 1;
    const char* easing = "ease-in-out-cubic";
};

// A canvas with its preview: the switcher's state is whatever `answer` holds when the
// preview reads it, and each frame runs when the test says at which time.
struct PreviewRig {
    static constexpr qint64 kStartMs = 5000;

    // Members are made in the order declared and destroyed in reverse. The view is built from the
    // model, and the preview from view, model and clock, so the preview has to stay below them.
    presets::EditorModel model;
    platform::fakes::FakeClock clock;
    CanvasView view{model};
    Result<link::SwitcherState> answer{link::SwitcherState{}};
    int reads = 0;
    QString error;
    std::function<void()> pending;
    CanvasPreview preview{view, model, clock,
                          [this]() -> QCoro::Task<Result<link::SwitcherState>> {
                              ++reads;
                              // Nothing is awaited here, so by the time startPreview() returns it
                              // has either asked for a frame or reported an error. The tests check
                              // right after the call and run no event loop.
                              co_return answer;
                          },
                          [this](const QString& message) { error = message; }};

    PreviewRig() {
        clock.nowMs = kStartMs;
        preview.setFrameRequest([this](std::function<void()> step) { pending = std::move(step); });
    }

    // Box 0 goes from `onAir` on the switcher to `edited` in the editor; boxes 1 to 3 stand
    // still where both have them.
    void setMove(const BoxPose& onAir, const BoxPose& edited, double T, Window w) {
        presets::EditorState& s = model.editableState();
        s.poses[0] = edited;
        s.transitionDurationMs = T;
        s.transitionStarts[0] = w.start;
        s.transitionEnds[0] = w.end;
        s.transitionEasings[0] = w.easing;
        model.commitEdit();
        // A copy taken after the commit: boxes 1 to 3 match the editor's, and putting box 0 back
        // to `onAir` leaves the model alone.
        auto switcher = model.state().poses;
        switcher[0] = onAir;
        setSwitcher(switcher);
    }

    // Replaces the whole answer with SuperSource 0 holding these boxes. A look set on an earlier
    // answer is lost, so it has to be added afterwards.
    void setSwitcher(const presets::PerBox<BoxPose>& switcher) {
        link::SwitcherState state;
        state.superSources.push_back({0, presets::superSourceBlock(switcher)["boxes"]});
        answer = state;
    }

    // Runs the frame asked for, s ms after the preview started.
    void frameAt(qint64 s) {
        ASSERT_TRUE(pending) << "no frame was asked for at " << s;
        clock.nowMs = kStartMs + s;
        // `pending` is emptied before the step runs, because the step asks for the next frame by
        // filling it again. Clearing it afterwards would drop that request.
        std::exchange(pending, {})();
    }

    // Needs a drawn frame: lastFrame() is empty until the first one.
    const motion::PreviewBox& drawn(int box) const { return (*preview.lastFrame())[box]; }

    // Finds the rectangle by its stacking value, 10 for box 0 up to 13 for box 3, so it depends on
    // how the view layers its boxes.
    QGraphicsRectItem* boxItem(int box) const {
        for (QGraphicsItem* item : view.scene()->items())
            if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item); rect && rect->zValue() == 10 + box)
                return rect;
        return nullptr;
    }
    // Matches the whole text and ignores visibility, so a hidden label is found too.
    QGraphicsSimpleTextItem* label(const QString& text) const {
        for (QGraphicsItem* item : view.scene()->items())
            if (auto* t = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item); t && t->text() == text) return t;
        return nullptr;
    }
    // The visible rectangle of a box as drawn (its item sits inside the stroke).
    CanvasRect visibleRect(int box) const {
        const QRectF r = boxItem(box)->rect();
        return geometry::strokeOutset({r.left(), r.top(), r.width(), r.height()});
    }
};

struct Expected {
    qint64 s;
    int x, y, size, source;
    bool visible;
};

// Plays the frames in order and compares box 0 with each. Every frame must have been asked for by
// the one before, so no row may follow the one that ends the preview.
void expectFrames(PreviewRig& rig, const std::vector<Expected>& frames, const char* name) {
    for (const Expected& e : frames) {
        rig.frameAt(e.s);
        const motion::PreviewBox& box = rig.drawn(0);
        EXPECT_EQ(box.shown.x, e.x) << name << " at " << e.s;
        EXPECT_EQ(box.shown.y, e.y) << name << " at " << e.s;
        EXPECT_EQ(box.shown.size, e.size) << name << " at " << e.s;
        EXPECT_EQ(box.shown.source, e.source) << name << " at " << e.s;
        EXPECT_EQ(box.visible, e.visible) << name << " at " << e.s;
    }
}

TEST(CanvasPreview, AMoveDrawsEachFrameFromTheElapsedTimeAndEndsOnTheEditorsLayout) {
    PreviewRig rig;
    // A hold of 150 ms comes before the transition, so this window of 200 to 800 ms runs from s =
    // 350 to s = 950.
    rig.setMove(pose(true, 1, 0, 0, 400), pose(true, 1, 800, -450, 500), 1000, {0.2, 0.8, "ease-in-out-cubic"});
    rig.model.selectBox(0);
    rig.preview.startPreview();
    EXPECT_TRUE(rig.preview.running());
    EXPECT_TRUE(rig.error.isEmpty());

    struct Row {
        qint64 s;
        int x, y, size;
        CanvasRect visible;
    };
    // At s = 500 the transition is 350 ms old, and (0.35 - 0.2) / 0.6 = 0.25 of the window has
    // passed. The cubic easing makes that 0.0625, so x is 50, y is -28.125 rounded to -28 and the
    // size 406.25 rounded to 406. One unit of position is 0.3 scene units and size 1000 is 960
    // wide, so the centre is at 480 + 15 = 495, the width 389.76 and the left edge 300.12.
    const Row rows[] = {
        {100, 0, 0, 400, {288, 162, 384, 216}},
        {350, 0, 0, 400, {288, 162, 384, 216}},
        {500, 50, -28, 406, {300.12, 168.78, 389.76, 219.24}},
        {650, 400, -225, 450, {384, 216, 432, 243}},
        {800, 750, -422, 494, {467.88, 263.22, 474.24, 266.76}},
        {950, 800, -450, 500, {480, 270, 480, 270}},
    };
    for (const Row& row : rows) {
        rig.frameAt(row.s);
        const std::string at = "at " + std::to_string(row.s);
        EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, row.x, row.y, row.size)) << at;
        testing::expectRect(rig.visibleRect(0), row.visible, at.c_str());
        EXPECT_TRUE(rig.boxItem(0)->isVisible()) << at;
        // The labels follow the object's centre; the selection is not drawn meanwhile.
        const QPointF centre = rig.boxItem(0)->rect().center();
        QGraphicsSimpleTextItem* name = rig.label(QStringLiteral("Box 1"));
        ASSERT_NE(name, nullptr);
        EXPECT_NEAR(name->sceneBoundingRect().center().x(), centre.x(), 1e-9) << at;
        EXPECT_NEAR(name->sceneBoundingRect().center().y(), centre.y() - kNameAbove, 1e-9) << at;
        // This holds at 950 too, where the box has already arrived: the preview lasts for the
        // whole transition, not just for the box's window.
        EXPECT_TRUE(rig.preview.running()) << at;
    }
    // The last frame; then the editor's layout is drawn again, with its selection.
    rig.frameAt(1150);
    EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, 800, -450, 500));
    // At 1150 the hold and the full 1000 ms are over, so this frame asks for no other and hands
    // the canvas back to the model's layout.
    EXPECT_FALSE(rig.preview.running());
    EXPECT_FALSE(rig.pending);
    EXPECT_FALSE(rig.view.showingPreview());
    EXPECT_EQ(rig.model.state().poses[0], pose(true, 1, 800, -450, 500));
    int shownSelection = 0;
    for (QGraphicsItem* item : rig.view.scene()->items())
        if (item->zValue() >= 30 && item->isVisible()) ++shownSelection;
    EXPECT_EQ(shownSelection, 9);  // the border and its eight handles
}

TEST(CanvasPreview, TheBorderAndArtMoveOverTheWholeTransitionAndWhatTheEditorLeavesStaysAsOnAir) {
    PreviewRig rig;
    // Box 0 stands still and has a short linear window, so the rows below show that the border
    // follows neither the box's window nor its easing.
    rig.setMove(pose(true, 1, 0, 0, 400), pose(true, 1, 0, 0, 400), 1000, {0.2, 0.4, "linear"});
    geometry::SuperSourceBorder from;
    from.enabled = true;
    from.outerWidth = 0;
    from.hue = 3500;
    from.saturation = 1000;
    from.luma = 500;
    geometry::SuperSourceBorder to = from;
    to.outerWidth = 1600;
    // The short way from 3500 to 100 is up through 3600, which is 0 again: 200 steps. A sixteenth
    // of that gives 3512.5, shown as 3513.
    to.hue = 100;
    to.bevel = geometry::BorderBevel::Out;
    geometry::SuperSourceArt onAirArt;
    onAirArt.fillSource = 3010;
    link::SwitcherState state = rig.answer.value();
    state.superSources[0].look = {onAirArt, from};
    rig.answer = state;
    rig.model.editableState().look.border = to;
    rig.model.commitEdit();
    rig.preview.startPreview();

    struct Row {
        qint64 s;
        int outerWidth, hue;
        geometry::BorderBevel bevel;
    } rows[] = {
        {100, 0, 3500, geometry::BorderBevel::None},   // the hold shows what is on air
        {400, 100, 3513, geometry::BorderBevel::Out},  // a quarter: eased to 1/16, styles at the first frame
        {650, 800, 0, geometry::BorderBevel::Out},     // half way, the short way round through 0
        {1150, 1600, 100, geometry::BorderBevel::Out},
    };
    for (const Row& row : rows) {
        rig.frameAt(row.s);
        const std::string at = "at " + std::to_string(row.s);
        const geometry::SuperSourceLook& look = rig.preview.lastLook();
        ASSERT_TRUE(look.border) << at;
        EXPECT_EQ(look.border->outerWidth, row.outerWidth) << at;
        EXPECT_EQ(look.border->hue, row.hue) << at;
        EXPECT_EQ(look.border->bevel, row.bevel) << at;
        EXPECT_EQ(look.art, onAirArt) << at << ": the editor sets no art, so the switcher's stays";
    }
    EXPECT_FALSE(rig.preview.running()) << "the look ends with the transition";
}

TEST(CanvasPreview, EntriesExitsAndHideCutFollowTheirPaths) {
    {
        PreviewRig rig;  // entering with Scale up
        // The box enters from just past the right edge. At its final size 300 it is 288 scene
        // units wide, so its centre starts at 960 + 144 = 1104, which is x = 624 / 0.3 = 2080. A
        // quarter of the way the easing gives 0.125: x = 2080 - 135 = 1945, and the size, growing
        // from 70 to 300, is 98.75, shown as 99.
        rig.setMove(pose(false, 1, 0, 0, 400), pose(true, 1, 1000, 500, 300), 1000, {0, 1, "ease-in-out-quadratic"});
        rig.model.editableState().entryScaleFromZero[0] = true;
        rig.model.commitEdit();
        rig.preview.startPreview();
        expectFrames(rig,
                     {{100, 2080, 500, 70, 1, false},
                      {400, 1945, 500, 99, 1, true},
                      {650, 1540, 500, 185, 1, true},
                      {900, 1135, 500, 271, 1, true},
                      {1150, 1000, 500, 300, 1, true}},
                     "entry");
        EXPECT_FALSE(rig.preview.running());
    }
    {
        PreviewRig rig;  // leaving to the nearest corner
        // The nearest corner is the bottom left, since y grows upwards. A box of 384 x 216 is just
        // outside it with its centre at -192,648, which is x = -2240, y = -1260. The window ends
        // at half the transition, so the box has arrived by s = 650.
        rig.setMove(pose(true, 1, -800, -300, 400), pose(false, 1, -800, -300, 400), 1000, {0, 0.5, "linear"});
        rig.model.editableState().exitBehaviors[0] = "nearest-corner";
        rig.model.commitEdit();
        rig.preview.startPreview();
        // `visible` stays true up to the last frame, even with the box outside the canvas.
        expectFrames(rig,
                     {{100, -800, -300, 400, 1, true},
                      {400, -1520, -780, 400, 1, true},
                      {650, -2240, -1260, 400, 1, true},
                      {1000, -2240, -1260, 400, 1, true},
                      {1150, -2240, -1260, 400, 1, true}},
                     "exit");
        // Hidden by the final refresh.
        EXPECT_FALSE(rig.boxItem(0)->isVisible());
        EXPECT_FALSE(rig.label(QStringLiteral("Box 1"))->isVisible());
    }
    {
        PreviewRig rig;  // a change of input with Hide cut
        // The box leaves over the top in the first half and comes back in the second, each half
        // eased on its own. At s = 275 a quarter of the first half has passed: 0.0625 of 1260 is
        // 78.75, shown as 79. The source changes at s = 650, when the box is fully outside.
        rig.setMove(pose(true, 1, 0, 0, 400), pose(true, 2, 0, 0, 400), 1000, {0, 1, "ease-in-out-cubic"});
        rig.model.editableState().sourceTransitions[0] = "hide-cut";
        rig.model.commitEdit();
        rig.preview.startPreview();
        expectFrames(rig,
                     {{275, 0, 79, 400, 1, true},
                      {400, 0, 630, 400, 1, true},
                      {650, 0, 1260, 400, 2, true},
                      {900, 0, 630, 400, 2, true},
                      {1150, 0, 0, 400, 2, true}},
                     "hide-cut");
    }
}

TEST(CanvasPreview, TheSourceLabelNamesTheInputShownAtTheHalf) {
    PreviewRig rig;
    // Half of the transition is at s = 150 + 500 = 650, so at 600 the old input must still be
    // named.
    rig.setMove(pose(true, 7, 0, 0, 400), pose(true, 8, 0, 0, 400), 1000, {0, 1, "linear"});
    rig.preview.startPreview();
    rig.frameAt(600);
    EXPECT_NE(rig.label(QStringLiteral("IN 7")), nullptr);
    EXPECT_EQ(rig.label(QStringLiteral("IN 8")), nullptr);
    rig.frameAt(650);
    EXPECT_EQ(rig.label(QStringLiteral("IN 7")), nullptr);
    EXPECT_NE(rig.label(QStringLiteral("IN 8")), nullptr);
}

TEST(CanvasPreview, HoldShowsOnlyWhatIsOnAirAndALateWindowWaits) {
    PreviewRig rig;
    presets::EditorState& s = rig.model.editableState();
    s.poses[1] = pose(true, 3, 100, 100, 300);
    s.transitionStarts[0] = 0.6;
    rig.setMove(pose(true, 1, 0, 0, 400), pose(true, 1, 800, 0, 400), 1000, {0.6, 1, "linear"});
    // setMove() made the switcher agree with the editor on box 1. This second answer turns the box
    // off on air, so that it has to enter.
    auto switcher = rig.model.state().poses;
    switcher[0] = pose(true, 1, 0, 0, 400);
    switcher[1] = pose(false, 3, 100, 100, 300);  // enters later
    rig.setSwitcher(switcher);
    rig.preview.startPreview();
    rig.frameAt(-3);  // the first frame may come a little before the start
    EXPECT_TRUE(rig.drawn(0).visible);
    EXPECT_FALSE(rig.drawn(1).visible);
    rig.frameAt(149);
    EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, 0, 0, 400));
    EXPECT_FALSE(rig.drawn(1).visible);
    rig.frameAt(150);
    EXPECT_TRUE(rig.drawn(1).visible);
    EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, 0, 0, 400));  // its window starts at 600 ms
    rig.frameAt(750);
    EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, 0, 0, 400));
    rig.frameAt(950);
    // The transition is 800 ms old, and (0.8 - 0.6) / 0.4 is half of the linear window, so x is
    // half of 800.
    EXPECT_EQ(rig.drawn(0).shown.x, 400);
}

TEST(CanvasPreview, ALateFrameSkipsAheadAndAnEmptyWindowJumpsAtItsDelay) {
    PreviewRig rig;
    rig.setMove(pose(true, 1, 0, 0, 400), pose(true, 1, 800, -450, 500), 1000, {0.2, 0.8, "ease-in-out-cubic"});
    // With start equal to end there is no span to divide by. The box has to jump at 0.5, which is
    // s = 150 + 500 = 650.
    rig.model.editableState().transitionStarts[1] = rig.model.editableState().transitionEnds[1] = 0.5;
    // The switcher's answer was built before this edit and keeps the old x, so box 1 has 500 units
    // to go.
    rig.model.editableState().poses[1].x += 500;
    rig.model.commitEdit();
    const BoxPose box1End = rig.model.state().poses[1];
    rig.preview.startPreview();
    rig.frameAt(0);
    rig.frameAt(649);
    EXPECT_NE(rig.drawn(1).shown, box1End);
    rig.frameAt(650);
    EXPECT_EQ(rig.drawn(1).shown, box1End);
    rig.frameAt(800);  // nothing in between was drawn
    // The same pose as in the first test at 800, though other frames came before: a frame depends
    // on the clock, not on earlier frames.
    EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, 750, -422, 494));
    EXPECT_TRUE(rig.preview.running());
    rig.frameAt(5000);  // far too late: the last frame
    EXPECT_FALSE(rig.preview.running());
}

TEST(CanvasPreview, ZeroDurationHoldsThenJumpsToTheEndAndStops) {
    PreviewRig rig;
    // No duration means no elapsed fraction to compute, yet the 150 ms hold still applies before
    // the jump.
    rig.setMove(pose(true, 1, 0, 0, 400), pose(true, 1, 800, -450, 500), 0, {0, 1});
    rig.preview.startPreview();
    rig.frameAt(0);
    EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, 0, 0, 400));
    rig.frameAt(149);
    EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, 0, 0, 400));
    EXPECT_TRUE(rig.preview.running());
    rig.frameAt(151);
    EXPECT_EQ(rig.drawn(0).shown, pose(true, 1, 800, -450, 500));
    EXPECT_FALSE(rig.preview.running());
}

TEST(CanvasPreview, MissingBoxesStartWhereTheEditorHasThem) {
    PreviewRig rig;
    rig.setMove(pose(true, 1, 0, 0, 400), pose(true, 1, 800, -450, 500), 1000, {0, 1});
    link::SwitcherState state = *rig.answer;
    auto& boxes = state.superSources[0].boxes;
    boxes.erase(boxes.begin() + 1, boxes.end());  // only box 0 reported
    rig.answer = state;
    rig.preview.startPreview();
    rig.frameAt(100);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(rig.drawn(i).shown, rig.model.state().poses[i]) << i;
}

TEST(CanvasPreview, FailuresAndASecondPressDrawNothing) {
    struct Case {
        const char* name;
        Result<link::SwitcherState> answer;
        QString message;
    };
    // There is an entry, but its id is 1: having some SuperSource is not enough, it must be number
    // 0.
    link::SwitcherState onlyOne;
    onlyOne.superSources.push_back({1, presets::Json::array()});
    const Case cases[] = {
        {"read failed", Error{"Cannot reach the daemon: Connection refused"},
         QStringLiteral("Cannot reach the daemon: Connection refused")},
        {"no SuperSource 0", onlyOne, QStringLiteral("Current SuperSource state is unavailable")},
        {"no SuperSource at all", link::SwitcherState{}, QStringLiteral("Current SuperSource state is unavailable")},
    };
    for (const Case& c : cases) {
        PreviewRig rig;
        rig.error = QStringLiteral("old");
        rig.answer = c.answer;
        std::vector<bool> running;
        // Connected before startPreview(), because both changes happen inside that call.
        QObject::connect(&rig.preview, &CanvasPreview::runningChanged, [&](bool r) { running.push_back(r); });
        rig.preview.startPreview();
        EXPECT_EQ(rig.error, c.message) << c.name;
        EXPECT_EQ(running, (std::vector<bool>{true, false})) << c.name;
        EXPECT_FALSE(rig.pending) << c.name;
        EXPECT_FALSE(rig.preview.lastFrame()) << c.name;
        EXPECT_FALSE(rig.view.showingPreview()) << c.name;
    }

    PreviewRig rig;
    rig.setMove(pose(true, 1, 0, 0, 400), pose(true, 1, 800, -450, 500), 1000, {0, 1});
    rig.preview.startPreview();
    rig.frameAt(0);
    rig.preview.startPreview();  // while it plays
    EXPECT_EQ(rig.reads, 1);
    EXPECT_TRUE(rig.error.isEmpty());
}

}  // namespace
}  // namespace orvane::canvas
