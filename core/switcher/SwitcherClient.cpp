#include "core/switcher/SwitcherClient.h"

namespace orvane::switcher {

namespace {
// After this long without a frame and with nothing in flight, the switcher's own report
// becomes the base for the next change, so changes made elsewhere are not missed.
constexpr auto kIdleResync = std::chrono::milliseconds(300);
}  // namespace

SwitcherClient::SwitcherClient(std::uint16_t firstHelloId, SessionTiming timing) : session_(firstHelloId, timing) {}

void SwitcherClient::start(TimePoint now, std::vector<Bytes>& out) {
    session_.start(now, out);
    settle(now, out);
}

void SwitcherClient::receive(std::span<const std::uint8_t> datagram, TimePoint now, std::vector<Bytes>& out) {
    session_.receive(datagram, now, out);
    settle(now, out);
}

void SwitcherClient::tick(TimePoint now, std::vector<Bytes>& out) {
    session_.tick(now, out);
    settle(now, out);
}

bool SwitcherClient::want(int superSource, std::span<const SuperSourceBox> boxes, bool whole, TimePoint now,
                          std::vector<Bytes>& out) {
    if (!writer_.want(superSource, boxes, whole)) return false;
    settle(now, out);
    return true;
}

bool SwitcherClient::confirmed() const {
    return session_.phase() == ClientSession::Phase::Connected && !unconfirmedAtLoss_ && !writer_.pending() &&
           !(lastPacket_ && session_.awaitingAck(*lastPacket_));
}

void SwitcherClient::settle(TimePoint now, std::vector<Bytes>& out) {
    if (session_.linksLost() != linksLost_) {
        // Packets in flight died with the session: the boxes they carried go out again.
        linksLost_ = session_.linksLost();
        if (lastPacket_) unconfirmedAtLoss_ = true;
        lastPacket_.reset();
    }
    const auto phase = session_.phase();
    if (phase == ClientSession::Phase::Connected && lastPhase_ != phase) {
        if (unconfirmedAtLoss_ || writer_.pending()) writer_.rebase(session_.model());
        else writer_.reset(session_.model());
        unconfirmedAtLoss_ = false;
    }
    lastPhase_ = phase;
    if (phase != ClientSession::Phase::Connected) return;
    if (lastPacket_ && !session_.awaitingAck(*lastPacket_)) lastPacket_.reset();
    if (writer_.pending() && session_.canSend()) {
        if (const auto id = session_.send(writer_.takeFrame(session_.model().generation()), now, out)) {
            lastPacket_ = id;
            ++packetsSent_;
        }
        lastFrame_ = now;
    } else if (!writer_.pending() && session_.inFlight() == 0 && now - lastFrame_ > kIdleResync) {
        writer_.reset(session_.model());
    }
}

}  // namespace orvane::switcher
