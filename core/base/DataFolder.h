#pragma once

// The per-user folder the program and its daemon keep their data in, so that a daemon
// started by hand serves the same library as the one the program starts.

#include <functional>
#include <string>

namespace orvane {

inline constexpr const char* kBundleIdentifier = "app.orvane.desktop";

// Reads one environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

// The platform's per-user data location followed by the bundle identifier: the folder the
// program's shell creates (Linux: $XDG_DATA_HOME or ~/.local/share; macOS:
// ~/Library/Application Support). Relative to the working folder when there is no HOME.
inline std::string defaultDataFolder(const EnvironmentReader& env) {
    const auto value = [&env](const char* name) {
        const char* v = env(name);
        return v ? std::string(v) : std::string();
    };
    std::string base;
#ifdef __APPLE__
    if (const std::string home = value("HOME"); !home.empty()) base = home + "/Library/Application Support";
#else
    // A relative XDG_DATA_HOME is invalid and ignored, as the program's shell does.
    if (const std::string xdg = value("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') base = xdg;
    else if (const std::string home = value("HOME"); !home.empty()) base = home + "/.local/share";
#endif
    return base.empty() ? std::string(kBundleIdentifier) : base + "/" + kBundleIdentifier;
}

}  // namespace orvane
