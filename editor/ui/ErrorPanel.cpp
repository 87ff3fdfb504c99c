/*
 * Mirrors the message the error slots choose to show: each change refreshes the text, an empty
 * message hides the panel, and its button dismisses the errors.
 */
#include "editor/ui/ErrorPanel.h"

#include "editor/ui/DismissButton.h"
#include "editor/ui/WrappingLabel.h"
#include "editor/widgets/ErrorSlots.h"

#include <QAccessible>

namespace orvane::ui {

ErrorPanel::ErrorPanel(ErrorSlots& errors, QWidget* parent)
    : MessageBar("errorPanel", QStringLiteral("Error"), QStringLiteral("Dismiss error"), parent), errors_(errors) {
    connect(dismiss_, &QPushButton::clicked, &errors_, &ErrorSlots::dismissErrors);
    connect(&errors_, &ErrorSlots::changed, this, &ErrorPanel::refresh);
    // Brings the panel in line with the slots at once, hiding it if they are empty.
    refresh();
}

QString ErrorPanel::message() const { return text_->text(); }

void ErrorPanel::refresh() {
    const QString text = errors_.shownMessage();
    // Both comparisons must precede the updates below, or a message that appears or changes would
    // go unannounced.
    const bool wasVisible = !isHidden();
    const bool changed = text != text_->text();
    text_->setText(text);
    setVisible(!text.isEmpty());
    if (!text.isEmpty() && (!wasVisible || changed)) {
        // Screen readers announce it at once, as an alert.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

}  // namespace orvane::ui
