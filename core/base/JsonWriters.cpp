#include "core/base/JsonWriters.h"

#include <cmath>
#include <cstdint>

namespace orvane {

nlohmann::ordered_json numberJson(double value) {
    // Beyond 2^53 a double no longer holds every integer; such values stay floating-point.
    if (std::floor(value) == value && std::abs(value) < 9.0e15) return static_cast<std::int64_t>(value);
    return value;
}

void wholeNumbersAsIntegers(nlohmann::ordered_json& value) {
    if (value.is_number_float()) {
        value = numberJson(value.get<double>());
    } else if (value.is_structured()) {
        for (auto& element : value) wholeNumbersAsIntegers(element);
    }
}

}  // namespace orvane
