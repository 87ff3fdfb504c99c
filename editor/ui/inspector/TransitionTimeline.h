#pragma once

// The transition timeline: a track with ticks at the quarters, the box's window as a button
// that moves it, and the start and end handles as sliders whose thumbs alone take the pointer.

#include "core/editor/EditorModel.h"

#include <QWidget>

namespace orvane::ui::inspector {

class StepSlider;
class TransitionWindow;

class TransitionTimeline : public QWidget {
public:
    TransitionTimeline(presets::EditorModel& model, QWidget* parent);

    void sync();
    // The track in the widget's coordinates.
    QRect track() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    presets::EditorModel& model_;
    TransitionWindow* window_;
    StepSlider* startHandle_;
    StepSlider* endHandle_;
};

}  // namespace orvane::ui::inspector
