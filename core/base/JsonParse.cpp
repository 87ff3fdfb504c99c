#include "core/base/JsonReaders.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

namespace {

using Json = nlohmann::ordered_json;

// Builds the document from the parser's events. The library's own builder grows every
// object member by member, and an ordered object cannot move its keys when it grows, so
// each growth copies them; here the members of an open object or array wait in a list
// kept per depth (reused from one object to the next) and go into place in one step.
class DocumentBuilder {
public:
    explicit DocumentBuilder(std::size_t maxDepth) : maxDepth_(maxDepth) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return put(Json(value)); }
    bool string(std::string& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(true); }
    bool key(std::string& name) {
        levels_[depth_ - 1].pendingKey = std::move(name);
        return true;
    }
    bool end_object() {
        Level& level = levels_[--depth_];
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        members.reserve(level.members.size());
        for (auto& [name, value] : level.members) {
            // A repeated name keeps its first place and its last value.
            if (const auto found = members.find(name); found != members.end()) {
                found->second = std::move(value);
            } else {
                members.emplace_back(std::move(name), std::move(value));
            }
        }
        level.members.clear();
        return put(std::move(object));
    }

    bool start_array(std::size_t) { return open(false); }
    bool end_array() {
        Level& level = levels_[--depth_];
        Json array(Json::value_t::array);
        auto& items = array.get_ref<Json::array_t&>();
        items.reserve(level.items.size());
        for (Json& item : level.items) items.push_back(std::move(item));
        level.items.clear();
        return put(std::move(array));
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        message_ = error.what();
        return false;
    }

    Json takeDocument() { return std::move(document_); }
    const std::string& message() const { return message_; }

private:
    struct Level {
        bool object = false;
        std::string pendingKey;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> items;
    };

    bool open(bool object) {
        if (depth_ == maxDepth_) {
            message_ = jsonTooDeepMessage(maxDepth_);
            return false;
        }
        if (depth_ == levels_.size()) levels_.emplace_back();
        levels_[depth_++].object = object;
        return true;
    }

    bool put(Json&& value) {
        if (depth_ == 0) {
            document_ = std::move(value);
        } else if (Level& level = levels_[depth_ - 1]; level.object) {
            level.members.emplace_back(std::move(level.pendingKey), std::move(value));
        } else {
            level.items.push_back(std::move(value));
        }
        return true;
    }

    std::size_t maxDepth_;
    std::vector<Level> levels_;
    std::size_t depth_ = 0;
    Json document_;
    std::string message_;
};

// The library's lexer takes a NUL byte where a token starts for the end of the text, so a
// text that parsed whole up to a NUL still has bytes after its value.
std::string nulAfterValueMessage(std::string_view text, std::size_t at) {
    const std::size_t newline = text.rfind('\n', at);
    const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    return "Parse error at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) +
           ": syntax error while parsing value - unexpected NUL byte; expected end of input";
}

}  // namespace

std::string jsonTooDeepMessage(std::size_t maxDepth) {
    return "The JSON is nested deeper than " + std::to_string(maxDepth) + " levels";
}

namespace {

Result<Json> parseWith(DocumentBuilder& builder, std::string_view text) {
    if (Json::sax_parse(text, &builder)) {
        // A NUL inside a string is an error of its own; one that parsed is after the value.
        if (const auto nul = text.find('\0'); nul != std::string_view::npos) return Error{nulAfterValueMessage(text, nul)};
        return builder.takeDocument();
    }
    // Drop the library's "[json.exception.parse_error.101] " tag; the rest is for people.
    std::string message = builder.message();
    if (const auto tag = message.find("] "); message.starts_with("[json.exception.") && tag != std::string::npos) {
        message.erase(0, tag + 2);
    }
    if (!message.empty()) message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
    return Error{message};
}

}  // namespace

Result<nlohmann::ordered_json> parseJson(std::string_view text, std::size_t maxDepth) {
    DocumentBuilder builder(maxDepth);
    return parseWith(builder, text);
}

}  // namespace orvane
