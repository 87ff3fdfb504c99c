/*
 * Puts a ring around a text field or drop-down that got the focus from the keyboard. One event
 * filter on the application remembers whether the last input was a key or a press, and turns
 * focus, move, resize and hide events into calls to show(), place() and hide(). A single ring
 * widget serves all fields: it is a sibling of the focused one and changes parent when the focus
 * moves elsewhere.
 */
#include "editor/widgets/FocusRing.h"

#include "editor/widgets/NumberField.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

namespace orvane::ui {

namespace {

constexpr int kGap = 1;
constexpr int kWidth = 2;
const QColor kRingColour(0x38, 0xbd, 0xf8);

class RingWidget : public QWidget {
public:
    explicit RingWidget(QWidget* parent) : QWidget(parent) {
        // The ring's rectangle covers the field, so pointer events must pass through it to reach
        // the field.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kRingColour, kWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so insetting by half its width keeps the whole stroke
        // inside the widget. The path's corner radius comes to 3 + 1 + 1 = 5.
        const qreal half = kWidth / 2.0;
        // The field's 3 px corners, grown by the gap and the ring.
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 3 + kGap + half, 3 + kGap + half);
    }
};

// Text fields and drop-downs; a number field and the editor inside a drop-down are not, nor
// the fields of a file dialog, which keeps the platform's look.
bool takesRing(const QWidget* widget) {
    if (qobject_cast<const QFileDialog*>(widget->window())) return false;
    if (qobject_cast<const QComboBox*>(widget)) return true;
    if (!qobject_cast<const QLineEdit*>(widget) || qobject_cast<const NumberField*>(widget)) return false;
    return !qobject_cast<const QComboBox*>(widget->parentWidget());
}

// Reasons such as a window activation or a call from code do not tell which device was used, so
// the last input decides.
bool fromKeyboard(Qt::FocusReason reason, bool lastInputWasKey) {
    switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason: return true;
        case Qt::MouseFocusReason: return false;
        default: return lastInputWasKey;
    }
}

void setMarked(QWidget* field, bool marked) {
    // Polishing again is costly and has no effect when the mark is unchanged.
    if (field->property(FocusRing::kProperty).toBool() == marked) return;
    field->setProperty(FocusRing::kProperty, marked);
    // A style sheet reads a dynamic property only when it polishes the widget again.
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

}  // namespace

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

void FocusRing::install(QApplication& app) {
    // The filter is a direct child of the application, which owns it and lets a later call find
    // it.
    if (app.findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly)) return;
    app.installEventFilter(new FocusRing(&app));
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: lastInputWasKey_ = true; break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin: lastInputWasKey_ = false; break;
        case QEvent::FocusIn:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && takesRing(widget)) {
                if (fromKeyboard(static_cast<QFocusEvent*>(event)->reason(), lastInputWasKey_))
                    show(widget);
                else
                    hide();
            }
            break;
        case QEvent::FocusOut:
            if (watched == field_) hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The ring shares the field's parent and so moves with it; only the field's own
            // geometry has to be followed.
            if (watched == field_) place();
            break;
        case QEvent::Hide:
            if (watched == field_) hide();
            break;
        default: break;
    }
    // The filter only observes; returning true would keep the event from its receiver.
    return false;
}

void FocusRing::show(QWidget* field) {
    if (field_ && field_ != field) hide();
    field_ = field;
    setMarked(field, true);
    // A field without a parent gives the ring no place to live, so it gets only the property.
    if (!field->parentWidget()) return;
    // The ring dies with its parent; the QPointer then reads null and a new one is made. Changing
    // the parent hides a widget, so show() has to follow.
    if (!ring_) ring_ = new RingWidget(field->parentWidget());
    else if (ring_->parentWidget() != field->parentWidget()) ring_->setParent(field->parentWidget());
    place();
    ring_->show();
    ring_->raise();
}

void FocusRing::hide() {
    if (field_) setMarked(field_, false);
    field_ = nullptr;
    if (ring_) ring_->hide();
}

void FocusRing::place() {
    if (!field_ || !ring_) return;
    const int grow = kGap + kWidth;
    // Each side grows by 3 px: a 100 by 24 field at (10, 10) gets a 106 by 30 ring at (7, 7).
    ring_->setGeometry(field_->geometry().adjusted(-grow, -grow, grow, grow));
}

}  // namespace orvane::ui
