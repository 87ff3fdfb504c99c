#pragma once

// The canvas header's "Undo" and "Redo" buttons, enabled while their stack holds a step.

#include "core/editor/EditorModel.h"

#include <QWidget>

class QToolButton;

namespace orvane::canvas {

class HistoryButtons : public QWidget {
public:
    explicit HistoryButtons(presets::EditorModel& model, QWidget* parent = nullptr);
    ~HistoryButtons() override;

    QToolButton* undoButton() const { return undo_; }
    QToolButton* redoButton() const { return redo_; }

private:
    void sync();

    presets::EditorModel& model_;
    int subscription_ = 0;
    QToolButton* undo_;
    QToolButton* redo_;
};

}  // namespace orvane::canvas
