#pragma once

// The daemon's view of a switcher. The simulated switcher is one implementation; the
// network protocol link sits behind the same interface.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/ArtAndBorder.h"
#include "core/geometry/BoxModel.h"
#include "core/base/Result.h"
#include "core/switcher/Tally.h"

namespace orvane::daemon {

using geometry::SuperSourceBox;
using SuperSourceBoxes = std::array<SuperSourceBox, 4>;

struct SwitcherInput {
    SwitcherInput() = default;
    SwitcherInput(int i, std::string shortText, std::string longText, std::optional<std::uint8_t> bits = std::nullopt)
        : id(i), shortName(std::move(shortText)), longName(std::move(longText)), availability(bits) {}

    int id = 0;
    std::string shortName;
    std::string longName;
    // Where the switcher lets the input be shown (switcher/SourceAvailability.h); nothing
    // when it does not say.
    std::optional<std::uint8_t> availability;
};

enum class ConnectionState { Connected, Connecting, Disconnected };

// What became of the box updates handed to a link that sends them over a network.
struct Delivery {
    std::uint64_t packetsSent = 0;  // packets of box changes that went out, each counted once
    int linksLost = 0;              // times the link was lost since it was made
    // The switcher acknowledged every box handed over and reports the look last written.
    bool confirmed = false;
};

struct SwitcherStatus {
    std::string mode;  // "mock" for the simulated switcher
    ConnectionState connection = ConnectionState::Disconnected;
    std::string productIdentifier;  // empty when unknown
    friend bool operator==(const SwitcherStatus&, const SwitcherStatus&) = default;
};

// What the switcher puts on air: each M/E's program and preview, and the tally by source.
struct SwitcherTally {
    std::vector<switcher::MixEffectState> mixEffects;
    std::vector<switcher::SourceTally> bySource;
    friend bool operator==(const SwitcherTally&, const SwitcherTally&) = default;
};

class SwitcherLink {
public:
    virtual ~SwitcherLink() = default;

    // Starts the connection. A failure carries the operator's message; the link then
    // reports itself disconnected.
    virtual Result<void> connect() = 0;
    virtual SwitcherStatus status() const = 0;
    virtual std::vector<SwitcherInput> inputs() const = 0;
    // The SuperSource ids the switcher has, in ascending order.
    virtual std::vector<int> superSourceIds() const = 0;
    // The four boxes of that SuperSource, or nothing when it has none or is unreachable.
    virtual std::optional<SuperSourceBoxes> superSourceBoxes(int superSourceId) const = 0;
    // One batched update: every box given changes at once. A link that is lost keeps the
    // update and sends it as soon as it is back.
    virtual Result<void> applyBoxes(int superSourceId, std::span<const SuperSourceBox> boxes) = 0;
    // The whole layout as one update, every field of every box sent even where the link
    // believes the switcher shows it already, so that the switcher ends exactly on it.
    virtual Result<void> applyLayout(int superSourceId, const SuperSourceBoxes& boxes) {
        return applyBoxes(superSourceId, boxes);
    }
    // The art and border of that SuperSource as the switcher holds them; a part is absent
    // while the switcher has not reported it or is unreachable.
    virtual geometry::SuperSourceLook superSourceLook(int /*superSourceId*/) const { return {}; }
    // The parts of look that are given are wanted: they go out in the same packet as the
    // next box update handed over (applyBoxes, with no boxes for the look alone, or
    // applyLayout), carrying only the values that differ from what was last written, or
    // every value when whole. A part that is absent is left as the switcher has it.
    virtual Result<void> applyLook(int /*superSourceId*/, const geometry::SuperSourceLook& /*look*/,
                                   bool /*whole*/ = false) {
        return {};
    }
    // As last reported; empty while the switcher is not connected.
    virtual SwitcherTally tally() const { return {}; }
    // Nothing for a link that takes every update at once, as the simulated switcher does.
    virtual std::optional<Delivery> delivery() const { return std::nullopt; }

    bool connected() const { return status().connection == ConnectionState::Connected; }

    // Called on the daemon's loop after what status(), superSourceBoxes(), superSourceLook()
    // or tally() answer changed, whether through this daemon or at the switcher. One
    // listener; it may also be called when nothing it reads changed.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

protected:
    void changed() const {
        if (listener_) listener_();
    }

private:
    std::function<void()> listener_;
};

const char* connectionText(ConnectionState state);

}  // namespace orvane::daemon
