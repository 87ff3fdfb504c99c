#pragma once

// How numbers go into JSON that this program writes: whole values without a decimal point.

#include <nlohmann/json.hpp>

namespace orvane {

// A whole double as an integer, so 250 is never written as 250.0.
nlohmann::ordered_json numberJson(double value);

}  // namespace orvane
