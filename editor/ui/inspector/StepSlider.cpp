#include "editor/ui/inspector/StepSlider.h"

#include <QSignalBlocker>

namespace orvane::ui::inspector {

StepSlider::StepSlider(presets::EditorModel& model, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), model_(model) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::sliderPressed, this, [this] {
        endDrag();
        model_.beginStepGroup();
        grouping_ = true;
    });
    connect(this, &QSlider::sliderReleased, this, [this] { endDrag(); });
}

StepSlider::~StepSlider() { endDrag(); }

void StepSlider::showValue(int value) {
    if (QSlider::value() == value) return;
    const QSignalBlocker block(this);
    setValue(value);
}

void StepSlider::hideEvent(QHideEvent* event) {
    // A slider hidden mid-drag never sees its release.
    endDrag();
    QSlider::hideEvent(event);
}

void StepSlider::endDrag() {
    if (!grouping_) return;
    grouping_ = false;
    model_.endStepGroup();
}

}  // namespace orvane::ui::inspector
