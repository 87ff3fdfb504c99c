#pragma once

// How JSON that this program writes looks: whole values without a decimal point, other
// numbers in their shortest form that reads back the same (1e-7, not 1e-07).

#include <string>

#include <nlohmann/json.hpp>

namespace orvane {

// A whole double as an integer, so 250 is never written as 250.0.
nlohmann::ordered_json numberJson(double value);

// Every whole floating-point number inside value, at any depth, becomes an integer.
void wholeNumbersAsIntegers(nlohmann::ordered_json& value);

// The text of value, compact (indent -1) or indented by indent spaces per level, with
// numbers in their shortest round-trip form. A string that is not UTF-8 (never one that
// was parsed) gets replacement characters rather than a failed write.
std::string jsonText(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace orvane
