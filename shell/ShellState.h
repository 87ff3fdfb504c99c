#pragma once

#include "core/base/Result.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvane::shell {

// Whether the next close request of the main window has been approved.
class CloseState {
public:
    void approve() { approved_.store(true); }
    // Reads and resets in one step, so one approval lets exactly one close through.
    bool take() { return approved_.exchange(false); }

private:
    std::atomic<bool> approved_{false};
};

// The recent show paths, newest first, and where they are kept on disk. Every operation
// holds the list's lock for the whole of its work.
class RecentFilesState {
public:
    using MenuRebuild = std::function<void(const std::vector<std::string>& files)>;

    RecentFilesState(std::filesystem::path path, std::vector<std::string> files)
        : path_(std::move(path)), files_(std::move(files)) {}

    const std::filesystem::path& path() const { return path_; }
    std::vector<std::string> files() const;

    // Moves the path to the front (exact comparison), keeps the newest ten, writes the file
    // and then rebuilds the menu from the new list. A failed write answers the system's
    // reason; the list keeps the change and the menu stays as it was.
    Result<void> record(const std::string& file, const MenuRebuild& rebuildMenu);

    // The first entry naming an existing regular file (links followed); the list is unchanged.
    std::optional<std::string> mostRecentExisting() const;

    // A copy of the entry at this position, if there is one.
    std::optional<std::string> entry(std::size_t index) const;

private:
    const std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::vector<std::string> files_;
};

}  // namespace orvane::shell
