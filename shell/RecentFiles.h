#pragma once

#include "core/base/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane::shell {

inline constexpr const char* kRecentFilesName = "recent-files.json";
inline constexpr std::size_t kMaxRecentFiles = 10;

// The list as stored; a missing, unreadable or malformed file gives an empty list.
std::vector<std::string> loadRecentFiles(const std::filesystem::path& path);

// The list file's text: one string a line indented by two spaces, "[]" when empty, no
// final line break, non-ASCII characters written as they are.
std::string recentFilesText(const std::vector<std::string>& files);

// Creates or replaces the whole file; the system's reason on failure.
Result<void> writeRecentFiles(const std::filesystem::path& path, const std::vector<std::string>& files);

}  // namespace orvane::shell
