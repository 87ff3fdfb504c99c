#pragma once

// How numbers go into JSON that this program writes: whole values without a decimal point.

#include <nlohmann/json.hpp>

namespace orvane {

// A whole double as an integer, so 250 is never written as 250.0.
nlohmann::ordered_json numberJson(double value);

// Every whole floating-point number inside value, at any depth, becomes an integer.
void wholeNumbersAsIntegers(nlohmann::ordered_json& value);

}  // namespace orvane
