#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::shell {

inline constexpr const char* kRecentFilesName = "recent-files.json";

// The list as stored; a missing, unreadable or malformed file gives an empty list.
std::vector<std::string> loadRecentFiles(const std::filesystem::path& path);

}  // namespace orvane::shell
