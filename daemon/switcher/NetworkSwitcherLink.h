#pragma once

#include <string>

#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon {

// The link to a switcher on the network. The switcher protocol is not spoken yet: the
// link refuses to connect and reports itself disconnected, sending nothing anywhere.
class NetworkSwitcherLink final : public SwitcherLink {
public:
    explicit NetworkSwitcherLink(std::string host);

    Result<void> connect() override;
    SwitcherStatus status() const override;
    std::vector<SwitcherInput> inputs() const override;
    std::vector<int> superSourceIds() const override;
    std::optional<SuperSourceBoxes> superSourceBoxes(int superSourceId) const override;
    Result<void> applyBoxes(int superSourceId, std::span<const SuperSourceBox> boxes) override;

    const std::string& host() const { return host_; }

private:
    std::string host_;
};

inline constexpr const char* kRealSwitcherUnsupported =
    "Real ATEM switchers are not supported yet: connect to \"mock\" or an empty address "
    "for the simulated switcher";

}  // namespace orvane::daemon
