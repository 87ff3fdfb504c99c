/*
 * Filters the window's close events and lets one through only when CloseState grants it.
 */
#include "shell/CloseHandler.h"

#include <QCloseEvent>
#include <QWidget>

namespace orvane::shell {

CloseHandler::CloseHandler(QWidget& window, CloseState& closeState, std::function<void()> closeRefused)
    : QObject(&window), closeState_(closeState), closeRefused_(std::move(closeRefused)) {
    window.installEventFilter(this);
}

bool CloseHandler::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent() || event->type() != QEvent::Close) return false;
    // Asked only for the window's own Close event, so no other event uses up an approval.
    if (closeState_.take()) return false;
    event->ignore();
    closeRefused_();
    return true;
}

}  // namespace orvane::shell
