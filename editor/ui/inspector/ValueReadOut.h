#pragma once

// A read-out whose figure reaches assistive technology as its value (the name says what
// it measures), with each change of the figure announced.

#include <QLabel>

namespace orvane::ui::inspector {

class ValueReadOut : public QLabel {
public:
    ValueReadOut(double minimum, double maximum, QWidget* parent);

    // Shows text for the figure value; a changed figure is announced.
    void showValue(double value, const QString& text);
    double value() const { return value_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

private:
    double minimum_;
    double maximum_;
    double value_;
};

}  // namespace orvane::ui::inspector
