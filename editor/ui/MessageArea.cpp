/*
 * Shows one message at a time in a bar, either until it is dismissed or until a single-shot timer
 * hides it.
 */
#include "editor/ui/MessageArea.h"

#include "editor/ui/DismissButton.h"
#include "editor/ui/StatusRole.h"
#include "editor/ui/WrappingLabel.h"

#include <QTimer>

namespace orvane::ui {

MessageArea::MessageArea(QWidget* parent)
    : MessageBar("messageArea", QStringLiteral("Messages"), QStringLiteral("Dismiss message"), parent),
      expiry_(new QTimer(this)) {
    announceAsStatus(staticMetaObject);
    expiry_->setSingleShot(true);
    connect(expiry_, &QTimer::timeout, this, &QWidget::hide);
    connect(dismiss_, &QPushButton::clicked, this, [this] {
        expiry_->stop();
        hide();
    });
    hide();
}

void MessageArea::say(const QString& message) {
    // A timer left from an earlier confirm() would cut this message short: one said 3 s later
    // would vanish after 1 s.
    expiry_->stop();
    text_->setText(message);
    // The status reads what it says; showing it is its announcement.
    setAccessibleDescription(message);
    show();
}

void MessageArea::confirm(const QString& message) {
    say(message);
    // Started after say(), which stops the timer.
    expiry_->start(kConfirmationMs);
}

}  // namespace orvane::ui
