#pragma once

// The right-hand end of the canvas header: the overall transition duration, Preview and
// Apply.

#include "core/editor/EditorModel.h"
#include "editor/ui/inspector/InspectorParts.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvane::link {
class ConnectionController;
}

namespace orvane::ui {
class ApplyAction;
class NumberField;
}  // namespace orvane::ui

namespace orvane::canvas {

class CanvasPreview;

class TransitionControls : public QWidget {
public:
    // Everything given must outlive the controls.
    TransitionControls(presets::EditorModel& model, CanvasPreview& preview, ui::ApplyAction& apply,
                       link::ConnectionController& connection, QWidget* parent = nullptr);
    ~TransitionControls() override;

    ui::NumberField* durationField() const { return duration_; }
    QPushButton* previewButton() const { return preview_; }
    QPushButton* applyButton() const { return apply_; }

private:
    void syncApply();

    presets::EditorModel& model_;
    ui::ApplyAction& applyAction_;
    ui::inspector::NumberBindings numbers_;
    int subscription_ = 0;
    ui::NumberField* duration_;
    QPushButton* preview_;
    QPushButton* apply_;
};

}  // namespace orvane::canvas
