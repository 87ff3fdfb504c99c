#pragma once

// The client session with the boxes wanted on the switcher, without I/O: each batch of
// wanted boxes, with the art and border wanted since the batch before, goes out as one
// packet of changes when the window has room, and what
// the switcher has not acknowledged when the link is lost goes out again as soon as the
// link is back. The daemon runs it on its event loop; tests drive it with a hand-moved clock.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/switcher/BoxWriter.h"
#include "core/switcher/ClientSession.h"
#include "core/switcher/LookWriter.h"

namespace orvane::switcher {

class SwitcherClient {
public:
    using TimePoint = ClientSession::TimePoint;

    explicit SwitcherClient(std::uint16_t firstHelloId, SessionTiming timing = {});

    void start(TimePoint now, std::vector<Bytes>& out);
    void receive(std::span<const std::uint8_t> datagram, TimePoint now, std::vector<Bytes>& out);
    void tick(TimePoint now, std::vector<Bytes>& out);
    // Wants boxes on the switcher, written at once or as soon as the link allows; whole
    // boxes with every field (see BoxWriter). False (nothing kept) when the switcher, as
    // last connected, has no such SuperSource or box.
    bool want(int superSource, std::span<const SuperSourceBox> boxes, bool whole, TimePoint now,
              std::vector<Bytes>& out);
    // Wants the given parts of look on the switcher; they go out with the next boxes wanted
    // (see LookWriter). False when the switcher has no such SuperSource.
    bool wantLook(int superSource, const SuperSourceLook& look, bool whole);

    // The switcher has acknowledged every box wanted, and reports the art and border wanted.
    bool confirmed() const;
    // Packets of box changes that went out, each counted once however often it was resent.
    std::uint64_t packetsSent() const { return packetsSent_; }
    const ClientSession& session() const { return session_; }

private:
    // Runs after every input: a link that is back starts from the switcher's boxes, and
    // frames held back by a full window go out as soon as there is room.
    void settle(TimePoint now, std::vector<Bytes>& out);
    bool pending() const;
    // Takes the switcher's state as written, keeping what is wanted or not.
    void reset(bool keepWanted);

    ClientSession session_;
    BoxWriter writer_;
    LookWriter lookWriter_;
    ClientSession::Phase lastPhase_ = ClientSession::Phase::Idle;
    int linksLost_ = 0;
    std::optional<std::uint16_t> lastPacket_;  // the last packet of box changes, while unacknowledged
    bool unconfirmedAtLoss_ = false;
    TimePoint lastFrame_{};
    std::uint64_t packetsSent_ = 0;
};

}  // namespace orvane::switcher
