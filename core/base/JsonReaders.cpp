#include "core/base/JsonReaders.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace orvane {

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
        if (std::floor(v) != v || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(v);
    }
    return std::nullopt;
}

Result<nlohmann::ordered_json> parseJson(std::string_view text) {
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest is for people.
        std::string message = e.what();
        if (const auto tag = message.find("] "); message.starts_with("[json.exception.") && tag != std::string::npos) {
            message.erase(0, tag + 2);
        }
        if (!message.empty()) message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
        return Error{message};
    }
}

}  // namespace orvane
