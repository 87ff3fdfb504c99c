#pragma once

// The link to a real switcher over UDP, on the daemon's event loop: it runs the switcher
// client, which reconnects by itself after a lost link and sends each batched box update,
// with the art and border wanted since the one before, as one packet of change commands.

#include <cstdint>
#include <memory>
#include <string>

#include "daemon/switcher/SwitcherLink.h"

namespace boost::asio {
class io_context;
}

namespace orvane::daemon {

class AtemSwitcherLink final : public SwitcherLink {
public:
    AtemSwitcherLink(boost::asio::io_context& ioc, std::string host, std::uint16_t port);
    ~AtemSwitcherLink() override;

    Result<void> connect() override;
    SwitcherStatus status() const override;
    std::vector<SwitcherInput> inputs() const override;
    std::vector<int> superSourceIds() const override;
    std::optional<SuperSourceBoxes> superSourceBoxes(int superSourceId) const override;
    Result<void> applyBoxes(int superSourceId, std::span<const SuperSourceBox> boxes) override;
    Result<void> applyLayout(int superSourceId, const SuperSourceBoxes& boxes) override;
    geometry::SuperSourceLook superSourceLook(int superSourceId) const override;
    Result<void> applyLook(int superSourceId, const geometry::SuperSourceLook& look, bool whole) override;
    SwitcherTally tally() const override;
    std::optional<Delivery> delivery() const override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace orvane::daemon
