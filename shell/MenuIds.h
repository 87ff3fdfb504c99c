#pragma once

#include <string_view>

namespace orvane::shell::menu {

// Identifiers of the shell's own menu items; the platform's standard items have none.
inline constexpr std::string_view checkForUpdates = "app_check_for_updates";
inline constexpr std::string_view quit = "app_quit";
inline constexpr std::string_view openShow = "file_open_show";
inline constexpr std::string_view saveShow = "file_save_show";
inline constexpr std::string_view noRecentFiles = "file_open_recent_empty";

}  // namespace orvane::shell::menu
