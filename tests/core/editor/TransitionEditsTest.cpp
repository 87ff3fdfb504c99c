/*
 * Checks the edits that shape a box's transition: limits on start and end, window drags, labels,
 * and the choice and toggle setters. The setters take the model and act on its selected box, so
 * the tests select a box first and then read the stored arrays back at that index. Several also
 * compare the undo depth, because an edit that leaves the stored value as it was must not add a
 * step. The window arithmetic and label functions take plain numbers and are tested without a
 * model.
 */
#include "core/editor/TransitionEdits.h"

#include <gtest/gtest.h>

namespace orvane::presets {
namespace {

// Writes through editableState() add no undo step: the tests below count from zero after this
// setup. That lets a test choose its starting window freely and still expect exact depths.
struct Editor {
    explicit Editor(double start = 0, double end = 1) {
        model.editableState().poses[0].enabled = true;
        model.editableState().transitionStarts[0] = start;
        model.editableState().transitionEnds[0] = end;
        model.selectBox(0);
    }
    double start() const { return model.state().transitionStarts[0]; }
    double end() const { return model.state().transitionEnds[0]; }
    EditorModel model;
};

// The setters limit a value against the opposite side instead of rejecting it or pushing that side
// along. Start 0.8 is cut to the end, 0.6; end 0.2 is then raised to the start, also 0.6, which is
// already stored.
TEST(TransitionEdits, StartNeverPassesTheEndNorTheEndTheStart) {
    Editor e(0.5, 0.6);
    setTransitionStart(e.model, 0.8);
    EXPECT_EQ(e.start(), 0.6);
    setTransitionEnd(e.model, 0.2);
    EXPECT_EQ(e.end(), 0.6);
    // Typed values are not rounded, unlike dragged ones, which land on hundredths.
    setTransitionStart(e.model, 0.333);
    EXPECT_EQ(e.start(), 0.333) << "stored as entered";
    EXPECT_EQ(e.model.history().undoDepth(), 2u) << "the refused end changed nothing, so made no step";
}

// Two limits apply together: the 0 to 1 range and the opposite side. The nearer one decides, so an
// end of -3 stops at the start, 0.2, and reaches 0 just when the start is 0 too.
TEST(TransitionEdits, StartAndEndKeepToZeroToOne) {
    const struct {
        const char* name;
        double start, end;  // before
        bool setsStart;
        double typed;
        double wantStart, wantEnd;
    } cases[] = {
        {"start below 0", 0.2, 0.6, true, -0.2, 0, 0.6},
        {"end above 1", 0.2, 0.6, false, 1.5, 0.2, 1},
        {"end below 0 stops at the start", 0.2, 0.6, false, -3, 0.2, 0.2},
        {"start above 1 stops at the end", 0.2, 0.6, true, 7, 0.6, 0.6},
        {"end below 0 with the start at 0", 0, 0.6, false, -0.5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.start, c.end);
        if (c.setsStart) setTransitionStart(e.model, c.typed);
        else setTransitionEnd(e.model, c.typed);
        EXPECT_EQ(e.start(), c.wantStart);
        EXPECT_EQ(e.end(), c.wantEnd);
    }
}

// The delta is limited before it is applied, so both sides shift equally and the width survives.
// For 0.2 to 0.7 a delta of 0.5 has room for 0.3 and gives 0.5 to 1.0. Rounding each side can
// still alter the width slightly: 0.333 to 0.5 becomes 0.33 to 0.5.
TEST(TransitionEdits, MovingTheWindowKeepsItsWidthAndStopsAtTheEnds) {
    const struct {
        const char* name;
        double start, end, delta, movedStart, movedEnd;
    } cases[] = {
        {"right past the end", 0.2, 0.7, 0.5, 0.5, 1.0},
        {"left past the start", 0.2, 0.7, -0.5, 0.0, 0.5},
        {"rounded to hundredths", 0.333, 0.5, 0.001, 0.33, 0.5},
        {"inside", 0.1, 0.3, 0.2, 0.3, 0.5},
        {"whole track", 0, 1, 0.3, 0, 1},
    };
    for (const auto& c : cases) {
        const auto [s, e] = movedTransitionWindow(c.start, c.end, c.delta);
        EXPECT_DOUBLE_EQ(s, c.movedStart) << c.name;
        EXPECT_DOUBLE_EQ(e, c.movedEnd) << c.name;
    }
}

// Steps are counted by stored change, not by call. The first move has delta 0 but still rounds
// 0.333 to 0.33, so it counts; the second gives 0.334, which rounds to the same 0.33 and does not.
TEST(TransitionEdits, EachWindowMoveThatChangesItIsOneStep) {
    Editor e(0.333, 0.5);
    EXPECT_EQ(transitionDurationText(e.start(), e.end()), "17%");
    // Built before the first move, so it sees the unrounded 0.333.
    const TransitionWindowDrag drag(e.model);
    drag.moveTo(e.model, 0.0);
    EXPECT_DOUBLE_EQ(e.start(), 0.33);
    EXPECT_DOUBLE_EQ(e.end(), 0.5);
    EXPECT_EQ(e.model.history().undoDepth(), 1u);
    drag.moveTo(e.model, 0.001);
    EXPECT_EQ(e.model.history().undoDepth(), 1u) << "a move that changes nothing is no step";
    drag.moveTo(e.model, 0.1);
    EXPECT_DOUBLE_EQ(e.start(), 0.43);
    EXPECT_DOUBLE_EQ(e.end(), 0.6);
    EXPECT_EQ(e.model.history().undoDepth(), 2u);
}

// Times are fractions of the duration: 0.25 of 2000 is 500. A reversed window prints 0%, not a
// negative share, and huge durations are capped at 9e15, which a double still holds exactly.
TEST(TransitionEdits, TimeLabels) {
    EXPECT_EQ(transitionTimesText(0.25, 0.8, 2000), "Start: 500 ms \u00b7 End: 1600 ms");
    EXPECT_EQ(millisecondsText(2000), "2000 ms");
    EXPECT_EQ(transitionDurationText(0.7, 0.2), "0%");
    EXPECT_EQ(millisecondsText(1e300), "9000000000000000 ms") << "a huge stored duration still prints";
}

TEST(TransitionEdits, HideCutTogglesOnlyForAnEnabledBox) {
    Editor e;
    toggleHideCut(e.model);
    EXPECT_EQ(e.model.state().sourceTransitions[0], "hide-cut");
    toggleHideCut(e.model);
    EXPECT_EQ(e.model.state().sourceTransitions[0], "cut-midpoint");
    // The box stays selected while disabled, so the toggle must look at the enabled flag and not
    // just at the selection.
    e.model.editableState().poses[0].enabled = false;
    e.model.editableState().sourceTransitions[0] = "hide-cut";
    toggleHideCut(e.model);
    EXPECT_EQ(e.model.state().sourceTransitions[0], "hide-cut") << "a disabled box keeps its value";
}

// Index 2 is used so that a setter writing to box 0 by mistake would show up; box 0 must keep its
// easing. Five edits that each change a value make five undo steps.
TEST(TransitionEdits, ChoicesAndTogglesEditTheSelectedBox) {
    Editor e;
    e.model.selectBox(2);
    setTransitionEasing(e.model, "linear");
    setEntryBehavior(e.model, "top-left");
    setExitBehavior(e.model, "bottom");
    toggleEntryScaleFromZero(e.model);
    toggleExitScaleToZero(e.model);
    const EditorState& s = e.model.state();
    EXPECT_EQ(s.transitionEasings[2], "linear");
    EXPECT_EQ(s.entryBehaviors[2], "top-left");
    EXPECT_EQ(s.exitBehaviors[2], "bottom");
    EXPECT_TRUE(s.entryScaleFromZero[2]);
    EXPECT_TRUE(s.exitScaleToZero[2]);
    EXPECT_EQ(s.transitionEasings[0], "ease-in-out-cubic");
    EXPECT_EQ(e.model.history().undoDepth(), 5u);
}

}  // namespace
}  // namespace orvane::presets
