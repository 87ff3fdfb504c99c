#include "core/base/JsonWriters.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace orvane {

nlohmann::ordered_json numberJson(double value) {
    // Beyond 2^53 a double no longer holds every integer; such values stay floating-point.
    if (std::floor(value) == value && std::abs(value) < 9.0e15) return static_cast<std::int64_t>(value);
    return value;
}

namespace {

// The library writes an exponent with at least two digits ("1e-07"); the shortest form
// has none of those leading zeros. Outside strings an e after a digit starts an exponent.
std::string withShortExponents(std::string text) {
    std::size_t out = 0;
    bool inString = false;
    // The byte read before c: once a byte has been dropped, text[in - 1] may hold output.
    char previous = 0;
    for (std::size_t in = 0; in < text.size(); previous = text[in], ++in) {
        const char c = text[in];
        text[out++] = c;
        if (inString) {
            if (c == '\\' && in + 1 < text.size()) text[out++] = text[++in];
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((c == 'e' || c == 'E') && std::isdigit(static_cast<unsigned char>(previous))) {
            if (in + 1 < text.size() && (text[in + 1] == '-' || text[in + 1] == '+')) text[out++] = text[++in];
            while (in + 2 < text.size() && text[in + 1] == '0' && std::isdigit(static_cast<unsigned char>(text[in + 2]))) {
                ++in;
            }
        }
    }
    text.resize(out);
    return text;
}

}  // namespace

std::string jsonText(const nlohmann::ordered_json& value, int indent) {
    return withShortExponents(value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void wholeNumbersAsIntegers(nlohmann::ordered_json& value) {
    if (value.is_number_float()) {
        value = numberJson(value.get<double>());
    } else if (value.is_structured()) {
        for (auto& element : value) wholeNumbersAsIntegers(element);
    }
}

}  // namespace orvane
