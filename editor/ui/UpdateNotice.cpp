/*
 * Shows the update state as a bar with a message, a download link and a dismiss button. The two
 * buttons only emit requests: a dismiss click hides nothing until show() is given a dismissed
 * state.
 */
#include "editor/ui/UpdateNotice.h"

#include "editor/ui/DismissButton.h"
#include "editor/ui/StatusRole.h"
#include "editor/ui/WrappingLabel.h"

#include <QPushButton>

namespace orvane::ui {

UpdateNotice::UpdateNotice(QWidget* parent)
    : MessageBar("updateNotice", QStringLiteral("Update notice"), QStringLiteral("Dismiss update notice"), parent) {
    announceAsStatus(staticMetaObject);
    link_ = new QPushButton(this);
    link_->setProperty("orvaneRole", "link");
    link_->setCursor(Qt::PointingHandCursor);
    addBeforeDismiss(link_);
    connect(dismiss_, &QPushButton::clicked, this, &UpdateNotice::dismissRequested);
    connect(link_, &QPushButton::clicked, this, &UpdateNotice::downloadRequested);
    QFrame::hide();
}

void UpdateNotice::show(const UpdateNoticeState& state, const QString& sentence, const QString& linkText) {
    const bool available = !state.newerVersion.isEmpty();
    // A newer version shows the sentence and the link, otherwise the message stands alone; with
    // neither, or once dismissed, the bar is hidden.
    const bool visible = !state.dismissed && (available || !state.message.isEmpty());
    text_->setText(available ? sentence : state.message);
    link_->setText(linkText);
    link_->setAccessibleName(linkText);
    link_->setVisible(available);
    // The status reads what it says; showing it is its announcement.
    setAccessibleDescription(available ? sentence + linkText : state.message);
    // Comes last so that the text and description are in place when the bar appears.
    setVisible(visible);
}

}  // namespace orvane::ui
