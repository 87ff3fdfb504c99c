#pragma once

// Readers of single JSON values that every record reader shares.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/base/Result.h"

namespace orvane {

// A whole number held by a JSON number (16 or 16.0), within int range.
std::optional<int> wholeNumber(const nlohmann::ordered_json& value);

// Far deeper than any record this program writes, and shallow enough that no reader,
// copy or writer that walks a value recursively can run out of stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// A whole JSON text, or the parser's message saying where and why it is not JSON. The
// text is read to its length: anything after the value, a NUL byte included, is refused.
// Arrays and objects nested deeper than maxDepth are refused with jsonTooDeepMessage.
Result<nlohmann::ordered_json> parseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

std::string jsonTooDeepMessage(std::size_t maxDepth);

}  // namespace orvane
