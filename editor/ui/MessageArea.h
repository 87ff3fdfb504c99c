#pragma once

#include "editor/ui/MessageBar.h"

class QTimer;

namespace orvane::ui {

// The message area under the canvas: what the editor has to say that is neither an error nor
// an update, such as work brought back to the daemon or a confirmed save.
class MessageArea : public MessageBar {
    Q_OBJECT

public:
    explicit MessageArea(QWidget* parent = nullptr);

    // Shows the message until it is dismissed or replaced.
    void say(const QString& message);
    // Shows the message for a few seconds.
    void confirm(const QString& message);

    static constexpr int kConfirmationMs = 4000;

private:
    QTimer* expiry_;
};

}  // namespace orvane::ui
