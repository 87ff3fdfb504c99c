#pragma once

// What the connection bar's dot and text say for a status and the connecting flag.

#include "editor/link/ConnectionController.h"
#include "editor/link/DaemonRecords.h"

#include <QString>
#include <optional>

namespace orvane::ui {

inline constexpr const char* kConnectedColour = "#77d8ae";
inline constexpr const char* kDisconnectedColour = "#ef7373";

struct IndicatorLook {
    QString text;
    bool connected = false;  // green dot
    friend bool operator==(const IndicatorLook&, const IndicatorLook&) = default;
};

// `daemon` says why no answer comes while the status stands in for the daemon's, or while
// there is none yet.
IndicatorLook indicatorLook(const std::optional<link::DaemonStatus>& status, bool connecting,
                            link::ConnectionController::DaemonState daemon);

}  // namespace orvane::ui
