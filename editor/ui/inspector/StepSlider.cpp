#include "editor/ui/inspector/StepSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace orvane::ui::inspector {

StepSlider::StepSlider(presets::EditorModel& model, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), model_(model) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::sliderPressed, this, [this] {
        endDrag();
        dragStart_ = value();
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

void StepSlider::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isSliderDown()) {
        // Back to the start inside the drag's group: the drag leaves no step at all.
        setValue(dragStart_);
        releaseHandle();
        event->accept();
        return;
    }
    QSlider::keyPressEvent(event);
}

void StepSlider::focusOutEvent(QFocusEvent* event) {
    // Whatever took the focus (another window, a popup, a dialog) took the pointer too: its
    // release never comes here.
    releaseHandle();
    QSlider::focusOutEvent(event);
}

void StepSlider::hideEvent(QHideEvent* event) {
    // A slider hidden mid-drag never sees its release.
    releaseHandle();
    QSlider::hideEvent(event);
}

void StepSlider::releaseHandle() {
    if (isSliderDown()) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QSlider::mouseReleaseEvent(&release);
    }
    endDrag();
}

void StepSlider::endDrag() {
    if (!grouping_) return;
    grouping_ = false;
    model_.endStepGroup();
}

}  // namespace orvane::ui::inspector
