/*
 * Keeps three independent messages and picks the one to show by fixed priority, emitting changed()
 * when a setter alters a slot and after each dismissal.
 */
#include "editor/widgets/ErrorSlots.h"

namespace orvane::ui {

QString ErrorSlots::shownMessage() const {
    if (!operationError_.isEmpty()) return operationError_;
    if (!settingsError_.isEmpty()) return settingsError_;
    return closePromptError_;
}

void ErrorSlots::dismissErrors() {
    operationError_.clear();
    settingsError_.clear();
    closePromptError_.clear();
    emit changed();
}

void ErrorSlots::set(QString& slot, const QString& message) {
    if (slot == message) return;
    slot = message;
    emit changed();
}

}  // namespace orvane::ui
