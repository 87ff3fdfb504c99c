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
    // Every part of the bar carries the bar's role, which the theme's sheet reads on the part
    // itself: a rule on the bar's descendants would make every widget of the window look
    // through its ancestors for a bar.
    void markPart(QWidget* widget);

    QHBoxLayout* row_;
};

}  // namespace orvane::ui
