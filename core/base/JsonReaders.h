#pragma once

// Readers of single JSON values that every record reader shares.

#include <optional>

#include <nlohmann/json.hpp>

namespace orvane {

// A whole number held by a JSON number (16 or 16.0), within int range.
std::optional<int> wholeNumber(const nlohmann::ordered_json& value);

}  // namespace orvane
