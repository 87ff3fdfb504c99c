#pragma once

#include <functional>

#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon {

// A simulated switcher: connected from the start, a realistic input list and one
// SuperSource (id 0) with four boxes in a two-by-two layout.
class MockSwitcher final : public SwitcherLink {
public:
    MockSwitcher();

    Result<void> connect() override;
    SwitcherStatus status() const override;
    std::vector<SwitcherInput> inputs() const override;
    std::vector<int> superSourceIds() const override;
    std::optional<SuperSourceBoxes> superSourceBoxes(int superSourceId) const override;
    Result<void> applyBoxes(int superSourceId, std::span<const SuperSourceBox> boxes) override;

    static SuperSourceBoxes initialBoxes();

    // Called with every batched update the switcher takes, for measurements.
    std::function<void(std::span<const SuperSourceBox>)> onApply;

private:
    SuperSourceBoxes boxes_;
};

}  // namespace orvane::daemon
