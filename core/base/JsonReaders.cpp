/*
 * Reads typed members out of parsed JSON objects for the record readers. Each member reader first
 * looks the key up through one shared helper that treats null as absent, then checks the type, and
 * assigns the caller's variable only once the value has passed. The caller therefore sets its
 * default beforehand, and it survives an absent, refused or ignored member.
 */
#include "core/base/JsonReaders.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace orvane {

// Gives no value, instead of rounding or clamping, for a fraction, a number outside int or
// anything that is not a number: 2147483647 is read, 2147483648 is not.
std::optional<int> wholeNumber(const nlohmann::ordered_json& value) {
    // Unsigned first: it is an integer too, and read as signed a large one would wrap.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // NaN fails the first test because it never equals itself, and infinity fails the range
        // tests. The range must be checked before the cast, which is undefined for a double that
        // does not fit.
        if (std::floor(v) != v || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(v);
    }
    return std::nullopt;
}

std::string memberName(std::string_view where, std::string_view member) {
    std::string out(where);
    if (!out.empty()) out += '.';
    out += member;
    return out;
}

// The pointer refers into object, so it holds only while object lives and the member stays in
// place.
const nlohmann::ordered_json* presentMember(const nlohmann::ordered_json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The flag required concerns only an absent or null member. With AsAbsent, a required member
// holding "12" as a string still succeeds and leaves out unchanged, so success does not prove that
// out was set.
Result<void> readWholeMember(const nlohmann::ordered_json& object, const char* key, std::string_view where,
                             bool required, int& out, Mistyped mistyped) {
    const nlohmann::ordered_json* value = presentMember(object, key);
    if (!value) {
        if (required) return Error{memberName(where, key) + " is missing"};
        return {};
    }
    const auto number = wholeNumber(*value);
    // This also covers numbers that wholeNumber rejects: 2.5 is ignored here under AsAbsent and
    // refused below otherwise.
    if (!number && mistyped == Mistyped::AsAbsent) return {};
    if (!number) return Error{memberName(where, key) + " must be a whole number"};
    out = *number;
    return {};
}

Result<void> readFlagMember(const nlohmann::ordered_json& object, const char* key, std::string_view where,
                            bool required, bool& out, Mistyped mistyped) {
    const nlohmann::ordered_json* value = presentMember(object, key);
    if (!value) {
        if (required) return Error{memberName(where, key) + " is missing"};
        return {};
    }
    if (!value->is_boolean() && mistyped == Mistyped::AsAbsent) return {};
    if (!value->is_boolean()) return Error{memberName(where, key) + " must be true or false"};
    out = value->get<bool>();
    return {};
}

// Integers count as numbers here, so 9 is read as 9.0.
Result<void> readNumberMember(const nlohmann::ordered_json& object, const char* key, std::string_view where,
                              double& out, Mistyped mistyped) {
    const nlohmann::ordered_json* value = presentMember(object, key);
    if (!value) return {};
    if (!value->is_number() && mistyped == Mistyped::AsAbsent) return {};
    if (!value->is_number()) return Error{memberName(where, key) + " must be a number"};
    out = value->get<double>();
    return {};
}

// An empty string is a present value and replaces what out held, unlike null.
Result<void> readStringMember(const nlohmann::ordered_json& object, const char* key, std::string_view where,
                              std::string& out, Mistyped mistyped) {
    const nlohmann::ordered_json* value = presentMember(object, key);
    if (!value) return {};
    if (!value->is_string() && mistyped == Mistyped::AsAbsent) return {};
    if (!value->is_string()) return Error{memberName(where, key) + " must be a string"};
    out = value->get<std::string>();
    return {};
}

}  // namespace orvane
