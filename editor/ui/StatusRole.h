#pragma once

class QMetaObject;

namespace orvane::ui {

// Assistive technology meets widgets of this class as a status bar: a region read politely
// when it shows or changes, without interrupting.
void announceAsStatus(const QMetaObject& widgetClass);

}  // namespace orvane::ui
