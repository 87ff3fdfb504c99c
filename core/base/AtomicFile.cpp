/*
 * Replaces a file in stages: the text goes to a temporary neighbour, is flushed, and is then
 * renamed over the target, after which the folder is flushed too. A failure up to the rename
 * removes the temporary file and returns an error.
 */
#include "core/base/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane {

namespace {

std::string errnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

Result<void> writeFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // The result in ec is not read: if the folder could not be made, the open below fails and
    // reports it.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error{errnoText("Cannot write", temp)};
    std::size_t written = 0;
    // One write may take only part of the text, so the loop resumes at the first byte not yet
    // written.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is built before close and unlink, since either may change errno.
            Error failure{errnoText("Cannot write", temp)};
            ::close(fd);
            ::unlink(temp.c_str());
            return failure;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        Error failure{errnoText("Cannot flush", temp)};
        ::close(fd);
        ::unlink(temp.c_str());
        return failure;
    }
    ::close(fd);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Error failure{errnoText("Cannot replace", path)};
        ::unlink(temp.c_str());
        return failure;
    }
    // The rename itself is durable only once the folder is flushed.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace orvane
