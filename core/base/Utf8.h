#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

// The length of the well-formed UTF-8 sequence (RFC 3629) that starts at text[at], a byte of
// 0x80 or more; 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// The longest start of text of at most maxBytes that does not cut a character in two.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace orvane
