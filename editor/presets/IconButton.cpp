/*
 * Draws a small symbol button whose frame, fill and symbol colour follow its hover, focus, armed
 * and enabled state. Setters and hover handlers store a flag and call update(), and paintEvent
 * works out the look afresh from those flags, so a change that skips update() would not show until
 * the next repaint. shown() decides visibility for both painting and hit testing, which keeps a
 * hidden button from taking clicks.
 */
#include "editor/presets/IconButton.h"

#include "editor/presets/RowLook.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvane::ui::library {

IconButton::IconButton(LibrarySymbol symbol, Look look, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), look_(look) {
    setFixedSize(look::kSmallButton, look::kSmallButton);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize IconButton::sizeHint() const { return {look::kSmallButton, look::kSmallButton}; }

void IconButton::setRevealed(bool revealed) {
    if (revealed_ == revealed) return;
    revealed_ = revealed;
    update();
}

// Focus counts as well as the pointer, so a bare button reached with Tab is visible while it can
// be pressed from the keyboard.
bool IconButton::shown() const { return look_ != Look::Bare || revealed_ || hasFocus(); }

void IconButton::setArmed(bool armed) {
    // Without this check a repeated call would build a new glow each time.
    if (armed_ == armed) return;
    armed_ = armed;
    if (armed) {
        // The armed button glows: a soft red shadow of 9 px all round.
        auto* glow = new QGraphicsDropShadowEffect(this);
        glow->setOffset(0, 0);
        glow->setBlurRadius(9);
        glow->setColor(look::kNegative);
        // The widget owns its effect and deletes the old one when another, or nullptr, is set, so
        // disarming needs no delete.
        setGraphicsEffect(glow);
    } else {
        setGraphicsEffect(nullptr);
    }
    update();
}

bool IconButton::hitButton(const QPoint& pos) const {
    // Invisible is not clickable.
    return shown() && QAbstractButton::hitButton(pos);
}

void IconButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::focusInEvent(QFocusEvent* event) {
    // shown() and the lit colours read hasFocus(), so a change of focus has to repaint.
    update();
    QAbstractButton::focusInEvent(event);
}

void IconButton::focusOutEvent(QFocusEvent* event) {
    update();
    QAbstractButton::focusOutEvent(event);
}

void IconButton::keyPressEvent(QKeyEvent* event) {
    // Enter presses a focused button, as Space does, and goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    if (!shown()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.4);
    const bool lit = (hovered_ || hasFocus()) && isEnabled();
    // Half a pixel in on each side puts the 1 px pen on pixel centres: a 22 px button gets a frame
    // from 0.5 to 21.5, with crisp edges.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor symbolColour = look::kSecondary;
    switch (look_) {
        case Look::Bare:
            symbolColour = lit ? look::kAmber : look::kSecondary;
            break;
        case Look::Framed:
            if (armed_) {
                QColor fill = look::kNegative;
                fill.setAlphaF(0.14f);
                painter.setPen(QPen(look::kNegative, 1));
                painter.setBrush(fill);
                painter.drawRoundedRect(frame, 3, 3);
                symbolColour = look::kArmedText;
            } else {
                painter.setPen(QPen(lit ? look::kSecondary : look::kLine, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(frame, 3, 3);
                symbolColour = lit ? look::kText : look::kSecondary;
            }
            break;
        case Look::Amber:
            if (lit) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(look::kAmber);
                painter.drawRoundedRect(frame, 3, 3);
                symbolColour = QColor(0x11, 0x19, 0x23);
            } else {
                symbolColour = look::kText;
            }
            break;
    }
    // Starting at 4 and 14 wide, the symbol ends at 18, which leaves 4 px on every side of the 22
    // px button.
    drawSymbol(painter, symbol_, QRectF(4, 4, 14, 14), symbolColour);
}

}  // namespace orvane::ui::library
