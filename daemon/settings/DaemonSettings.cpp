#include "daemon/settings/DaemonSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "daemon/switcher/SwitcherHub.h"

namespace orvane::daemon {

using Json = nlohmann::ordered_json;

namespace {

int clampedRate(double value) {
    const double rounded = std::floor(value + 0.5);
    if (!(rounded >= kMinFrameRateHz)) return kMinFrameRateHz;  // also NaN
    if (rounded > kMaxFrameRateHz) return kMaxFrameRateHz;
    return static_cast<int>(rounded);
}

std::string errnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

Json settingsToJson(const DaemonSettings& settings) {
    Json out;
    out["frameRateHz"] = settings.frameRateHz;
    if (!settings.atemHost.empty()) out["atemHost"] = settings.atemHost;
    return out;
}

Result<DaemonSettings> applySettingsBody(const DaemonSettings& current, const Json& body) {
    if (!body.is_object()) return Error{"Settings must be a JSON object"};
    DaemonSettings next = current;
    if (auto it = body.find("frameRateHz"); it != body.end()) {
        if (!it->is_number()) return Error{"frameRateHz must be a number"};
        next.frameRateHz = clampedRate(it->get<double>());
    }
    if (auto it = body.find("atemHost"); it != body.end()) {
        if (!it->is_string()) return Error{"atemHost must be a string holding an IPv4 address, or empty"};
        const auto& host = it->get_ref<const std::string&>();
        if (!host.empty() && !isIpv4Address(host)) {
            return Error{"atemHost must be an IPv4 address such as 192.168.1.100, or empty"};
        }
        next.atemHost = host;
    }
    return next;
}

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

DaemonSettings SettingsFile::load(std::string* warning) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    const Json json = Json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        if (warning) *warning = "settings file " + path_.string() + " is not a JSON object; using defaults";
        return {};
    }
    Result<DaemonSettings> read = applySettingsBody(DaemonSettings{}, json);
    if (!read) {
        if (warning) *warning = "settings file " + path_.string() + ": " + read.error() + "; using defaults";
        return {};
    }
    return read.value();
}

Result<void> SettingsFile::save(const DaemonSettings& settings) {
    return writeFileAtomically(path_, settingsToJson(settings).dump(2) + "\n");
}

Result<void> writeFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error{errnoText("Cannot write", temp)};
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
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

}  // namespace orvane::daemon
