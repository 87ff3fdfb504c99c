#pragma once

#include "editor/ui/MessageBar.h"

namespace orvane::ui {

class ErrorSlots;

// Shows the first non-empty error slot with a button that dismisses them all.
class ErrorPanel : public MessageBar {
    Q_OBJECT

public:
    ErrorPanel(ErrorSlots& errors, QWidget* parent = nullptr);
    QString message() const;

private:
    void refresh();

    ErrorSlots& errors_;
};

}  // namespace orvane::ui
