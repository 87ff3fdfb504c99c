#include "shell/RecentItemId.h"

#include <charconv>

namespace orvane::shell {

std::optional<std::size_t> recentItemIndex(std::string_view id) {
    if (!id.starts_with(kRecentItemPrefix)) return std::nullopt;
    while (id.starts_with(kRecentItemPrefix)) id.remove_prefix(kRecentItemPrefix.size());
    if (id.starts_with('+')) id.remove_prefix(1);
    // from_chars alone would take a partial number or a second sign.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;  // overflow
    return number;
}

}  // namespace orvane::shell
