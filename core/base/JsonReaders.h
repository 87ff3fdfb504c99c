#pragma once

// Readers of single JSON values that every record reader shares.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/base/Result.h"

namespace orvane {

// A whole number held by a JSON number (16 or 16.0), within int range.
std::optional<int> wholeNumber(const nlohmann::ordered_json& value);

// A whole JSON text, or the parser's message saying where and why it is not JSON.
Result<nlohmann::ordered_json> parseJson(std::string_view text);

}  // namespace orvane
