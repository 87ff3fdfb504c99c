#pragma once

#include <QWidget>
#include <functional>

namespace orvane::ui {

// Runs work on the event loop's turn after `window` has flushed its first frame: what is not
// on screen at first is built once the operator already sees the window. Once `context` is
// gone, the work never runs.
void runAfterFirstFrame(QWidget& window, QObject& context, std::function<void()> work);

}  // namespace orvane::ui
