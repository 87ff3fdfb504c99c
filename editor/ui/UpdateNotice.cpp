#include "editor/ui/UpdateNotice.h"

#include "editor/ui/DismissButton.h"
#include "editor/ui/WrappingLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace orvane::ui {

namespace {

// Assistive technology meets the notice as a status bar: a region read politely when it shows
// or changes, without interrupting.
QAccessibleInterface* statusInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(UpdateNotice::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    return nullptr;
}

}  // namespace

UpdateNotice::UpdateNotice(QWidget* parent)
    : MessageBar("updateNotice", QStringLiteral("Update notice"), QStringLiteral("Dismiss update notice"), parent) {
    static const bool statusRole = [] {
        QAccessible::installFactory(&statusInterface);
        return true;
    }();
    (void)statusRole;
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
    const bool visible = !state.dismissed && (available || !state.message.isEmpty());
    text_->setText(available ? sentence : state.message);
    link_->setText(linkText);
    link_->setAccessibleName(linkText);
    link_->setVisible(available);
    // The status reads what it says; showing it is its announcement.
    setAccessibleDescription(available ? sentence + linkText : state.message);
    setVisible(visible);
}

}  // namespace orvane::ui
