#include "editor/widgets/WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace orvane::ui {

namespace {

bool isValueControl(const QObject* object) {
    // A scroll bar is how a scroll area takes the wheel: it stays free.
    if (qobject_cast<const QScrollBar*>(object) != nullptr) return false;
    return qobject_cast<const QComboBox*>(object) != nullptr || qobject_cast<const QAbstractSlider*>(object) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

}  // namespace

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) {}

void WheelGuard::install(QApplication& app) {
    if (app.findChild<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly)) return;
    app.installEventFilter(new WheelGuard(&app));
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the program passes here: the type first, the casts only for these two.
    const QEvent::Type type = event->type();
    if ((type != QEvent::Polish && type != QEvent::Wheel) || !isValueControl(watched)) return false;
    auto* control = static_cast<QWidget*>(watched);
    if (type == QEvent::Polish && control->focusPolicy() == Qt::WheelFocus) {
        // A wheel gives the focus to a control that takes it by wheel before the control sees
        // the wheel; such a control would always count as chosen.
        control->setFocusPolicy(Qt::StrongFocus);
    }
    if (type == QEvent::Wheel && !control->hasFocus()) {
        // Ignored, the wheel goes on to the parents: the scroll area scrolls.
        event->ignore();
        return true;
    }
    return false;
}

}  // namespace orvane::ui
