/*
 * Turns vertical pointer movement into stepped values for a number field, and formats such values
 * as text. The drag works from its start value and position and keeps only whether it has begun,
 * so rounding errors don't build up between moves.
 */
#include "core/editor/NumberDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvane::ui {

namespace {
constexpr double kPixelsPerStep = 5;
}

double withinRange(double value, const NumberDragSettings& settings) {
    return std::clamp(value, settings.minimum, settings.maximum);
}

double effectiveStep(double step) { return std::isfinite(step) && step > 0 ? step : 1; }

int stepPrecision(double step) {
    step = effectiveStep(step);
    // The shortest text that reads back as the step is the step "as written".
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, step);
        if (std::strtod(text, nullptr) == step) break;
    }
    const std::string s(text);
    // Exponent text needs its own count: 2.5e-05 has one mantissa digit and exponent -5, so 6
    // decimals; 50 is first matched as 5e+01 and gives 0.
    if (const auto e = s.find('e'); e != std::string::npos) {
        const int exponent = std::stoi(s.substr(e + 1));
        const auto dot = s.find('.');
        const int mantissaDigits = dot == std::string::npos || dot > e ? 0 : int(e - dot - 1);
        return std::max(0, mantissaDigits - exponent);
    }
    const auto dot = s.find('.');
    return dot == std::string::npos ? 0 : int(s.size() - dot - 1);
}

NumberDrag::NumberDrag(double startValue, double startY, const NumberDragSettings& settings)
    : startValue_(startValue),
      startY_(startY),
      step_(effectiveStep(settings.step)),
      precision_(stepPrecision(settings.step)),
      range_(settings) {}

std::optional<double> NumberDrag::moveTo(double y) {
    // Truncation leaves a dead zone under 5 pixels both ways; 7 pixels up is 1.4, so one step.
    const double n = std::trunc((startY_ - y) / kPixelsPerStep);
    // Once active, returning to the start yields the start value rather than nothing.
    if (!active_ && n == 0) return std::nullopt;
    active_ = true;
    return withinRange(startValue_ + n * step_, range_);
}

std::string formatWithPrecision(double value, int precision) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", precision, value);
    return text;
}

std::string formatAtMostDecimals(double value, int maxDecimals) {
    std::string text = formatWithPrecision(value, maxDecimals);
    // Without a point the zeros are significant: stripping them would turn 50 into 5.
    if (text.find('.') == std::string::npos) return text;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    // -0.001 at two decimals is -0.00, which strips down to -0.
    if (text == "-0") text = "0";
    return text;
}

}  // namespace orvane::ui
