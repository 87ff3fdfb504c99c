#pragma once

// Changing a number field by dragging the pointer up or down: 5 pixels a step.

#include <limits>
#include <optional>
#include <string>

namespace orvane::ui {

struct NumberDragSettings {
    double step = 1;  // not a positive number counts as 1
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
};

// A value kept to the field's minimum and maximum, whether typed or dragged.
double withinRange(double value, const NumberDragSettings& settings);

// Digits after the decimal point in the step as written: 2 for 0.01, 0 for 1 or 50.
int stepPrecision(double step);
double effectiveStep(double step);

class NumberDrag {
public:
    NumberDrag(double startValue, double startY, const NumberDragSettings& settings);

    // The new value for a pointer at y, or nothing while the drag has not yet moved a step.
    std::optional<double> moveTo(double y);
    bool active() const { return active_; }
    int precision() const { return precision_; }

private:
    double startValue_;
    double startY_;
    double step_;
    int precision_;
    NumberDragSettings range_;
    bool active_ = false;
};

std::string formatWithPrecision(double value, int precision);
// At most maxDecimals digits after the point, trailing zeros dropped: 21.33, 16, 12.5.
std::string formatAtMostDecimals(double value, int maxDecimals);

}  // namespace orvane::ui
