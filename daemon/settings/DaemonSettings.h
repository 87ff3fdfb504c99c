#pragma once

// The daemon's settings: the animation rate, the switcher address and the SuperSource a
// request works on when it names none, kept in one JSON file that is replaced atomically
// on every change.

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base/Result.h"
#include "core/motion/FrameRate.h"

namespace orvane::daemon {

using motion::kDefaultFrameRateHz;
using motion::kMaxFrameRateHz;
using motion::kMinFrameRateHz;

struct DaemonSettings {
    int frameRateHz = kDefaultFrameRateHz;
    std::string atemHost;  // empty: no switcher address, the simulated switcher
    int superSourceId = 0;  // the SuperSource recalls and capture use when the request names none
    friend bool operator==(const DaemonSettings&, const DaemonSettings&) = default;
};

// frameRateHz, atemHost when not empty, superSourceId when not 0.
nlohmann::ordered_json settingsToJson(const DaemonSettings& settings);

// The settings after a PUT body: a numeric frameRateHz is rounded and clamped to 1..60,
// atemHost must be a string holding an IPv4 address or empty, superSourceId a whole number
// of 0 or more; other members are ignored.
Result<DaemonSettings> applySettingsBody(const DaemonSettings& current, const nlohmann::ordered_json& body);

class SettingsStorage {
public:
    virtual ~SettingsStorage() = default;
    virtual Result<void> save(const DaemonSettings& settings) = 0;
};

// The file at ORVANE_SETTINGS_PATH.
class SettingsFile final : public SettingsStorage {
public:
    explicit SettingsFile(std::filesystem::path path);

    // A missing file gives the defaults. An unreadable one also does, with a warning for
    // the log; the file stays untouched until the next change.
    DaemonSettings load(std::string* warning);
    // Temporary file, fsync, rename, fsync of the folder. Before an unreadable file that
    // load found is first replaced, it is kept as keptPath(), in place of an older one.
    Result<void> save(const DaemonSettings& settings) override;
    std::filesystem::path keptPath() const;

private:
    std::filesystem::path path_;
    bool keepBeforeWrite_ = false;
};

class MemorySettings final : public SettingsStorage {
public:
    Result<void> save(const DaemonSettings& settings) override {
        saved = settings;
        return {};
    }
    std::optional<DaemonSettings> saved;
};

}  // namespace orvane::daemon
