/*
 * Scans for quotes, brackets and commas, and leaves the full JSON grammar to parseJson or the text
 * taker. Text outside the list gathers in frame_; when the wanted member's array opens, readFrame
 * hands over through startList to readElements, which cuts out each element for endElement, and
 * after the closing bracket readFrame takes up the rest. String, escape, depth and stage are kept
 * in members, so a part may end inside a string, an escape or an element. Call read for each part
 * in order, then finish, which parses frame_ with an empty list in place of the elements.
 */
#include "daemon/api/StreamedElements.h"

#include <array>
#include <utility>

namespace orvane::daemon {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool blank(std::string_view text) {
    for (const char c : text) {
        if (!isSpace(c)) return false;
    }
    return true;
}

// What ends a plain run inside an element: a string, a nesting or a delimiter.
constexpr auto kStructural = [] {
    std::array<bool, 256> structural{};
    for (const char c : {'"', '{', '}', '[', ']', ','}) structural[static_cast<unsigned char>(c)] = true;
    return structural;
}();

// The text of nlohmann's message for a value cut short, as parseJson gives it.
constexpr const char* kCutShort =
    "Syntax error while parsing value - unexpected end of input; expected ']'";

}  // namespace

StreamedElements::StreamedElements(std::string_view name, ElementTaker take, std::size_t maxDepth,
                                   ElementTextTaker takeText)
    : name_(name), take_(std::move(take)), takeText_(std::move(takeText)), maxDepth_(maxDepth) {}

bool StreamedElements::read(std::string_view part) {
    std::size_t at = 0;
    while (!fault_ && at < part.size()) {
        if (stage_ == Stage::List) {
            readElements(part, at);
        } else {
            readFrame(part, at);
        }
    }
    return !fault_;
}

bool StreamedElements::skipString(std::string_view part, std::size_t& at, std::string& into) {
    const std::size_t start = at;
    skipInString(part, at);
    into.append(part.substr(start, at - start));
    return !inString_;
}

void StreamedElements::readFrame(std::string_view part, std::size_t& at) {
    while (at < part.size()) {
        if (inString_) {
            if (skipString(part, at, frame_) && keyStart_ != std::string::npos) {
                key_ = frame_.substr(keyStart_);
                keyStart_ = std::string::npos;
                keyState_ = Key::Closed;
            }
            continue;
        }
        const char c = part[at++];
        frame_ += c;
        if (isSpace(c)) continue;
        if (!started_ && c != '\xEF' && c != '\xBB' && c != '\xBF') {  // past a byte order mark
            started_ = true;
            topIsObject_ = c == '{';
        }
        // Any character other than space clears the state, so only a string, a colon and a bracket
        // in a row can open the list: in {"x":"a","b":[ the value "a" closes like a key, but the
        // comma after it clears that.
        const Key keyState = keyState_;
        keyState_ = Key::None;
        switch (c) {
            case '"':
                inString_ = true;
                if (depth_ == 1 && stage_ == Stage::Frame && topIsObject_) keyStart_ = frame_.size() - 1;
                break;
            case ':':
                if (keyState == Key::Closed) keyState_ = Key::Colon;
                break;
            case '{':
                ++depth_;
                break;
            case '[':
                ++depth_;
                if (keyState == Key::Colon && depth_ == 2) {
                    const auto name = nlohmann::json::parse(key_, nullptr, false);
                    if (name.is_string() && name.get_ref<const std::string&>() == name_) return startList();
                }
                break;
            case '}':
            case ']':
                // A stray closer must not wrap the unsigned depth; parsing frame_ reports it.
                if (depth_ > 0) --depth_;
                break;
            default:
                break;
        }
    }
}

// Runs when frame_ has just received the list's opening bracket, so the two closers added for the
// check turn {"a":[ into {"a":[]}.
void StreamedElements::startList() {
    // What comes before the list must begin a document; the rest is checked at the end.
    if (auto prefix = parseJson(frame_ + "]}", maxDepth_); !prefix) return fail(prefix.error());
    stage_ = Stage::List;
}

void StreamedElements::readElements(std::string_view part, std::size_t& at) {
    // The element's bytes in this part from here on are not yet in element_: an element that
    // begins and ends within one part is read where it lies, never copied.
    std::size_t from = at;
    const auto elementText = [&](std::size_t end) {
        // Empty means that the element began in this part. Otherwise the tail joins what earlier
        // parts left: {"a": and then 1} make {"a":1}.
        if (element_.empty()) return part.substr(from, end - from);
        element_.append(part.substr(from, end - from));
        return std::string_view(element_);
    };
    while (at < part.size()) {
        if (inString_) {
            skipInString(part, at);
            continue;
        }
        const char c = part[at++];
        if (!kStructural[static_cast<unsigned char>(c)]) continue;
        if (depth_ == 2) {
            if (c == ',' || c == ']') {
                const bool last = c == ']';
                endElement(elementText(at - 1), last);
                if (fault_) return;
                from = at;
                if (!last) continue;
                // frame_ already holds the opening bracket, so this leaves [] where the elements
                // stood.
                frame_ += ']';
                depth_ = 1;
                stage_ = Stage::Rest;
                return;
            }
            if (c == '}') return fail("Syntax error while parsing value - unexpected '}'");
        }
        if (c == '"') inString_ = true;
        if (c == '{' || c == '[') ++depth_;
        if (c == '}' || c == ']') --depth_;
    }
    element_.append(part.substr(from));
}

void StreamedElements::skipInString(std::string_view part, std::size_t& at) {
    // The last part ended on a backslash, so this byte is the escaped one and cannot close the
    // string.
    if (escaped_) {
        escaped_ = false;
        ++at;
    }
    while (at < part.size()) {
        const char c = part[at++];
        if (c == '"') {
            inString_ = false;
            return;
        }
        if (c == '\\') {
            if (at == part.size()) {
                escaped_ = true;
                return;
            }
            ++at;
        }
    }
}

void StreamedElements::endElement(std::string_view element, bool last) {
    // In [1,] the blank comes while elementDue_ is set, and in [1,,2] it ends at a comma; both are
    // faults.
    if (blank(element)) {
        // Only "[]" has no element before its end.
        if (!last || elementDue_ || taken_ > 0) fail("Syntax error while parsing value - unexpected delimiter");
        return;
    }
    // The element stands two levels down: inside the object and its list.
    const std::size_t depthLeft = maxDepth_ > 2 ? maxDepth_ - 2 : 0;
    elementDue_ = !last;
    if (takeText_) {
        if (auto taken = takeText_(taken_, element, depthLeft)) {
            ++taken_;
            // element may be a view of element_, so that is emptied only after the text has been
            // used.
            element_.clear();
            if (!*taken) fail(taken->error());
            return;
        }
    }
    auto parsed = parseJson(element, depthLeft);
    element_.clear();
    // The parser names the depth left to the element; the caller is told the limit for the whole
    // text.
    if (!parsed) return fail(parsed.error() == jsonTooDeepMessage(depthLeft) ? jsonTooDeepMessage(maxDepth_) : parsed.error());
    if (auto taken = take_(taken_++, std::move(parsed).value()); !taken) fail(taken.error());
}

// element_ is reset here, so a view from elementText must not be used afterwards.
void StreamedElements::fail(std::string message) {
    fault_ = std::move(message);
    frame_ = std::string();
    element_ = std::string();
}

Result<nlohmann::ordered_json> StreamedElements::finish() {
    if (fault_) return Error{*fault_};
    if (stage_ == Stage::List) {
        fail(kCutShort);
        return Error{*fault_};
    }
    return parseJson(frame_, maxDepth_);
}

}  // namespace orvane::daemon
