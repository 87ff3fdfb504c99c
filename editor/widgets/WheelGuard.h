#pragma once

// A wheel turned over a value control the operator has not chosen (a drop-down, slider or
// spin box without the focus) scrolls the page under it and changes nothing: scrolling the
// inspector past its controls must not move a box that may be on air. A control the operator
// clicked or tabbed into takes the wheel as before.

#include <QObject>

class QApplication;

namespace orvane::ui {

class WheelGuard : public QObject {
    Q_OBJECT

public:
    // Watches the whole application; installed once, the later calls do nothing.
    static void install(QApplication& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelGuard(QObject* parent);
};

}  // namespace orvane::ui
