#pragma once

#include <functional>

#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon {

// A simulated switcher: connected from the start, a realistic input list, one SuperSource
// (id 0) with four boxes in a two-by-two layout over media player 1's art and a border
// switched off, and one M/E with camera 1 on program and camera 2 on preview.
class MockSwitcher final : public SwitcherLink {
public:
    MockSwitcher();

    Result<void> connect() override;
    SwitcherStatus status() const override;
    std::vector<SwitcherInput> inputs() const override;
    std::vector<int> superSourceIds() const override;
    std::optional<SuperSourceBoxes> superSourceBoxes(int superSourceId) const override;
    Result<void> applyBoxes(int superSourceId, std::span<const SuperSourceBox> boxes) override;
    geometry::SuperSourceLook superSourceLook(int superSourceId) const override;
    // Takes the parts given at once; there is no packet to wait for.
    Result<void> applyLook(int superSourceId, const geometry::SuperSourceLook& look, bool whole = false) override;
    SwitcherTally tally() const override;
    // A cut on the M/E, as at the switcher's panel: an input of the list on program or preview.
    Result<void> cut(bool program, int source);

    static SuperSourceBoxes initialBoxes();
    static geometry::SuperSourceLook initialLook();

    // Called with every batched update the switcher takes, for measurements.
    std::function<void(std::span<const SuperSourceBox>)> onApply;

private:
    SuperSourceBoxes boxes_;
    geometry::SuperSourceLook look_;  // both parts always held
    switcher::MixEffectState mixEffect_{1, 2};
};

}  // namespace orvane::daemon
