#pragma once

// Readers of single JSON values that every record reader shares.

#include <cstddef>
#include <functional>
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

// Takes one array element (its position, the value); an error stops the reading with it.
using ElementTaker = std::function<Result<void>(std::size_t, nlohmann::ordered_json&&)>;

// parseJson for a large list inside an object: when the top-level value is an object, the
// elements of its array member name are handed to take one by one as each is read, so only
// one of them is held at a time, and the document gives that member as an empty array.
// The elements taken before a fault in the text or in take stay taken.
Result<nlohmann::ordered_json> parseJsonTakingElements(std::string_view text, std::string_view name,
                                                       const ElementTaker& take,
                                                       std::size_t maxDepth = kMaxJsonDepth);

}  // namespace orvane
