#pragma once

// The transition panel's edits of the selected box: its window within the overall
// transition, easing, entry and exit, the scale toggles and Hide cut; and the texts the
// panel shows. Each edit is one commit, so one history step.

#include "core/editor/EditorModel.h"

#include <string>
#include <utility>

namespace orvane::presets {

// Both keep to 0..1; the start never passes the end and the end never falls below the
// start. Values within those bounds are stored as given, unrounded.
void setTransitionStart(EditorModel& model, double start);
void setTransitionEnd(EditorModel& model, double end);

// The window moved by delta track widths: it keeps its width to two decimals and stops at
// either end of the track. Gives the new start and end.
std::pair<double, double> movedTransitionWindow(double start, double end, double delta);

// Dragging the window on the timeline: every move that changes it is one step.
class TransitionWindowDrag {
public:
    explicit TransitionWindowDrag(const EditorModel& model);
    void moveTo(EditorModel& model, double delta) const;

private:
    double start_ = 0;
    double end_ = 1;
};

void setTransitionEasing(EditorModel& model, const std::string& easing);
void setEntryBehavior(EditorModel& model, const std::string& behavior);
void setExitBehavior(EditorModel& model, const std::string& behavior);
void toggleEntryScaleFromZero(EditorModel& model);
void toggleExitScaleToZero(EditorModel& model);
// Only while the selected box is enabled.
void toggleHideCut(EditorModel& model);

// The window's share of the overall duration in whole percent, and as shown: "17%".
double transitionDurationPercent(double start, double end);
std::string transitionDurationText(double start, double end);
// "Start: 500 ms · End: 1600 ms".
std::string transitionTimesText(double start, double end, double durationMs);
// "2000 ms".
std::string millisecondsText(double ms);

}  // namespace orvane::presets
