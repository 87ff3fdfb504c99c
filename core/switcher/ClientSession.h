#pragma once

// The client side of the switcher protocol as a state machine without I/O: datagrams and
// the time go in, datagrams to send come out. Handshake, the state dump, acks in both
// directions, resends, and the decision that the link is lost all live here, so tests
// drive them with a hand-moved clock.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "core/switcher/AtemPacket.h"
#include "core/switcher/SwitcherModel.h"

namespace orvane::switcher {

struct SessionTiming {
    std::chrono::milliseconds helloResend{200};
    // The switcher takes only the next packet in sequence, so a resend goes from the oldest
    // unacknowledged packet onward, in order.
    std::chrono::milliseconds resendAfter{40};
    // The link is lost when the switcher says nothing for this long...
    std::chrono::milliseconds silence{4500};
    // ...or for this long while it owes an acknowledgement: each resend asks for one, and a
    // switcher that restarted (and so forgot us) never answers.
    std::chrono::milliseconds unanswered{500};
    // An idle link sends an empty packet this often, so a restart shows within a second or
    // two even when nothing is playing.
    std::chrono::milliseconds idlePing{1000};
    // How long a handshake counts as "connecting" before the link reads as disconnected.
    std::chrono::milliseconds connectingFor{3000};
};

inline constexpr std::size_t kMaxInFlight = 8;

class ClientSession {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    enum class Phase { Idle, Hello, Dump, Connected };
    enum class View { Connecting, Connected, Disconnected };

    explicit ClientSession(std::uint16_t firstHelloId = 0x1a2b, SessionTiming timing = {});

    // Starts a handshake (dropping any session there was); the hello goes to out.
    void start(TimePoint now, std::vector<Bytes>& out);
    // One datagram from the switcher. Anything malformed or from another session is ignored.
    void receive(std::span<const std::uint8_t> datagram, TimePoint now, std::vector<Bytes>& out);
    // Resends, hello retries and the silence check; call every few milliseconds.
    void tick(TimePoint now, std::vector<Bytes>& out);
    // Sends one reliable packet holding body (command blocks) and gives its id. Nothing when
    // the link is not connected, the window of unacknowledged packets is full or body does
    // not fit.
    std::optional<std::uint16_t> send(std::span<const std::uint8_t> body, TimePoint now, std::vector<Bytes>& out);

    bool canSend() const { return phase_ == Phase::Connected && inFlight_.size() < kMaxInFlight; }
    std::size_t inFlight() const { return inFlight_.size(); }
    // Whether the packet of this session with that id still waits for its acknowledgement.
    bool awaitingAck(std::uint16_t id) const;
    Phase phase() const { return phase_; }
    View view(TimePoint now) const;
    const SwitcherModel& model() const { return model_; }
    // Counts changes of the model and of the phase, so a caller notices either.
    std::uint64_t revision() const { return revision_; }
    int linksLost() const { return linksLost_; }

private:
    struct Outgoing {
        std::uint16_t id;
        Bytes datagram;
        TimePoint firstSentAt;
        TimePoint sentAt;
    };

    void lose(TimePoint now, std::vector<Bytes>& out);
    void sendHello(TimePoint now, std::vector<Bytes>& out);
    void acknowledge(std::uint16_t upTo);
    void resendFrom(std::uint16_t first, TimePoint now, std::vector<Bytes>& out);
    Bytes ack(std::uint16_t id) const;

    SessionTiming timing_;
    Phase phase_ = Phase::Idle;
    std::uint16_t helloId_;
    std::uint16_t sessionId_ = 0;
    std::uint16_t lastRemoteId_ = 0;  // the last switcher packet taken in sequence
    std::uint16_t lastLocalId_ = 0;   // the last packet id this client used
    std::deque<Outgoing> inFlight_;
    TimePoint attemptStart_{};
    TimePoint lastHello_{};
    TimePoint lastHeard_{};
    TimePoint lastSent_{};
    SwitcherModel model_;
    std::uint64_t revision_ = 0;
    int linksLost_ = 0;
};

}  // namespace orvane::switcher
