/*
 * Runs one link to the switcher through hello, state dump and connected, appending whatever has to
 * be sent to the caller's out. receive applies the switcher's packets to the model strictly in
 * sequence and acks them; send keeps its own packets in inFlight_, oldest first, until they are
 * acknowledged. tick measures the timestamps those two leave behind and resends, pings or gives up
 * the link. A lost link goes straight back to start, which clears the ids, the window and the
 * model.
 */
#include "core/switcher/ClientSession.h"

#include <algorithm>

#include "core/switcher/AtemIds.h"

namespace orvane::switcher {

ClientSession::ClientSession(std::uint16_t firstHelloId, SessionTiming timing)
    : timing_(timing), helloId_(static_cast<std::uint16_t>(firstHelloId & kIdMask)) {}

void ClientSession::start(TimePoint now, std::vector<Bytes>& out) {
    phase_ = Phase::Hello;
    // A new id per attempt, so late packets of an old session never count for this one.
    helloId_ = static_cast<std::uint16_t>(nextId(helloId_) == 0 ? 1 : nextId(helloId_));
    sessionId_ = 0;
    lastRemoteId_ = 0;
    lastLocalId_ = 0;
    inFlight_.clear();
    model_ = SwitcherModel{};
    attemptStart_ = now;
    lastHeard_ = now;
    lastSent_ = now;
    ++revision_;
    sendHello(now, out);
}

void ClientSession::sendHello(TimePoint now, std::vector<Bytes>& out) {
    Header h;
    h.flags = kFlagHello;
    h.sessionId = helloId_;
    const std::uint8_t payload[8] = {0x01, 0, 0, 0, 0, 0, 0, 0};
    out.push_back(makeDatagram(h, payload));
    lastHello_ = now;
}

Bytes ClientSession::ack(std::uint16_t id) const {
    Header h;
    h.flags = kFlagAck;
    h.sessionId = sessionId_;
    h.ackId = id;
    return makeDatagram(h);
}

void ClientSession::lose(TimePoint now, std::vector<Bytes>& out) {
    ++linksLost_;
    start(now, out);
}

ClientSession::View ClientSession::view(TimePoint now) const {
    switch (phase_) {
        case Phase::Connected: return View::Connected;
        case Phase::Dump: return View::Connecting;
        // attemptStart_ stays put while hellos are repeated. With the default timing the view
        // turns to Disconnected after 3 seconds, though a hello still goes out about every 200 ms.
        case Phase::Hello: return now - attemptStart_ < timing_.connectingFor ? View::Connecting : View::Disconnected;
        case Phase::Idle: break;
    }
    return View::Disconnected;
}

void ClientSession::receive(std::span<const std::uint8_t> datagram, TimePoint now, std::vector<Bytes>& out) {
    if (phase_ == Phase::Idle) return;
    const auto header = readHeader(datagram);
    if (!header) return;

    if (header->flags & kFlagHello) {
        // The four bytes behind the header are needed because the answer code and the assigned id
        // are read from them below.
        if (header->sessionId != helloId_ || datagram.size() < kHeaderSize + 4) return;
        const std::uint8_t answer = datagram[kHeaderSize];
        if (phase_ == Phase::Hello) {
            if (answer != 0x02) return;  // refused: the hello retries go on
            const auto assigned = static_cast<std::uint16_t>(u16At(datagram, kHeaderSize + 2) & kIdMask);
            sessionId_ = static_cast<std::uint16_t>(0x8000 | assigned);
            phase_ = Phase::Dump;
            lastHeard_ = now;
            ++revision_;
        } else if (answer != 0x02) {
            return;
        }
        // Acked again whenever it comes again: our first ack may have been lost.
        Header h;
        h.flags = kFlagAck;
        h.sessionId = helloId_;
        out.push_back(makeDatagram(h));
        return;
    }
    if (phase_ == Phase::Hello || header->sessionId != sessionId_) return;
    // Set after the session check, so packets of another session do not keep this link alive.
    lastHeard_ = now;

    // Done before the resend request, so packets acknowledged by this same datagram are not sent
    // again.
    if (header->flags & kFlagAck) acknowledge(header->ackId);
    if (header->flags & kFlagRetransmitRequest) {
        resendFrom(static_cast<std::uint16_t>(header->resendFromId & kIdMask), now, out);
    }
    if (!(header->flags & kFlagReliable)) return;

    const std::uint16_t id = static_cast<std::uint16_t>(header->packetId & kIdMask);
    // With 7 taken last, 8 is applied, 6 is answered with another ack of 7, and 10 gets no answer.
    if (id != nextId(lastRemoteId_)) {
        // A duplicate is acked again; a packet after a gap is dropped until the switcher
        // resends what is missing.
        if (!idAfter(id, lastRemoteId_)) out.push_back(ack(lastRemoteId_));
        return;
    }
    lastRemoteId_ = id;
    out.push_back(ack(id));
    bool changed = false;
    for (const CommandBlock& command : readCommands(datagram.subspan(kHeaderSize))) {
        // apply stands first because || would skip it once changed is true, and the command would
        // be lost.
        changed = model_.apply(command) || changed;
    }
    if (phase_ == Phase::Dump && model_.complete()) {
        phase_ = Phase::Connected;
        changed = true;
    }
    if (changed) ++revision_;
}

void ClientSession::acknowledge(std::uint16_t upTo) {
    // Cumulative: everything up to and including upTo is through.
    while (!inFlight_.empty()) {
        // With 5, 6 and 7 in flight, an ack of 6 removes 5 and 6; a late ack of 4 removes nothing.
        const std::uint16_t id = inFlight_.front().id;
        if (id != upTo && !idAfter(upTo, id)) break;
        inFlight_.pop_front();
    }
}

void ClientSession::resendFrom(std::uint16_t first, TimePoint now, std::vector<Bytes>& out) {
    for (Outgoing& packet : inFlight_) {
        if (packet.id != first && !idAfter(packet.id, first)) continue;
        // The flag is set in the stored copy. Only sentAt moves below; firstSentAt stays, so
        // resending does not put off the unanswered limit.
        packet.datagram[0] |= kFlagRetransmission;
        out.push_back(packet.datagram);
        packet.sentAt = now;
    }
}

// False also for a packet discarded when the link was lost, so it is no proof of delivery. Packet
// ids start over with each session, and an old id can match a newer packet.
bool ClientSession::awaitingAck(std::uint16_t id) const {
    for (const Outgoing& packet : inFlight_) {
        if (packet.id == id) return true;
    }
    return false;
}

void ClientSession::tick(TimePoint now, std::vector<Bytes>& out) {
    if (phase_ == Phase::Idle) return;
    if (phase_ == Phase::Hello) {
        if (now - lastHello_ >= timing_.helloResend) sendHello(now, out);
        return;
    }
    if (now - lastHeard_ >= timing_.silence) return lose(now, out);
    if (inFlight_.empty()) {
        // The ping is an ordinary reliable packet: it enters inFlight_ and so brings the resend
        // and unanswered checks below into play.
        if (phase_ == Phase::Connected && now - lastSent_ >= timing_.idlePing) send({}, now, out);
        return;
    }
    const Outgoing& oldest = inFlight_.front();
    // Counting from the later of the two keeps a quiet spell before the send from counting. A
    // packet first sent at 0 ms, with something heard at 300 ms, loses the link at 800 ms by
    // default.
    if (now - std::max(lastHeard_, oldest.firstSentAt) >= timing_.unanswered) return lose(now, out);
    if (now - oldest.sentAt >= timing_.resendAfter) resendFrom(oldest.id, now, out);
}

std::optional<std::uint16_t> ClientSession::send(std::span<const std::uint8_t> body, TimePoint now,
                                                 std::vector<Bytes>& out) {
    if (!canSend()) return std::nullopt;
    Header h;
    h.flags = kFlagReliable;
    h.sessionId = sessionId_;
    h.packetId = nextId(lastLocalId_);
    Bytes datagram = makeDatagram(h, body);
    if (datagram.empty()) return std::nullopt;
    // The id is used up only after the datagram was built; a body that does not fit leaves no gap
    // in the sequence.
    lastLocalId_ = h.packetId;
    lastSent_ = now;
    out.push_back(datagram);
    inFlight_.push_back({h.packetId, std::move(datagram), now, now});
    return h.packetId;
}

}  // namespace orvane::switcher
