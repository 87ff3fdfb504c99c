/*
 * Checks JSON text and copies it out in one forward pass by recursive descent. value() looks at a
 * token's first byte and hands it to container(), string(), literal() or number(), and container()
 * calls value() again for what it holds. They share the cursor at_, which never moves back, so a
 * refused text cannot be retried on the same scanner. A false from a step goes straight up to the
 * caller, and by then out may already hold part of the copy. value() stops right after its value,
 * so trailing bytes are the caller's to check with atEnd().
 */
#include "core/base/JsonScan.h"

#include "core/base/JsonReaders.h"
#include "core/base/JsonWriters.h"
#include "core/base/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace orvane::scan {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes that stand for themselves inside a string: printable ASCII but the quote and backslash.
constexpr auto kPlainInString = [] {
    // Starts all false, so control bytes, the quote, the backslash and bytes from 0x80 up leave
    // the fast path in string() and are examined one by one.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[std::size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether the escapes in a string's text are the ones the writer uses for what they stand for.
bool writtenEscapes(std::string_view raw) {
    // Moves on by two so that an escaped backslash is not read as the start of another escape. The
    // text must have passed string() already: that guarantees a byte after the backslash.
    for (std::size_t at = raw.find('\\'); at != std::string_view::npos; at = raw.find('\\', at + 2)) {
        if (std::string_view("\"\\bfnrt").find(raw[at + 1]) == std::string_view::npos) return false;
    }
    return true;
}

void spaces(std::string& out, std::size_t count) { out.append(count, ' '); }

template <typename T>
void appendNumber(std::string& out, T value) {
    // A 64-bit integer takes at most 20 characters, sign included, so to_chars cannot run out of
    // room here.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

}  // namespace

char JsonScanner::skipSpace() {
    while (at_ < text_.size()) {
        const char c = text_[at_];
        // Other control bytes are returned as they are and fail as tokens. A NUL byte in the text
        // looks like the 0 for the end, which is why callers also compare at_ with the size.
        if (static_cast<unsigned char>(c) > ' ' || (c != ' ' && c != '\n' && c != '\r' && c != '\t')) return c;
        spaceSkipped_ = true;
        ++at_;
    }
    return 0;
}

// At the byte after a backslash.
bool JsonScanner::escape() {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_++];
    if (c != 'u') return c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't';
    const auto unit = [this]() -> int {
        if (at_ + 4 > text_.size()) return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(text_[at_++]);
            if (digit < 0) return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    // The -1 for missing or bad hex digits is refused here along with a low surrogate that has no
    // high one before it.
    const int first = unit();
    if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF)) return false;
    if (first < 0xD800 || first > 0xDBFF) return true;
    // A high surrogate stands only before a low one.
    if (at_ + 2 > text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u') return false;
    at_ += 2;
    const int second = unit();
    return second >= 0xDC00 && second <= 0xDFFF;
}

// At a byte of 0x80 or more: one well-formed UTF-8 sequence.
bool JsonScanner::utf8() {
    const std::size_t length = utf8SequenceLength(text_, at_);
    // A length of 0 leaves the cursor where it was; the false result is what stops the loop in
    // string().
    at_ += length;
    return length != 0;
}

bool JsonScanner::string(std::string_view* raw) {
    if (!take('"')) return false;
    const std::size_t start = at_;
    // Describes the latest string only, so it must be read before another string is scanned.
    lastStringEscaped_ = false;
    while (at_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (kPlainInString[c]) {
            ++at_;
            continue;
        }
        if (c == '"') {
            // A view into the scanned text, not a copy. keys_ stores such views, so the text must
            // outlive the scan.
            if (raw) *raw = text_.substr(start, at_ - start);
            ++at_;
            return true;
        }
        if (c == '\\') {
            ++at_;
            lastStringEscaped_ = true;
            if (!escape()) return false;
        } else if (c < 0x20) {
            return false;
        } else if (!utf8()) {
            return false;
        }
    }
    return false;
}

bool JsonScanner::literal(std::string_view word, std::string* out) {
    // Only the word itself is compared: "truex" passes here, and the x is refused by whoever looks
    // for the next comma, bracket or end.
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    if (out) out->append(word);
    return true;
}

bool JsonScanner::number(std::string* out, Layout layout) {
    const std::size_t start = at_;
    const auto digits = [this] {
        const std::size_t from = at_;
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
        return at_ > from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // A leading zero stands alone: in 01 the 1 stays unread and then fails as the next token.
    if (at_ < text_.size() && text_[at_] == '0') ++at_;
    else if (!digits()) return false;
    // Tells how the token is spelled, not its value: 1.0 and 1e2 are both read as doubles.
    bool whole = true;
    if (at_ < text_.size() && text_[at_] == '.') {
        ++at_;
        if (!digits()) return false;
        whole = false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (!digits()) return false;
        whole = false;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + at_;
    // Read as the library reads them; a number it would take another way is left to it.
    if (whole) {
        std::int64_t value = 0;
        // Signed first, then unsigned for what lies above its range: 9223372036854775808 fails
        // here but fits the second read. A larger number, or a negative one below the signed
        // range, is refused.
        if (std::from_chars(first, last, value).ec == std::errc()) {
            if (layout == Layout::Written && value == 0 && *first == '-') return false;
            if (out && layout == Layout::Indented) appendNumber(*out, value);
        } else {
            std::uint64_t positive = 0;
            if (*first == '-' || std::from_chars(first, last, positive).ec != std::errc()) return false;
            if (out && layout == Layout::Indented) appendNumber(*out, positive);
        }
    } else {
        double value = 0;
        if (std::from_chars(first, last, value).ec != std::errc() || !std::isfinite(value)) return false;
        // Compares spellings: 1.50 would be written as 1.5, so it is refused.
        if (layout == Layout::Written && jsonText(value) != std::string_view(first, std::size_t(last - first))) return false;
        // Goes through numberJson(), so 1e2 comes out as 100 when indented, while Compact keeps
        // 1e2.
        if (out && layout == Layout::Indented) out->append(jsonText(numberJson(value)));
    }
    if (out && layout != Layout::Indented) out->append(first, last);
    return true;
}

// The cursor must be on the opening bracket, which is skipped without a check; value() picks
// `object` from that byte.
bool JsonScanner::container(std::string* out, Layout layout, std::size_t indent, std::size_t depth, bool object) {
    // One level short of the library's limit: the library decides at the limit.
    if (depth + 1 >= maxDepth_) return false;
    const char close = object ? '}' : ']';
    ++at_;
    if (peek() == close) {
        ++at_;
        if (out) out->append(object ? "{}" : "[]");
        return true;
    }
    const bool indented = out && layout == Layout::Indented;
    // keys_ is one stack for all open objects, and this object's names start here. In
    // {"a":{"a":1}} the inner object starts at index 1 and searches from there, so the outer "a"
    // is no repeat.
    const std::size_t firstKey = keys_.size();
    if (out) out->push_back(object ? '{' : '[');
    // After a comma the loop must find another member or element, so [1,] is refused when value()
    // meets the closing bracket.
    for (bool first = true;; first = false) {
        if (out && !first) out->push_back(',');
        if (indented) {
            out->push_back('\n');
            spaces(*out, indent + 2);
        }
        if (object) {
            std::string_view key;
            if (peek() != '"' || !string(&key)) return false;
            // A repeated name is left to the library, which keeps its first place and its last
            // value; an escaped one may repeat another in other words.
            if (lastStringEscaped_ || std::find(keys_.begin() + std::ptrdiff_t(firstKey), keys_.end(), key) != keys_.end())
                return false;
            // Pushed before the value is read, so that objects nested in it start their own range
            // above this name.
            keys_.push_back(key);
            if (indented) appendString(*out, key, lastStringEscaped_);
            else if (out) out->append("\"").append(key).append("\"");
            if (!take(':')) return false;
            if (indented) out->append(": ");
            else if (out) out->push_back(':');
            if (watch_ && depth == watchDepth_) {
                // Moves past white space first, so the value's text handed to the watcher begins
                // at its first byte. The watcher gets the source text, whatever the layout, and
                // only once the value has been accepted.
                peek();
                const std::size_t start = at_;
                if (!value(out, layout, indent + 2, depth + 1) || !watch_(key, text_.substr(start, at_ - start)))
                    return false;
            } else if (!value(out, layout, indent + 2, depth + 1)) {
                return false;
            }
        } else if (!value(out, layout, indent + 2, depth + 1)) {
            return false;
        }
        const char next = peek();
        if (next == ',' && at_ < text_.size()) {
            ++at_;
            continue;
        }
        if (next != close) return false;
        ++at_;
        // Drops this object's names so that the enclosing object again sees its own at the top of
        // the stack.
        keys_.resize(firstKey);
        if (indented) {
            out->push_back('\n');
            spaces(*out, indent);
        }
        if (out) out->push_back(close);
        return true;
    }
}

bool JsonScanner::value(std::string* out, Layout layout, std::size_t indent, std::size_t depth) {
    const char c = peek();
    // Tells the real end from a NUL byte, which goes on to the default case and is refused there.
    if (at_ == text_.size()) return false;
    switch (c) {
    case '{': return container(out, layout, indent, depth, true);
    case '[': return container(out, layout, indent, depth, false);
    case '"': {
        std::string_view raw;
        if (!string(&raw)) return false;
        if (layout == Layout::Written && lastStringEscaped_ && !writtenEscapes(raw)) return false;
        if (out && layout == Layout::Indented) appendString(*out, raw, lastStringEscaped_);
        else if (out) out->append("\"").append(raw).append("\"");
        return true;
    }
    case 't': return literal("true", out);
    case 'f': return literal("false", out);
    case 'n': return literal("null", out);
    default: return (c == '-' || isDigit(c)) && number(out, layout);
    }
}

void appendString(std::string& out, std::string_view raw, bool escaped) {
    // Without an escape the text is written as it is read; with one, as the library writes
    // the string it stands for.
    if (!escaped) {
        out.push_back('"');
        out.append(raw);
        out.push_back('"');
        return;
    }
    std::string quoted;
    quoted.reserve(raw.size() + 2);
    quoted.append("\"").append(raw).append("\"");
    out.append(jsonText(nlohmann::ordered_json::parse(quoted)));
}

}  // namespace orvane::scan
