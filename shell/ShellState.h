#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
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

// The recent show paths, newest first, and where they are kept on disk.
class RecentFilesState {
public:
    RecentFilesState(std::filesystem::path path, std::vector<std::string> files)
        : path_(std::move(path)), files_(std::move(files)) {}

    const std::filesystem::path& path() const { return path_; }
    std::vector<std::string> files() const {
        std::lock_guard lock(mutex_);
        return files_;
    }

private:
    const std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::vector<std::string> files_;
};

}  // namespace orvane::shell
