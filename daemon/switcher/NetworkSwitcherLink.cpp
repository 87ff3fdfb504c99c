/*
 * Answers every call from constants, without touching a network: connect() and applyBoxes() return
 * the same fixed error, and the reading methods return empty results, so a caller finds no inputs,
 * SuperSources or boxes whatever the host is.
 */
#include "daemon/switcher/NetworkSwitcherLink.h"

#include <utility>

namespace orvane::daemon {

NetworkSwitcherLink::NetworkSwitcherLink(std::string host) : host_(std::move(host)) {}

Result<void> NetworkSwitcherLink::connect() { return Error{kRealSwitcherUnsupported}; }

SwitcherStatus NetworkSwitcherLink::status() const {
    return {"atem", ConnectionState::Disconnected, ""};
}

std::vector<SwitcherInput> NetworkSwitcherLink::inputs() const { return {}; }

std::vector<int> NetworkSwitcherLink::superSourceIds() const { return {}; }

std::optional<SuperSourceBoxes> NetworkSwitcherLink::superSourceBoxes(int) const {
    return std::nullopt;
}

Result<void> NetworkSwitcherLink::applyBoxes(int, std::span<const SuperSourceBox>) {
    return Error{kRealSwitcherUnsupported};
}

}  // namespace orvane::daemon
