#pragma once

// A JSON text read part by part as it arrives: the elements of one array member of the
// top-level object are parsed and handed over one at a time, so that only the element being
// read is held, never the whole text.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/base/JsonReaders.h"

namespace orvane::daemon {

// Takes one array element (its position, the value); an error stops the reading with it.
using ElementTaker = std::function<Result<void>(std::size_t, nlohmann::ordered_json&&)>;
// Offered each element's text first, with the depth it may nest to: nothing leaves the
// element to be parsed and given to the ElementTaker; an error stops the reading with it.
using ElementTextTaker = std::function<std::optional<Result<void>>(std::size_t, std::string_view, std::size_t)>;

class StreamedElements {
public:
    // The elements of the first member name of the top-level object, when it is an array,
    // go to take in order; the document keeps an empty array in their place.
    StreamedElements(std::string_view name, ElementTaker take, std::size_t maxDepth,
                     ElementTextTaker takeText = nullptr);

    // Reads the next part of the text; false once the reading has stopped at a fault,
    // after which parts are ignored.
    bool read(std::string_view part);
    // The text has ended: the document without the elements, or the first fault: the
    // taker's error, jsonTooDeepMessage(maxDepth), or a parse error. The elements taken
    // before a fault stay taken.
    Result<nlohmann::ordered_json> finish();

private:
    void readFrame(std::string_view part, std::size_t& at);
    void readElements(std::string_view part, std::size_t& at);
    // A string in the text: copies up to and with its closing quote; false when the part
    // ends first.
    bool skipString(std::string_view part, std::size_t& at, std::string& into);
    void startList();
    // Inside a string: past its closing quote, or to the end of the part.
    void skipInString(std::string_view part, std::size_t& at);
    void endElement(std::string_view element, bool last);
    void fail(std::string message);

    std::string name_;
    ElementTaker take_;
    ElementTextTaker takeText_;
    std::size_t maxDepth_;
    std::optional<std::string> fault_;

    // Everything outside the streamed elements, checked whole at the end.
    std::string frame_;
    std::size_t depth_ = 0;  // of open arrays and objects, outside strings
    bool inString_ = false;
    bool escaped_ = false;
    bool started_ = false;  // the first value has begun
    bool topIsObject_ = false;
    // The last string closed at depth 1, while it may still be the name of a member.
    std::size_t keyStart_ = std::string::npos;
    std::string key_;
    enum class Key { None, Closed, Colon } keyState_ = Key::None;

    enum class Stage { Frame, List, Rest } stage_ = Stage::Frame;
    std::string element_;  // the element being read, in the list, when it spans parts
    bool elementDue_ = false;  // after a comma: an element must come before the next delimiter
    std::size_t taken_ = 0;
};

}  // namespace orvane::daemon
