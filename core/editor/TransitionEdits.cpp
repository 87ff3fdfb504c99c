/*
 * Edits the selected box's transition in an EditorModel and formats its window as text. The edits
 * share one path: read the selection, change the entry at that index in one of the state's per-box
 * lists, then commit; with no selection the state is neither touched nor committed. Dragging
 * differs in that it remembers the window it began with and works out every move from there. The
 * text functions use no model and turn non-finite numbers into 0.
 */
#include "core/editor/TransitionEdits.h"

#include "core/geometry/BoxModel.h"

#include <algorithm>
#include <cmath>

namespace orvane::presets {

namespace {

// Two decimals, a half going up: 0.125 gives 12.5, then 13, then 0.13.
double round2(double v) { return std::floor(v * 100 + 0.5) / 100; }

// Milliseconds as a whole number, saturated so any stored duration prints.
std::string wholeText(double v) {
    // Must come before the clamp, which would pass NaN on to the integer cast, where the result is
    // undefined.
    if (!std::isfinite(v)) return "0";
    return std::to_string(static_cast<long long>(std::clamp(std::floor(v + 0.5), -9e15, 9e15)));
}

// The edit gets the box index and must change only that entry. The commit follows even when the
// edit stored the value that was already there.
template <typename Edit>
void editSelected(EditorModel& model, Edit edit) {
    const auto box = model.selectedBox();
    if (!box) return;
    edit(model.editableState(), *box);
    model.commitEdit();
}

}  // namespace

void setTransitionStart(EditorModel& model, double start) {
    editSelected(model, [start = std::clamp(start, 0.0, 1.0)](EditorState& s, int i) {
        // With the end at 0.6, a start of 0.8 is stored as 0.6: the window shrinks to nothing and
        // never turns inside out.
        s.transitionStarts[i] = std::min(start, s.transitionEnds[i]);
    });
}

void setTransitionEnd(EditorModel& model, double end) {
    editSelected(model, [end = std::clamp(end, 0.0, 1.0)](EditorState& s, int i) {
        s.transitionEnds[i] = std::max(end, s.transitionStarts[i]);
    });
}

// Moving 0.25-0.55 by 0.6 gives width 0.3 and a wanted start of 0.85, which stops at 0.7, so the
// result is 0.7-1.0.
std::pair<double, double> movedTransitionWindow(double start, double end, double delta) {
    const double width = round2(end - start);
    // The inner max keeps the upper bound from going below 0 for a window wider than the track;
    // std::clamp requires ordered bounds.
    const double moved = round2(std::clamp(start + delta, 0.0, std::max(0.0, 1 - width)));
    return {moved, round2(moved + width)};
}

TransitionWindowDrag::TransitionWindowDrag(const EditorModel& model) {
    if (const auto box = model.selectedBox()) {
        start_ = model.state().transitionStarts[*box];
        end_ = model.state().transitionEnds[*box];
    }
}

void TransitionWindowDrag::moveTo(EditorModel& model, double delta) const {
    const auto box = model.selectedBox();
    if (!box || !std::isfinite(delta)) return;
    const auto [start, end] = movedTransitionWindow(start_, end_, delta);
    const EditorState& s = model.state();
    // An unchanged window is not committed, so small moves that round to the same place add no
    // step. A window stored unrounded can change even at delta 0: a start of 0.123 becomes 0.12.
    if (s.transitionStarts[*box] == start && s.transitionEnds[*box] == end) return;
    model.editableState().transitionStarts[*box] = start;
    model.editableState().transitionEnds[*box] = end;
    model.commitEdit();
}

void setTransitionEasing(EditorModel& model, const std::string& easing) {
    editSelected(model, [&easing](EditorState& s, int i) { s.transitionEasings[i] = easing; });
}

void setEntryBehavior(EditorModel& model, const std::string& behavior) {
    editSelected(model, [&behavior](EditorState& s, int i) { s.entryBehaviors[i] = behavior; });
}

void setExitBehavior(EditorModel& model, const std::string& behavior) {
    editSelected(model, [&behavior](EditorState& s, int i) { s.exitBehaviors[i] = behavior; });
}

void toggleEntryScaleFromZero(EditorModel& model) {
    editSelected(model, [](EditorState& s, int i) { s.entryScaleFromZero[i] = !s.entryScaleFromZero[i]; });
}

void toggleExitScaleToZero(EditorModel& model) {
    editSelected(model, [](EditorState& s, int i) { s.exitScaleToZero[i] = !s.exitScaleToZero[i]; });
}

// Any transition other than kHideCut becomes kHideCut. Toggling back gives kCutMidpoint, not the
// value held before.
void toggleHideCut(EditorModel& model) {
    const auto box = model.selectedBox();
    if (!box || !model.state().poses[*box].enabled) return;
    std::string& transition = model.editableState().sourceTransitions[*box];
    transition = transition == motion::kHideCut ? motion::kCutMidpoint : motion::kHideCut;
    model.commitEdit();
}

// An inverted window counts as 0, and a half percent goes up: a width of 0.125 gives 13.
double transitionDurationPercent(double start, double end) {
    const double percent = std::floor(std::max(0.0, (end - start) * 100) + 0.5);
    return std::isfinite(percent) ? percent : 0;
}

std::string transitionDurationText(double start, double end) {
    return wholeText(transitionDurationPercent(start, end)) + "%";
}

// Each end is multiplied and rounded on its own: 0.25 and 0.8 of 2000 ms give 500 and 1600.
std::string transitionTimesText(double start, double end, double durationMs) {
    return "Start: " + wholeText(start * durationMs) + " ms \u00b7 End: " + wholeText(end * durationMs) + " ms";
}

std::string millisecondsText(double ms) { return wholeText(ms) + " ms"; }

}  // namespace orvane::presets
