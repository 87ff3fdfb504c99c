#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvane::shell {

inline constexpr std::string_view kRecentItemPrefix = "file_open_recent_";

// The list position an "Open Recent" item's identifier names, or nothing when it names none:
// every leading repetition of the prefix is dropped, then an optional '+' and digits only.
std::optional<std::size_t> recentItemIndex(std::string_view id);

}  // namespace orvane::shell
