/*
 * Each input goes to the session first and then through settle, which alone sends packets of
 * changes and decides what the next change is measured against. The two writers hold the wanted
 * boxes and looks, and lastPacket_ names the newest packet carrying them until it is acknowledged.
 * Nothing here waits or reads a clock: now comes from the caller, so progress depends on ticks and
 * datagrams coming in.
 */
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
    // A refused want returns before settle, so a look waiting in lookWriter_ stays unreleased.
    if (!writer_.want(superSource, boxes, whole)) return false;
    // wantLook neither releases nor settles; a look that should travel with these boxes has to be
    // wanted before them.
    lookWriter_.release();
    settle(now, out);
    return true;
}

bool SwitcherClient::wantLook(int superSource, const SuperSourceLook& look, bool whole) {
    return lookWriter_.want(superSource, look, whole);
}

bool SwitcherClient::pending() const { return writer_.pending() || lookWriter_.pending(); }

bool SwitcherClient::confirmed() const {
    // lastPacket_ is cleared in settle and may be out of date here, so the session is asked as
    // well.
    return session_.phase() == ClientSession::Phase::Connected && !unconfirmedAtLoss_ && !pending() &&
           !(lastPacket_ && session_.awaitingAck(*lastPacket_)) && lookWriter_.shownBy(session_.model());
}

void SwitcherClient::reset(bool keepWanted) {
    const SwitcherModel& model = session_.model();
    if (keepWanted) {
        writer_.rebase(model);
        lookWriter_.rebase(model);
    } else {
        writer_.reset(model);
        lookWriter_.reset(model);
    }
}

void SwitcherClient::settle(TimePoint now, std::vector<Bytes>& out) {
    if (session_.linksLost() != linksLost_) {
        // Packets in flight died with the session: the boxes they carried go out again.
        linksLost_ = session_.linksLost();
        // Outlives the cleared id: the reconnect below then keeps what was wanted even with
        // nothing pending, and confirmed() stays false until that.
        if (lastPacket_) unconfirmedAtLoss_ = true;
        lastPacket_.reset();
    }
    const auto phase = session_.phase();
    if (phase == ClientSession::Phase::Connected && lastPhase_ != phase) {
        reset(unconfirmedAtLoss_ || pending());
        unconfirmedAtLoss_ = false;
    }
    lastPhase_ = phase;
    if (phase != ClientSession::Phase::Connected) return;
    if (lastPacket_ && !session_.awaitingAck(*lastPacket_)) lastPacket_.reset();
    if (pending() && session_.canSend()) {
        const Generation generation = session_.model().generation();
        Bytes body = writer_.takeFrame(generation);
        lookWriter_.appendFrame(body, generation);
        if (const auto id = session_.send(body, now, out)) {
            lastPacket_ = id;
            ++packetsSent_;
        }
        // Set even when send gives no id, so the idle time runs from the last attempt.
        lastFrame_ = now;
    } else if (!pending() && session_.inFlight() == 0 && now - lastFrame_ > kIdleResync) {
        reset(false);
    }
}

}  // namespace orvane::switcher
