#pragma once

#include <QFrame>

namespace orvane::ui {

class ErrorSlots;
class WrappingLabel;

// Shows the first non-empty error slot with a button that dismisses them all.
class ErrorPanel : public QFrame {
    Q_OBJECT

public:
    ErrorPanel(ErrorSlots& errors, QWidget* parent = nullptr);
    QString message() const;

private:
    void refresh();

    ErrorSlots& errors_;
    WrappingLabel* message_;
};

}  // namespace orvane::ui
