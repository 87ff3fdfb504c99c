#pragma once

// A fast single pass over JSON text for large lists of records, without building values:
// it checks the text and copies each value out either compact (whitespace dropped, tokens
// as written) or indented as the show file holds it. It refuses anything it is not sure
// to read exactly as the JSON library would (a byte order mark, a name repeated or escaped
// in an object, numbers beyond range); the caller then takes the library's slower way, so the
// library stays the judge of what is JSON and of the messages.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/JsonReaders.h"

namespace orvane::scan {

// Written is compact with every token exactly as jsonText writes it: a number or string
// escape it would write another way (1e5, -0, \u00e9) refuses the text, so that what is
// copied out is what writing the parsed value would give.
enum class Layout { Compact, Indented, Written };

class JsonScanner {
public:
    // Arrays and objects nested maxDepth deep are refused, one level short of parseJson's
    // limit: at the limit, the library decides.
    explicit JsonScanner(std::string_view text, std::size_t maxDepth = kMaxJsonDepth)
        : text_(text), maxDepth_(maxDepth) {}

    // Skips white space; the next byte, or 0 at the end.
    char peek() {
        // Compact text has no space between tokens: that case stays inline.
        if (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) > ' ') return text_[at_];
        return skipSpace();
    }
    bool atEnd() { return peek() == 0 && at_ == text_.size(); }
    bool take(char c) {
        if (peek() != c || at_ == text_.size()) return false;
        ++at_;
        return true;
    }
    // A string token; `raw` gets its text between the quotes, escapes as written.
    bool string(std::string_view* raw = nullptr);
    // One value at `depth` (0 for the top level), copied to `out` in `layout` when given;
    // indented values start at `indent` spaces. False when the text is refused.
    bool value(std::string* out, Layout layout, std::size_t indent, std::size_t depth);
    std::size_t position() const { return at_; }
    // Whether white space has been passed over: when not, the text read so far is compact.
    bool spaceSkipped() const { return spaceSkipped_; }

    // Hears each member of every object read at `depth`: its name as written and its value's
    // text; false refuses the text. Lets a caller pick members out without a second pass.
    using MemberSeen = std::function<bool(std::string_view name, std::string_view value)>;
    void watchMembers(std::size_t depth, MemberSeen seen) {
        watchDepth_ = depth;
        watch_ = std::move(seen);
    }

private:
    char skipSpace();
    bool number(std::string* out, Layout layout);
    bool literal(std::string_view word, std::string* out);
    bool container(std::string* out, Layout layout, std::size_t indent, std::size_t depth, bool object);
    bool escape();
    bool utf8();

    std::string_view text_;
    std::size_t maxDepth_;
    std::size_t at_ = 0;
    bool lastStringEscaped_ = false;
    bool spaceSkipped_ = false;
    // The names read so far in each object open at the reading point, innermost last.
    std::vector<std::string_view> keys_;
    std::size_t watchDepth_ = 0;
    MemberSeen watch_;
};

// A string token's text (between the quotes) as the show file writes it, quotes included;
// `escaped` tells whether the text holds an escape.
void appendString(std::string& out, std::string_view raw, bool escaped);

}  // namespace orvane::scan
