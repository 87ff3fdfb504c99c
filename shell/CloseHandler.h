#pragma once

#include "shell/ShellState.h"

#include <QObject>
#include <functional>

class QWidget;

namespace orvane::shell {

// Watches the main window's close requests: an approved one goes ahead, any other is
// refused and reported, so the editor can ask about unsaved changes first. Owned by the
// window it watches.
class CloseHandler : public QObject {
    Q_OBJECT

public:
    CloseHandler(QWidget& window, CloseState& closeState, std::function<void()> closeRefused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CloseState& closeState_;
    std::function<void()> closeRefused_;
};

}  // namespace orvane::shell
