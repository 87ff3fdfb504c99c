#include "editor/ui/UpdateNotice.h"

#include "editor/ui/DismissButton.h"
#include "editor/ui/WrappingLabel.h"

#include <QAccessible>
#include <QHBoxLayout>

namespace orvane::ui {

UpdateNotice::UpdateNotice(QWidget* parent) : QFrame(parent) {
    setProperty("orvaneRole", "updateNotice");
    setAccessibleName(QStringLiteral("Update notice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    text_ = new WrappingLabel(this);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    link_ = new QPushButton(this);
    link_->setProperty("orvaneRole", "link");
    link_->setCursor(Qt::PointingHandCursor);
    row->addWidget(link_, 0, Qt::AlignVCenter);
    auto* dismiss = new DismissButton(QStringLiteral("Dismiss update notice"), this);
    row->addWidget(dismiss, 0, Qt::AlignVCenter);
    connect(dismiss, &QPushButton::clicked, this, &UpdateNotice::dismissRequested);
    connect(link_, &QPushButton::clicked, this, &UpdateNotice::downloadRequested);
    QFrame::hide();
}

void UpdateNotice::show(const UpdateNoticeState& state, const QString& sentence, const QString& linkText) {
    const bool available = !state.newerVersion.isEmpty();
    const bool visible = !state.dismissed && (available || !state.message.isEmpty());
    text_->setText(available ? sentence : state.message);
    link_->setText(linkText);
    link_->setAccessibleName(linkText);
    link_->setVisible(available);
    const bool appeared = visible && isHidden();
    setVisible(visible);
    if (appeared) {
        // Announced politely, as a status.
        QAccessibleEvent status(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&status);
    }
}

}  // namespace orvane::ui
