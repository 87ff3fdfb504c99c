/*
 * Builds the shared row of a message and a dismiss button, into which a subclass can insert
 * further controls.
 */
#include "editor/ui/MessageBar.h"

#include "editor/ui/DismissButton.h"
#include "editor/ui/WrappingLabel.h"

#include <QHBoxLayout>

namespace orvane::ui {

MessageBar::MessageBar(const char* role, const QString& name, const QString& dismissLabel, QWidget* parent)
    : QFrame(parent) {
    // Set before the first markPart(), which copies this property onto the part.
    setProperty("orvaneRole", role);
    setAccessibleName(name);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(12, 10, 12, 10);
    row_->setSpacing(12);
    text_ = new WrappingLabel(this);
    markPart(text_);
    row_->addWidget(text_, 1, Qt::AlignVCenter);
    dismiss_ = new DismissButton(dismissLabel, this);
    markPart(dismiss_);
    row_->addWidget(dismiss_, 0, Qt::AlignVCenter);
}

void MessageBar::markPart(QWidget* widget) { widget->setProperty("messageBar", property("orvaneRole")); }

void MessageBar::addBeforeDismiss(QWidget* widget) {
    markPart(widget);
    // The first control goes in at index 1 and pushes the button to 2, so later controls follow
    // earlier ones.
    row_->insertWidget(row_->indexOf(dismiss_), widget, 0, Qt::AlignVCenter);
}

}  // namespace orvane::ui
