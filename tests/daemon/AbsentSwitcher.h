#pragma once

// A switcher link for in-memory runs that never leaves the process: the address never
// answers, so the link stays "connecting", as a real link to an absent switcher does
// until its silence rule gives up.

#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon::testing {

class AbsentSwitcher final : public SwitcherLink {
public:
    Result<void> connect() override { return {}; }
    SwitcherStatus status() const override { return {"atem", ConnectionState::Connecting, ""}; }
    std::vector<SwitcherInput> inputs() const override { return {}; }
    std::vector<int> superSourceIds() const override { return {}; }
    std::optional<SuperSourceBoxes> superSourceBoxes(int) const override { return std::nullopt; }
    Result<void> applyBoxes(int, std::span<const SuperSourceBox>) override {
        return Error{"No switcher is connected"};
    }
};

}  // namespace orvane::daemon::testing
