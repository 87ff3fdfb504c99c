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

// What a reader does with a member of the wrong type: a request is refused with a message
// naming it; what was stored is read with the member as absent (its default), so that a
// stored preset is always usable.
enum class Mistyped { Refuse, AsAbsent };

// "where.member", or member alone when where is empty: how messages name a member.
std::string memberName(std::string_view where, std::string_view member);

// Member key of object, or null when it is absent or null.
const nlohmann::ordered_json* presentMember(const nlohmann::ordered_json& object, const char* key);

// Member key of object read into out. Absent or null: an error when required, else out
// stays. Of the wrong type: refused with a message naming where.key, or read as absent.
Result<void> readWholeMember(const nlohmann::ordered_json& object, const char* key, std::string_view where,
                             bool required, int& out, Mistyped mistyped);
Result<void> readFlagMember(const nlohmann::ordered_json& object, const char* key, std::string_view where,
                            bool required, bool& out, Mistyped mistyped);
// Optional members: absent or null leaves out as it is.
Result<void> readNumberMember(const nlohmann::ordered_json& object, const char* key, std::string_view where,
                              double& out, Mistyped mistyped);
Result<void> readStringMember(const nlohmann::ordered_json& object, const char* key, std::string_view where,
                              std::string& out, Mistyped mistyped);

// Far deeper than any record this program writes, and shallow enough that no reader,
// copy or writer that walks a value recursively can run out of stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// A whole JSON text, or the parser's message saying where and why it is not JSON. The
// text is read to its length: anything after the value, a NUL byte included, is refused.
// Arrays and objects nested deeper than maxDepth are refused with jsonTooDeepMessage.
Result<nlohmann::ordered_json> parseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

std::string jsonTooDeepMessage(std::size_t maxDepth);

}  // namespace orvane
