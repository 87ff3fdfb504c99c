#include "editor/ui/ErrorPanel.h"

#include "editor/ui/DismissButton.h"
#include "editor/ui/ErrorSlots.h"

#include <QAccessible>
#include <QHBoxLayout>
#include "editor/ui/WrappingLabel.h"

namespace orvane::ui {

ErrorPanel::ErrorPanel(ErrorSlots& errors, QWidget* parent) : QFrame(parent), errors_(errors) {
    setProperty("orvaneRole", "errorPanel");
    setAccessibleName(QStringLiteral("Error"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    message_ = new WrappingLabel(this);
    row->addWidget(message_, 1, Qt::AlignVCenter);
    auto* dismiss = new DismissButton(QStringLiteral("Dismiss error"), this);
    row->addWidget(dismiss, 0, Qt::AlignVCenter);
    connect(dismiss, &QPushButton::clicked, &errors_, &ErrorSlots::dismissErrors);
    connect(&errors_, &ErrorSlots::changed, this, &ErrorPanel::refresh);
    refresh();
}

QString ErrorPanel::message() const { return message_->text(); }

void ErrorPanel::refresh() {
    const QString text = errors_.shownMessage();
    const bool wasVisible = !isHidden();
    const bool changed = text != message_->text();
    message_->setText(text);
    setVisible(!text.isEmpty());
    if (!text.isEmpty() && (!wasVisible || changed)) {
        // Screen readers announce it at once, as an alert.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

}  // namespace orvane::ui
