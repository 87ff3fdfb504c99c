/*
 * Edits a number by typing or by dragging vertically, keeping the value in force apart from the
 * text being entered. Both ways of editing pass through the textEdited handler, which emits
 * valueEdited. setValue() records the value in force but leaves the text alone while the user
 * types; endEdit() then shows the held entry if there is one, otherwise the value in force.
 */
#include "editor/widgets/NumberField.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <cmath>

namespace orvane::ui {

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    setProperty("orvaneRole", "numberField");
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setCursor(Qt::SizeVerCursor);
    setFixedWidth(72);
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Only keystrokes into the focused field hold its text; a drag step shows a value of
        // its own making.
        typing_ = hasFocus() && !(drag_ && drag_->active());
        held_.reset();
        // Text that is not a number emits nothing, and lastEdited_ keeps the previous valid entry.
        if (const auto v = value()) {
            lastEdited_ = withinRange(*v, settings_);
            emit valueEdited(*lastEdited_);
        }
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { endEdit(); });
}

// New limits change neither the shown text nor the value in force.
void NumberField::setRange(double minimum, double maximum) {
    settings_.minimum = minimum;
    settings_.maximum = maximum;
}

void NumberField::setMinimum(double minimum) { settings_.minimum = minimum; }
void NumberField::setMaximum(double maximum) { settings_.maximum = maximum; }
void NumberField::setStep(double step) { settings_.step = step; }
void NumberField::setMaxDecimals(int decimals) { maxDecimals_ = decimals; }

QString NumberField::formatted(double value) const {
    // A decimal limit, once set, takes precedence over the precision derived from the step.
    return QString::fromStdString(maxDecimals_ ? formatAtMostDecimals(value, *maxDecimals_)
                                               : formatWithPrecision(value, stepPrecision(settings_.step)));
}

void NumberField::setValue(double value) {
    inForce_ = value;
    held_.reset();
    if (!typing_) display(value);
}

// Keeps the last valid entry on show in place of the value in force, until the next edit or
// setValue() drops it.
void NumberField::holdEntry() {
    if (!lastEdited_) return;
    held_ = lastEdited_;
    if (!typing_) display(*held_);
}

void NumberField::display(double value) {
    const QString shown = formatted(value);
    // The same text set again would still move the caret.
    if (text() != shown) setText(shown);
}

void NumberField::endEdit() {
    typing_ = false;
    // With neither value known the text stays as typed.
    if (const auto shown = held_ ? held_ : inForce_) display(*shown);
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
        // Untouched by typing, the field drags from the value in force, not its rounded text.
        if (const auto v = value())
            drag_.emplace(!typing_ && !held_ && inForce_ ? *inForce_ : *v, event->position().y(), settings_);
    }
    QLineEdit::mousePressEvent(event);
}

void NumberField::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ && (event->buttons() & Qt::LeftButton)) {
        // While the drag yields no value the event goes on to the base class, where it can still
        // select text.
        if (const auto next = drag_->moveTo(event->position().y())) {
            const QString shown = QString::fromStdString(formatWithPrecision(*next, drag_->precision()));
            if (shown != text()) {
                setText(shown);
                // setText() does not raise textEdited, so it is emitted here to send the drag step
                // through the same handler as typing.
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

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu takes the focus without ending the edit.
    if (event->reason() != Qt::PopupFocusReason) endEdit();
}

}  // namespace orvane::ui
