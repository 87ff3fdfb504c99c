// The preview draws what the daemon plays: the same layouts and motions run through the
// canvas preview and through the daemon's recall player on the simulated switcher, and
// every frame the daemon sends is compared, box for box, with the preview at that time.

#include "editor/ui/canvas/CanvasPreview.h"
#include "editor/ui/canvas/CanvasView.h"

#include "core/editor/PresetRecords.h"
#include "daemon/playback/RecallPlayer.h"
#include "daemon/switcher/SwitcherHub.h"
#include "tests/daemon/InMemoryDaemon.h"
#include "tests/editor/platform/FakeServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace orvane::canvas {
namespace {

using geometry::BoxCrop;
using geometry::BoxPose;
using presets::EditorState;
using namespace std::chrono;

// The edit receives a state whose poses are already the four-box layout, so it can change them
// relative to their current values. The on-air layout is separate and may differ from it.
struct Case {
    const char* name;
    presets::PerBox<BoxPose> onAir;
    std::function<void(EditorState&)> edit;
    milliseconds lateness{0};
};

// Shorthands for an enabled and a disabled pose. The enabled one takes an optional crop; the
// disabled one has none.
BoxPose on(int source, int x, int y, int size, BoxCrop crop = {}) { return {true, source, x, y, size, crop}; }
BoxPose off(int source, int x, int y, int size) { return {false, source, x, y, size, {}}; }

// One frame the daemon handed to the switcher: when, and the whole layout, art and border
// it then held.
struct SentFrame {
    double elapsedMs;
    std::array<BoxPose, 4> layout;
    geometry::SuperSourceLook look;
};

// Seeds the simulated switcher with the on-air layout and look, plays the edited state as a recall
// to its end on hand-driven frames, and returns what the switcher held after each apply, in order.
std::vector<SentFrame> playOnDaemon(const presets::PerBox<BoxPose>& onAir, const EditorState& edited,
                                    milliseconds lateness, const geometry::SuperSourceLook& onAirLook = {}) {
    // The link factory returns null because playback here goes to the hub's simulated switcher, so
    // no real link is needed.
    daemon::SwitcherHub hub{[](const std::string&) -> std::unique_ptr<daemon::SwitcherLink> { return nullptr; }};
    daemon::testing::ManualFrames frames;
    daemon::MockSwitcher& mock = hub.simulated();
    std::array<geometry::SuperSourceBox, 4> start;
    for (int i = 0; i < 4; ++i) start[i] = geometry::toStoredBox(i, onAir[i]);
    // Seeding happens before the onApply hook is set, so these two calls are not recorded as
    // playback frames.
    EXPECT_TRUE(mock.applyLook(0, onAirLook, true).ok());
    EXPECT_TRUE(mock.applyBoxes(0, start).ok());

    // The body Apply sends for the edited layout, read as the daemon reads it.
    presets::Json body{{"live", true},
                       {"superSource", presets::superSourceBlock(edited.poses, edited.look)},
                       {"motion", motion::writeMotionSettings(presets::motionBlock(edited))}};
    auto request = daemon::readRecallRequest(body);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(request.ok()) << (request.ok() ? "" : request.error());

    std::vector<SentFrame> sent;
    const auto begin = frames.now();
    // The span passed in is ignored. Boxes and look are read back from the switcher, so a recorded
    // frame is the full state it held and not just what was sent. Converting to poses gives the
    // same form the preview is compared in.
    mock.onApply = [&](std::span<const geometry::SuperSourceBox>) {
        SentFrame frame{duration<double, std::milli>(frames.now() - begin).count(), {}, mock.superSourceLook(0)};
        const auto boxes = *mock.superSourceBoxes(0);
        for (int i = 0; i < 4; ++i) frame.layout[i] = geometry::toPose(boxes[i]);
        sent.push_back(frame);
    };
    daemon::RecallPlayer player(hub, frames);
    bool done = false;
    player.play(std::move(request).value(), 50, [&](daemon::RecallEnd) { done = true; });
    // Runs the playback through to its end, with the given delay on the frames. The callback must
    // have set the flag by then, or the recording would be incomplete.
    frames.runAll(duration_cast<nanoseconds>(lateness));
    EXPECT_TRUE(done);
    // The hook refers to local variables of this function, so it is removed before they go out of
    // scope.
    mock.onApply = nullptr;
    return sent;
}

// For each case the daemon plays first, and its recorded times then drive the preview one frame at
// a time. The preview's clock moves only when the test sets it, so real time has no effect on the
// result.
TEST(PreviewPlayback, EveryFrameTheDaemonSendsIsTheFrameThePreviewDraws) {
    const presets::PerBox<BoxPose> quad{on(1, -800, 450, 500), on(2, 800, 450, 500), on(3, -800, -450, 500),
                                        on(4, 800, -450, 500)};
    const Case cases[] = {
        {"moves with every easing", quad,
         [](EditorState& s) {
             const char* easings[] = {"ease-in-out-quadratic", "ease-in-out-quartic", "ease-in-out-quintic", "linear"};
             for (int i = 0; i < 4; ++i) {
                 s.poses[i] = on(i + 1, -300 * i + 450, 200 * i - 333, 300 + 97 * i, {1000 * i, 0, 500 * i, 0});
                 s.transitionEasings[i] = easings[i];
                 // The windows start later and end earlier from box to box: box 0 runs from 0 to
                 // 1, box 3 from 0.3 to 0.55. Boxes therefore rest, move and finish at different
                 // times within one transition.
                 s.transitionStarts[i] = 0.1 * i;
                 s.transitionEnds[i] = 1 - 0.15 * i;
             }
         }},
        {"entries and exits, scaled and not",
         {off(1, 0, 0, 400), on(2, 1200, -700, 350), off(3, -1500, 800, 250), on(4, 300, -600, 400)},
         [](EditorState& s) {
             // Boxes 0 and 2 go from off to on and so use the entry settings; boxes 1 and 3 go
             // from on to off and use the exit settings. Box 0 also has a new pose, so its entry
             // must end at the edited place and size, not the one stored on air.
             s.poses[0] = on(1, 1000, 500, 300);
             s.poses[1] = off(2, 1200, -700, 350);
             s.poses[2] = on(3, -1500, 800, 250);
             s.poses[3] = off(4, 300, -600, 400);
             s.entryBehaviors = {"nearest-edge", "top-left", "nearest-corner", "bottom"};
             s.exitBehaviors = {"right", "nearest-centre", "left-centre", "nearest-edge"};
             s.entryScaleFromZero = {true, false, true, false};
             s.exitScaleToZero = {false, true, false, true};
             s.transitionEasings = {"ease-in-out-quadratic", "ease-in-out-cubic", "linear", "ease-in-out-quintic"};
             s.transitionStarts = {0, 0.25, 0.5, 0};
             s.transitionEnds = {1, 0.75, 1, 0.4};
         }},
        {"changes of input, hidden and cut", quad,
         [](EditorState& s) {
             // Every box changes input, for example 1 to 11. Boxes 0 and 2 stay where they are,
             // box 1 also moves and box 3 also shrinks, so each kind of source transition is tried
             // with and without a change of pose.
             for (int i = 0; i < 4; ++i) s.poses[i].source += 10;
             s.poses[1].x -= 700;
             s.poses[3].size = 200;
             s.sourceTransitions = {"hide-cut", "hide-cut", "cut-midpoint", "cut-midpoint"};
             s.entryScaleFromZero[0] = true;
             s.exitBehaviors[1] = "top-right";
             s.transitionStarts = {0, 0.3, 0.2, 0.5};
         }},
        {"empty windows", quad,
         [](EditorState& s) {
             // Each window starts and ends at the same point, so progress cannot be found by
             // dividing by its length. Each box must jump, and both sides must agree on the frame
             // where it does.
             for (int i = 0; i < 4; ++i) s.poses[i].x = -s.poses[i].x;
             s.transitionStarts = {0, 0.5, 1, 0.35};
             s.transitionEnds = {0, 0.5, 1, 0.35};
         }},
        {"late frames skip ahead", quad,
         [](EditorState& s) {
             // The preview is stepped to the times the daemon really sent at, so the two agree
             // only if both work from elapsed time and not from a count of frames.
             for (int i = 0; i < 4; ++i) s.poses[i].y = -s.poses[i].y;
             s.transitionDurationMs = 1350;
         },
         milliseconds(13)},
        {"no duration", quad,
         [](EditorState& s) {
             // With no time to move in, the daemon must still send at least one frame, and the
             // preview must match it and stop.
             s.poses[0].x = 0;
             s.transitionDurationMs = 0;
         }},
    };
    for (const Case& c : cases) {
        presets::EditorModel model;
        EditorState& edited = model.editableState();
        // The poses are set before the edit runs because several edits negate or offset the values
        // they find.
        edited.poses = quad;
        c.edit(edited);
        model.commitEdit();
        const std::vector<SentFrame> sent = playOnDaemon(c.onAir, model.state(), c.lateness);
        ASSERT_GE(sent.size(), 1u) << c.name;

        platform::fakes::FakeClock clock;
        CanvasView view{model};
        link::SwitcherState state;
        // The preview learns the on-air layout from this reported state, not from the model, which
        // holds only the edited layout.
        state.superSources.push_back({0, presets::superSourceBlock(c.onAir)["boxes"]});
        // Holds the step the preview asked to run on its next frame. While it is empty no frame is
        // wanted, which is how the test notices a preview that ended early.
        std::function<void()> pending;
        CanvasPreview preview(
            view, model, clock, [&]() -> QCoro::Task<Result<link::SwitcherState>> { co_return state; },
            [](const QString&) {});
        // The frame request is replaced before the start, so that the very first step is caught
        // too. The state is returned without waiting, so that step must be pending once
        // startPreview returns.
        preview.setFrameRequest([&](std::function<void()> step) { pending = std::move(step); });
        preview.startPreview();

        for (std::size_t k = 0; k < sent.size(); ++k) {
            const SentFrame& frame = sent[k];
            ASSERT_TRUE(pending) << c.name << ": the preview ended before the daemon's frame at " << frame.elapsedMs;
            // The daemon's clock runs from its first frame; the preview's after its hold.
            clock.nowMs = static_cast<qint64>(motion::kPreviewHoldMs + frame.elapsedMs);
            // The clock counts whole milliseconds, so a fraction would be cut off in the cast and
            // the two sides would be compared at different times.
            ASSERT_EQ(double(clock.nowMs), motion::kPreviewHoldMs + frame.elapsedMs) << "whole milliseconds";
            // The step is taken out of the variable before it runs, because running it may store
            // the next one there. Clearing the variable afterwards would throw that request away.
            std::exchange(pending, {})();
            const auto& drawn = *preview.lastFrame();
            const bool last = k + 1 == sent.size();
            for (int i = 0; i < 4; ++i) {
                // The last frame leaves a box that goes out at its exit point, where the
                // daemon parks it switched off; the final refresh then hides it.
                if (last && !model.state().poses[i].enabled) continue;
                // Compares the whole pose: enabled flag, source, position, size and crop.
                EXPECT_EQ(drawn[i].shown, frame.layout[i])
                    << c.name << ": box " << i << " at " << frame.elapsedMs << " ms";
                // A box that has left stays drawn at its exit point, beyond the canvas.
                EXPECT_TRUE(drawn[i].visible || !frame.layout[i].enabled) << c.name << ": box " << i;
            }
        }
        EXPECT_FALSE(preview.running()) << c.name << ": the preview outlasted the daemon's playback";
    }
}

// Steps the preview through the daemon's times as the test above does, but compares the art and
// border. Box 0 moves as well, so the look changes during a real layout transition.
TEST(PreviewPlayback, EveryFrameTheDaemonSendsHoldsTheArtAndBorderThePreviewDraws) {
    const presets::PerBox<BoxPose> quad{on(1, -800, 450, 500), on(2, 800, 450, 500), on(3, -800, -450, 500),
                                        on(4, 800, -450, 500)};
    geometry::SuperSourceArt onAirArt{3010, 3011, geometry::ArtOption::Background, true, 0, 0, false};
    geometry::SuperSourceBorder onAirBorder{true, geometry::BorderBevel::None, 100, 0, 10, 0, 0, 0,
                                            3400, 1000, 500, 3500, 20};
    const geometry::SuperSourceLook onAirLook{onAirArt, onAirBorder};
    struct LookCase {
        const char* name;
        geometry::SuperSourceLook edited;
        double durationMs;
    };
    geometry::SuperSourceBorder wider = onAirBorder;
    wider.outerWidth = 1600;
    wider.innerWidth = 450;
    // A direct run from 3400 to 200 would go down through 3200 values, so the frames in between
    // show which way round was taken. The light direction, from 3500 to 300, does the same.
    wider.hue = 200;             // the short way round, through 0
    wider.lightDirection = 300;  // likewise
    wider.bevel = geometry::BorderBevel::InOut;
    wider.bevelSoftness = 70;
    wider.lightAltitude = 90;
    // Differs from the on-air art in every field, so a field that is not carried over shows up in
    // the comparison.
    geometry::SuperSourceArt keyed{3020, 3021, geometry::ArtOption::Foreground, false, 400, 900, true};
    geometry::SuperSourceBorder off = onAirBorder;
    // Only the enabled flag and the outer width change; the other fields keep their on-air values.
    off.enabled = false;
    off.outerWidth = 0;
    // A case without art means the preset says nothing about it, so the art on air has to stay as
    // it is.
    const LookCase cases[] = {
        {"art and border move together", {keyed, wider}, 1000},
        {"a border turning off, the art left alone", {std::nullopt, off}, 700},
        {"no duration", {keyed, wider}, 0},
    };
    for (const LookCase& c : cases) {
        presets::EditorModel model;
        EditorState& edited = model.editableState();
        edited.poses = quad;
        edited.poses[0].x = 0;
        edited.look = c.edited;
        edited.transitionDurationMs = c.durationMs;
        model.commitEdit();
        const std::vector<SentFrame> sent = playOnDaemon(quad, model.state(), milliseconds(0), onAirLook);
        ASSERT_GE(sent.size(), 1u) << c.name;
        // A switcher that does not store the look reads back an empty one, leaving nothing to
        // compare. The skip leaves the whole test, not just this case.
        if (sent.back().look == geometry::SuperSourceLook{})
            GTEST_SKIP() << "this daemon's simulated switcher keeps no art or border";

        platform::fakes::FakeClock clock;
        CanvasView view{model};
        link::SwitcherState state;
        // Unlike in the layout test, the reported state includes the look, which gives the preview
        // its starting art and border.
        state.superSources.push_back({0, presets::superSourceBlock(quad)["boxes"], onAirLook});
        std::function<void()> pending;
        CanvasPreview preview(
            view, model, clock, [&]() -> QCoro::Task<Result<link::SwitcherState>> { co_return state; },
            [](const QString&) {});
        preview.setFrameRequest([&](std::function<void()> step) { pending = std::move(step); });
        preview.startPreview();
        for (const SentFrame& frame : sent) {
            ASSERT_TRUE(pending) << c.name << ": the preview ended before the daemon's frame at " << frame.elapsedMs;
            clock.nowMs = static_cast<qint64>(motion::kPreviewHoldMs + frame.elapsedMs);
            std::exchange(pending, {})();
            // Equality is exact on every frame, so the rounding of values in between must agree as
            // well, not only the end.
            EXPECT_EQ(preview.lastLook(), frame.look) << c.name << " at " << frame.elapsedMs << " ms";
        }
        // The expected end takes the art from the case if it has one and otherwise from air; the
        // border always comes from the case. For the border turning off, that is the on-air art
        // with the disabled border.
        const geometry::SuperSourceLook final{c.edited.art ? c.edited.art : onAirArt, c.edited.border};
        EXPECT_EQ(sent.back().look, final) << c.name << ": the recall ends on the preset's look";
        EXPECT_FALSE(preview.running()) << c.name;
    }
}

}  // namespace
}  // namespace orvane::canvas
