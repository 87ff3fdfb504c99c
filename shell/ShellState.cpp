/*
 * Keeps the recent list in memory and on disk in step under one mutex; the readers return copies,
 * so no caller holds a reference into the list once the lock is released.
 */
#include "shell/ShellState.h"

#include "shell/RecentFiles.h"

#include <algorithm>

namespace orvane::shell {

std::vector<std::string> RecentFilesState::files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

Result<void> RecentFilesState::record(const std::string& file, const MenuRebuild& rebuildMenu) {
    std::lock_guard lock(mutex_);
    std::erase(files_, file);
    files_.insert(files_.begin(), file);
    if (files_.size() > kMaxRecentFiles) files_.resize(kMaxRecentFiles);
    if (auto written = writeRecentFiles(path_, files_); !written) return written;
    // Runs with the mutex held, and std::mutex is not recursive: a callback that called files()
    // would deadlock, so it is handed the list.
    if (rebuildMenu) rebuildMenu(files_);
    return {};
}

std::optional<std::string> RecentFilesState::mostRecentExisting() const {
    std::lock_guard lock(mutex_);
    for (const std::string& file : files_) {
        std::error_code ec;
        // The error_code overload does not throw; a path that cannot be examined counts as
        // missing.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> RecentFilesState::entry(std::size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= files_.size()) return std::nullopt;
    return files_[index];
}

}  // namespace orvane::shell
