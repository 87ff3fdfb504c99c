#pragma once

// The inspector's edits of the selected box's own fields: enabled, source, size and
// position. Each edit ends in one commit, so one history step.

#include "core/editor/EditorModel.h"

namespace orvane::presets {

// A typed number as a box value: rounded (halves up) and kept within a million either way,
// far beyond every limit, so that sums of box values cannot overflow.
int typedWholeNumber(double value);

void setBoxEnabled(EditorModel& model, bool enabled);
void setBoxSource(EditorModel& model, int source);
// Taken as typed: the canvas clamps size and position when it next reads the box back.
void setBoxSize(EditorModel& model, double size);
void setBoxX(EditorModel& model, double x);
void setBoxY(EditorModel& model, double y);

}  // namespace orvane::presets
