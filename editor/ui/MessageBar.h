#pragma once

#include <QFrame>

class QHBoxLayout;

namespace orvane::ui {

class DismissButton;
class WrappingLabel;

// One row under the canvas: a message taking the free width, then a dismiss button.
class MessageBar : public QFrame {
    Q_OBJECT

protected:
    MessageBar(const char* role, const QString& name, const QString& dismissLabel, QWidget* parent);

    // Places a control between the message and the dismiss button.
    void addBeforeDismiss(QWidget* widget);

    WrappingLabel* text_;
    DismissButton* dismiss_;

private:
    QHBoxLayout* row_;
};

}  // namespace orvane::ui
