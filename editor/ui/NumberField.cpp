/*
 * Turns typing and vertical dragging into one stream of valueEdited signals. Both reach it through
 * textEdited, which QLineEdit emits for typing and the drag handler emits itself; setText() alone
 * does not raise it, so setValue() stays silent. The text is the only store of the value, and
 * value() parses it anew on each call.
 */
#include "editor/ui/NumberField.h"

#include <QMouseEvent>
#include <cmath>

namespace orvane::ui {

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    setProperty("orvaneRole", "numberField");
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setCursor(Qt::SizeVerCursor);
    setFixedWidth(72);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (const auto v = value()) emit valueEdited(*v);
    });
}

// Leaves the shown text alone; the limits are handed to a drag at the next press.
void NumberField::setRange(double minimum, double maximum) {
    settings_.minimum = minimum;
    settings_.maximum = maximum;
}

void NumberField::setMinimum(double minimum) { settings_.minimum = minimum; }
void NumberField::setMaximum(double maximum) { settings_.maximum = maximum; }
void NumberField::setStep(double step) { settings_.step = step; }

void NumberField::setValue(double value) {
    // The precision comes from the step at this moment, so setStep() belongs before setValue().
    setText(QString::fromStdString(formatWithPrecision(value, stepPrecision(settings_.step))));
}

std::optional<double> NumberField::value() const {
    bool ok = false;
    const double v = text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void NumberField::mousePressEvent(QMouseEvent* event) {
    drag_.reset();
    if (event->button() == Qt::LeftButton) {
        // Without a readable number a drag has no start value, so the press stays an ordinary one.
        if (const auto v = value()) drag_.emplace(*v, event->position().y(), settings_);
    }
    QLineEdit::mousePressEvent(event);
}

void NumberField::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ && (event->buttons() & Qt::LeftButton)) {
        if (const auto next = drag_->moveTo(event->position().y())) {
            const QString shown = QString::fromStdString(formatWithPrecision(*next, drag_->precision()));
            // A move can round to the text already shown, which is no edit.
            if (shown != text()) {
                setText(shown);
                emit textEdited(shown);
            }
            event->accept();
            return;  // an active drag selects no text
        }
    }
    QLineEdit::mouseMoveEvent(event);
}

void NumberField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) drag_.reset();
    QLineEdit::mouseReleaseEvent(event);
}

}  // namespace orvane::ui
