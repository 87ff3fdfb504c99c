#pragma once

// The inspector's transition section for the selected box: Start and End, the duration
// read-out and the easing, the timeline, its time labels, and the Entry and Exit choices.

#include "core/editor/EditorModel.h"
#include "editor/ui/inspector/InspectorParts.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace orvane::ui::inspector {

class InspectorToggle;
class TransitionTimeline;
class ValueReadOut;

class TransitionSection : public QWidget {
public:
    TransitionSection(presets::EditorModel& model, QWidget* parent);

    void sync();

private:
    QWidget* buildTimes();
    QWidget* buildFlight(bool entry, QWidget* parent);

    presets::EditorModel& model_;
    NumberBindings numbers_;
    ValueReadOut* duration_;
    QComboBox* easing_;
    TransitionTimeline* timeline_;
    QLabel* startTime_;
    QLabel* times_;
    QLabel* endTime_;
    QComboBox* entry_;
    QComboBox* exit_;
    InspectorToggle* scaleUp_;
    InspectorToggle* scaleDown_;
};

}  // namespace orvane::ui::inspector
