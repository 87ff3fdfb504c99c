/*
 * Reads and writes the daemon's settings as JSON, in a file and for requests. A file being loaded
 * goes through the same checks as a requested change, laid over the defaults instead of over the
 * settings in force. Members left out when writing therefore come back as their defaults. load
 * also notes in keepBeforeWrite_ whether the file was refused, and save acts on that note, so load
 * has to come before the first save.
 */
#include "daemon/settings/DaemonSettings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/base/AtomicFile.h"
#include "core/base/JsonReaders.h"
#include "core/base/JsonWriters.h"
#include "daemon/switcher/SwitcherHub.h"

namespace orvane::daemon {

using Json = nlohmann::ordered_json;

namespace {

// Halves round up: 29.5 gives 30, and 0.4 rounds to 0 and is raised to the minimum. The range is
// checked while the value is still a double, because converting one that does not fit an int is
// undefined.
int clampedRate(double value) {
    const double rounded = std::floor(value + 0.5);
    if (!(rounded >= kMinFrameRateHz)) return kMinFrameRateHz;  // also NaN
    if (rounded > kMaxFrameRateHz) return kMaxFrameRateHz;
    return static_cast<int>(rounded);
}

}  // namespace

Json settingsToJson(const DaemonSettings& settings) {
    Json out;
    out["frameRateHz"] = settings.frameRateHz;
    if (!settings.atemHost.empty()) out["atemHost"] = settings.atemHost;
    if (settings.superSourceId != 0) out["superSourceId"] = settings.superSourceId;
    return out;
}

// Works on a copy, so one bad member refuses the whole body and no part of it takes effect. An
// absent member keeps its current value: clearing the address takes an explicit empty string, and
// going back to the first SuperSource an explicit 0.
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
    if (auto it = body.find("superSourceId"); it != body.end()) {
        const auto id = wholeNumber(*it);
        if (!id || *id < 0) return Error{"superSourceId must be a whole number of 0 or more (0 is the first SuperSource)"};
        next.superSourceId = *id;
    }
    return next;
}

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

namespace {

std::optional<std::string> fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

DaemonSettings SettingsFile::load(std::string* warning) {
    keepBeforeWrite_ = false;
    const auto text = fileText(path_);
    if (!text) return {};
    const Result<Json> json = parseJson(*text);
    if (!json || !json->is_object()) {
        keepBeforeWrite_ = true;
        if (warning) *warning = "settings file " + path_.string() + " is not a JSON object; using defaults";
        return {};
    }
    Result<DaemonSettings> read = applySettingsBody(DaemonSettings{}, json.value());
    if (!read) {
        keepBeforeWrite_ = true;
        if (warning) *warning = "settings file " + path_.string() + ": " + read.error() + "; using defaults";
        return {};
    }
    return read.value();
}

std::filesystem::path SettingsFile::keptPath() const {
    std::filesystem::path kept = path_;
    kept += ".unreadable";
    return kept;
}

Result<void> SettingsFile::save(const DaemonSettings& settings) {
    if (keepBeforeWrite_) {
        // The operator's file may be repairable: it is not overwritten until a copy is safe.
        if (const auto text = fileText(path_)) {
            // A failed copy returns with keepBeforeWrite_ still set, so the next save tries the
            // copy again before it touches the file. If the file can no longer be opened there is
            // nothing to copy, and the save goes ahead.
            if (auto kept = writeFileAtomically(keptPath(), *text); !kept) {
                return Error{"The unreadable settings file could not be kept before it is replaced: " + kept.error()};
            }
        }
        keepBeforeWrite_ = false;
    }
    return writeFileAtomically(path_, jsonText(settingsToJson(settings), 2) + "\n");
}

}  // namespace orvane::daemon
