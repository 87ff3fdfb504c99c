// The client state machine on a hand-moved clock: handshake and state dump, packet ids
// across the wrap, gaps, duplicates, retransmit requests, resends in order, the window,
// losing the link from silence, and the box writer that fills each frame.

#include <gtest/gtest.h>

#include "core/switcher/AtemCommands.h"
#include "core/switcher/AtemIds.h"
#include "core/switcher/BoxWriter.h"
#include "core/switcher/ClientSession.h"

namespace {

using namespace orvane::switcher;
using namespace std::chrono_literals;
using TimePoint = ClientSession::TimePoint;

constexpr std::uint16_t kAssigned = 0x0123;
// Once the hello is answered, both sides use the assigned id with its top bit set, 0x8123 here.
constexpr std::uint16_t kSession = 0x8000 | kAssigned;

// Boxes 0 and 2 stand at x -800, boxes 1 and 3 at 800, and each has its own source, so boxes mixed
// up by the code would not compare equal.
SuperSourceBox startBox(int i) { return SuperSourceBox{i, true, i + 1, -800 + 1600 * (i % 2), 450, 500, 0, 0, 0, 0}; }

// Builds a packet as the switcher sends it, one that the client must acknowledge. With no body it
// is a bare keep-alive that still uses up a packet id.
Bytes reliable(std::uint16_t id, const Bytes& body = {}, std::uint16_t session = kSession) {
    return makeDatagram(Header{kFlagReliable, 0, session, 0, 0, id}, body);
}

Bytes boxBody(Generation g, const SuperSourceBox& box) {
    Bytes body;
    appendCommand(body, "SSBP", encodeBoxParams(g, BoxParams{0, false, box}));
    return body;
}

struct Acks {
    std::vector<std::uint16_t> ids;
};

// Tests the flag as a bit, so an acknowledgement combined with other flags counts too; whatever
// has no readable header is passed over.
Acks acksIn(const std::vector<Bytes>& out) {
    Acks acks;
    for (const Bytes& d : out) {
        const auto h = readHeader(d);
        if (h && (h->flags & kFlagAck)) acks.ids.push_back(h->ackId);
    }
    return acks;
}

class Session : public ::testing::Test {
protected:
    // Time moves only when a test passes a later value, so no test waits and each limit can be
    // checked to the millisecond.
    TimePoint t{std::chrono::seconds(1000)};
    ClientSession session{0x0100};
    std::vector<Bytes> out;
    std::uint16_t helloId = 0;

    // Hands over what was sent and leaves out empty, so the next check sees only what came after
    // this one.
    std::vector<Bytes> take() { return std::exchange(out, {}); }

    // The client sends 20 bytes, a 12-byte header and 8 bytes beginning with code 0x01, under an
    // id of its own below 0x8000. The answer comes under that same id, with code 0x02 and the
    // assigned id in its bytes 2 and 3. A bare 12-byte datagram then completes the handshake, and
    // the phase becomes Dump.
    void handshake() {
        session.start(t, out);
        const auto sent = take();
        ASSERT_EQ(sent.size(), 1u);
        const auto h = readHeader(sent[0]);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->flags, kFlagHello);
        EXPECT_EQ(sent[0].size(), 20u);
        EXPECT_EQ(sent[0][12], 0x01);
        EXPECT_LT(h->sessionId, 0x8000);
        helloId = h->sessionId;
        session.receive(makeDatagram(Header{kFlagHello, 0, helloId, 0, 0, 0},
                                     Bytes{0x02, 0, kAssigned >> 8, kAssigned & 0xff, 0, 0, 0, 0}),
                        t, out);
        const auto acked = take();
        ASSERT_EQ(acked.size(), 1u);
        EXPECT_EQ(acked[0].size(), 12u);
        EXPECT_EQ(session.phase(), ClientSession::Phase::Dump);
    }

    // The dump in three packets: version and product, topology with inputs and boxes, InCm
    // (with the payload devices send, or none).
    void connect(Version version = {2, 30}, const Bytes& dumpEnd = Bytes{1, 0, 0, 0}) {
        handshake();
        // The layouts of the box and SuperSource commands depend on the generation, so they have
        // to be encoded for the version that the first packet announces.
        const Generation g = generationOf(version);
        Bytes first, second, third;
        appendCommand(first, "_ver", encodeVersion(version));
        appendCommand(first, "_pin", encodeProductName("ATEM Test Switcher"));
        appendCommand(second, "_top", encodeTopology(version, 1));
        appendCommand(second, "_SSC", encodeSuperSourceConfig(g, 0, 4));
        appendCommand(second, "InPr", encodeInputProperties({1, "Camera 1", "CAM1"}));
        for (int i = 0; i < 4; ++i) appendCommand(second, "SSBP", encodeBoxParams(g, BoxParams{0, false, startBox(i)}));
        appendCommand(third, "InCm", dumpEnd);
        session.receive(reliable(1, first), t, out);
        session.receive(reliable(2, second), t, out);
        EXPECT_EQ(session.view(t), ClientSession::View::Connecting);
        // InCm ends the dump: until it arrives the view stays Connecting, even though the state is
        // already there. The switcher's packet ids 1 to 3 are now used, so tests that go on from
        // here begin with 4.
        session.receive(reliable(3, third), t, out);
        EXPECT_EQ(acksIn(take()).ids, (std::vector<std::uint16_t>{1, 2, 3}));
        ASSERT_EQ(session.phase(), ClientSession::Phase::Connected);
    }
};

TEST_F(Session, ConnectsAfterTheDumpAndReadsTheStateForBothGenerations) {
    // Version 2.27 belongs to the generation before 8.0 and 2.30 to the one from 8.0. One dump
    // ends with four bytes of InCm payload, the other with none, and both must count as the end.
    for (const auto& [v, dumpEnd] : {std::pair{Version{2, 27}, Bytes{1, 0, 0, 0}}, std::pair{Version{2, 30}, Bytes{}}}) {
        // On the second pass the session is still connected. Starting it again must forget the old
        // link: ids begin at 1 again and the model is filled anew.
        connect(v, dumpEnd);
        const SwitcherModel& m = session.model();
        EXPECT_EQ(m.productName(), "ATEM Test Switcher");
        EXPECT_EQ(m.generation(), generationOf(v));
        ASSERT_EQ(m.inputs().size(), 1u);
        EXPECT_EQ(m.inputs().at(1).longName, "Camera 1");
        EXPECT_EQ(m.superSourceIds(), std::vector<int>{0});
        for (int i = 0; i < 4; ++i) EXPECT_EQ((*m.boxes(0))[static_cast<std::size_t>(i)], startBox(i));
        EXPECT_EQ(session.view(t), ClientSession::View::Connected);
    }
}

TEST_F(Session, RefusedOrForeignAnswersLeaveTheHandshakeRetrying) {
    session.start(t, out);
    helloId = readHeader(take()[0])->sessionId;
    // The first answer has the right id but the code 0x03; the next has the accepting code but an
    // id one higher than the hello's. Neither may assign a session or stop the retries.
    session.receive(makeDatagram(Header{kFlagHello, 0, helloId, 0, 0, 0}, Bytes{0x03, 0, 0, 9, 0, 0, 0, 0}), t, out);
    session.receive(makeDatagram(Header{kFlagHello, 0, static_cast<std::uint16_t>(helloId + 1), 0, 0, 0},
                                 Bytes{0x02, 0, 0, 9, 0, 0, 0, 0}),
                    t, out);
    EXPECT_EQ(session.phase(), ClientSession::Phase::Hello);
    session.tick(t + 199ms, out);
    EXPECT_TRUE(take().empty());
    session.tick(t + 201ms, out);
    EXPECT_EQ(take().size(), 1u);  // the hello again
    // The phase is still Hello here and no tick lies between the two calls. The view follows from
    // the time passed in: after about three seconds without a connection it says Disconnected.
    EXPECT_EQ(session.view(t + 2900ms), ClientSession::View::Connecting);
    EXPECT_EQ(session.view(t + 3100ms), ClientSession::View::Disconnected);
}

TEST_F(Session, PacketIdsWrapFrom32767ToZero) {
    connect();
    // Empty keep-alives carry the switcher's ids up to the wrap.
    for (std::uint16_t id = 4; id != 32766; ++id) session.receive(reliable(id), t, out);
    // Drops the acknowledgements of the run-up, so that the check below sees only the four packets
    // around the wrap.
    take();
    Bytes moved = boxBody(Generation::From8, SuperSourceBox{0, true, 9, 0, 0, 300, 0, 0, 0, 0});
    session.receive(reliable(32766), t, out);
    session.receive(reliable(32767), t, out);
    // This packet carries the box change, so the new source shows that id 0 was taken as the one
    // after 32767 and not as an old duplicate.
    session.receive(reliable(0, moved), t, out);
    session.receive(reliable(1), t, out);
    EXPECT_EQ(acksIn(take()).ids, (std::vector<std::uint16_t>{32766, 32767, 0, 1}));
    EXPECT_EQ((*session.model().boxes(0))[0].source, 9);
}

// Packets count only in sequence. One that comes too early is neither applied nor acknowledged, so
// the switcher has to send it again.
TEST_F(Session, AGapIsDroppedUntilFilledAndADuplicateIsAckedAgain) {
    connect();
    const Bytes moved = boxBody(Generation::From8, SuperSourceBox{0, true, 9, 0, 0, 300, 0, 0, 0, 0});
    session.receive(reliable(5, moved), t, out);  // 4 is missing
    EXPECT_TRUE(acksIn(take()).ids.empty());
    EXPECT_EQ((*session.model().boxes(0))[0], startBox(0));

    session.receive(reliable(4), t, out);
    // Packet 5 comes a second time, since the client did not keep the early one.
    session.receive(reliable(5, moved), t, out);
    EXPECT_EQ(acksIn(take()).ids, (std::vector<std::uint16_t>{4, 5}));
    EXPECT_EQ((*session.model().boxes(0))[0].source, 9);

    const auto revision = session.revision();
    session.receive(reliable(4), t, out);
    // The old packet 4 is answered with 5, the last one taken in order. Without an answer the
    // switcher would go on repeating it.
    EXPECT_EQ(acksIn(take()).ids, std::vector<std::uint16_t>{5});
    EXPECT_EQ(session.revision(), revision);
}

TEST_F(Session, MalformedOrForeignDatagramsChangeNothing) {
    connect();
    const auto revision = session.revision();
    Bytes mismatch = reliable(4, boxBody(Generation::From8, SuperSourceBox{3, false, 9, 0, 0, 300, 0, 0, 0, 0}));
    // The extra byte makes the datagram longer than the one that was built, so the whole of it is
    // refused.
    mismatch.push_back(0);
    session.receive(mismatch, t, out);
    // The session id 0x8122 differs from ours in one bit. Like the datagrams before and after it,
    // this one leaves id 4 unused, which is why packet 4 below is still the next in sequence.
    session.receive(reliable(4, boxBody(Generation::From8, SuperSourceBox{3, false, 9, 0, 0, 300, 0, 0, 0, 0}), kSession ^ 1), t, out);
    session.receive(Bytes{0x08}, t, out);
    EXPECT_TRUE(out.empty());
    // Bad blocks inside a well-formed datagram: the packet counts, its blocks do not.
    session.receive(reliable(4, Bytes{0x00, 0x06, 0, 0, 'S', 'S', 'B', 'P'}), t, out);
    // The block claims 0x40, that is 64 bytes, where only 12 are there.
    session.receive(reliable(5, Bytes{0x00, 0x40, 0, 0, 'S', 'S', 'B', 'P', 1, 2, 3, 4}), t, out);
    // This length is right, but four bytes of payload are too few for a box.
    session.receive(reliable(6, Bytes{0x00, 0x0c, 0, 0, 'S', 'S', 'B', 'P', 0, 1, 1, 0}), t, out);
    // The packets must be acknowledged all the same: left unanswered, they would be repeated and
    // hold up what follows.
    EXPECT_EQ(acksIn(take()).ids, (std::vector<std::uint16_t>{4, 5, 6}));
    EXPECT_EQ(session.revision(), revision);
    EXPECT_EQ(session.phase(), ClientSession::Phase::Connected);
}

// Collects the ids of packets that need an acknowledgement, first sends and resends alike; the
// client's own acknowledgements and hellos are left out.
std::vector<std::uint16_t> packetIds(const std::vector<Bytes>& sent) {
    std::vector<std::uint16_t> ids;
    for (const Bytes& d : sent) {
        const auto h = readHeader(d);
        if (h && (h->flags & kFlagReliable)) ids.push_back(h->packetId);
    }
    return ids;
}

TEST_F(Session, ResendsFromTheOldestUnackedPacketOnwardInOrder) {
    connect();
    const Bytes body = {0, 8, 0, 0, 'T', 'e', 's', 't'};
    // Sent 10 ms apart; the switcher takes only the next in sequence, so once the first is
    // due all go again behind it.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(session.send(body, t + i * 10ms, out));
    take();
    // Packet 1 is settled, which leaves packet 2, sent at 10 ms, as the oldest.
    session.receive(makeDatagram(Header{kFlagAck, 0, kSession, 1, 0, 0}), t + 5ms, out);
    EXPECT_EQ(session.inFlight(), 3u);

    session.tick(t + 49ms, out);
    EXPECT_TRUE(take().empty());
    // Packet 2 is due 40 ms after it was sent, at 50 ms. Packets 3 and 4 go with it, although 4
    // was sent only 20 ms before.
    session.tick(t + 50ms, out);
    auto resent = take();
    EXPECT_EQ(packetIds(resent), (std::vector<std::uint16_t>{2, 3, 4}));
    for (const Bytes& d : resent) EXPECT_TRUE(readHeader(d)->flags & kFlagRetransmission);
    session.tick(t + 70ms, out);  // each packet's own first send is long past: still nothing
    EXPECT_TRUE(take().empty());
    // 40 ms after the resend at 50 ms, so the wait starts over with each resend.
    session.tick(t + 90ms, out);
    EXPECT_EQ(packetIds(take()), (std::vector<std::uint16_t>{2, 3, 4}));
    // An acknowledgement covers all packets up to its id, so 4 settles 2 and 3 as well.
    session.receive(makeDatagram(Header{kFlagAck, 0, kSession, 4, 0, 0}), t + 95ms, out);
    EXPECT_EQ(session.inFlight(), 0u);
}

TEST_F(Session, ARetransmitRequestResendsFromItsFifteenBitId) {
    struct Case {
        std::uint16_t requested;
        std::vector<std::uint16_t> resent;
    };
    // Only the low 15 bits of the requested id count: 0x8002 means 2, and 0x8000 means 0, which
    // lies before the oldest packet, so all three go. Packet 9 was never sent, so nothing goes.
    const Case cases[] = {{2, {2, 3}}, {0x8002, {2, 3}}, {0x8000, {1, 2, 3}}, {3, {3}}, {9, {}}};
    for (const Case& c : cases) {
        // Connecting anew makes the client's ids begin at 1 in each case.
        connect();
        const Bytes body = {0, 8, 0, 0, 'T', 'e', 's', 't'};
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.send(body, t, out));
        take();
        // Only 5 ms have passed, well before the 40 ms after which packets go again by themselves,
        // so what is sent here comes from the request.
        session.receive(makeDatagram(Header{kFlagRetransmitRequest, 0, kSession, 0, c.requested, 0}), t + 5ms, out);
        EXPECT_EQ(packetIds(take()), c.resent) << c.requested;
    }
}

TEST_F(Session, EightPacketsInFlightAtMost) {
    connect();
    const Bytes body = {0, 8, 0, 0, 'T', 'e', 's', 't'};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(session.send(body, t, out)) << i;
    EXPECT_FALSE(session.send(body, t, out));
    // Acknowledging 3 settles packets 1 to 3, which makes room for exactly three more.
    session.receive(makeDatagram(Header{kFlagAck, 0, kSession, 3, 0, 0}), t, out);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(session.send(body, t, out)) << i;
    EXPECT_FALSE(session.send(body, t, out));
}

TEST_F(Session, OwnIdsWrapAndAcksAcrossTheWrapCount) {
    connect();
    const Bytes body = {0, 8, 0, 0, 'T', 'e', 's', 't'};
    std::uint16_t last = 0;
    // The first packet has id 1, so the 32768th wraps to 0. Acknowledging each one at once keeps
    // the window from filling up.
    for (int i = 0; i < 32768; ++i) {
        ASSERT_TRUE(session.send(body, t, out));
        last = readHeader(out.back())->packetId;
        session.receive(makeDatagram(Header{kFlagAck, 0, kSession, last, 0, 0}), t, out);
        out.clear();
    }
    EXPECT_EQ(last, 0);
    EXPECT_EQ(session.inFlight(), 0u);
    for (int i = 0; i < 3; ++i) session.send(body, t, out);  // ids 1, 2, 3
    // Ids have to be compared round the wrap: as plain numbers 32767 is greater than 3 and would
    // release all three packets.
    session.receive(makeDatagram(Header{kFlagAck, 0, kSession, 32767, 0, 0}), t, out);
    EXPECT_EQ(session.inFlight(), 3u);  // an old ack releases nothing
}

TEST_F(Session, TheLinkIsLostOnlyWhenTheSwitcherFallsSilent) {
    connect();
    ASSERT_TRUE(session.send(Bytes{0, 8, 0, 0, 'T', 'e', 's', 't'}, t, out));
    // The packet is never acknowledged, but the switcher goes on talking: resends go on
    // and the link holds, however many there were.
    TimePoint now = t;
    TimePoint heard = t;
    // Goes on after the three packets of the dump; ids must rise without gaps or the client would
    // drop these packets.
    std::uint16_t id = 4;
    int resends = 0;
    // One resend every 40 ms makes about 75 in three seconds, so the count of more than 50 below
    // leaves some room.
    for (; now < t + 3000ms; now += 5ms) {
        session.tick(now, out);
        resends += static_cast<int>(packetIds(take()).size());
        if (now - heard >= 200ms) {
            session.receive(reliable(id++), now, out);
            heard = now;
        }
    }
    EXPECT_GT(resends, 50);
    EXPECT_EQ(session.phase(), ClientSession::Phase::Connected);

    // Once it owes an acknowledgement and says nothing for half a second, the link is lost.
    for (; now < heard + 500ms; now += 5ms) session.tick(now, out);
    EXPECT_EQ(session.phase(), ClientSession::Phase::Connected);
    // The limit is reached at exactly 500 ms after the last packet heard. The same tick drops the
    // link and sends the new hello.
    session.tick(heard + 500ms, out);
    EXPECT_EQ(session.phase(), ClientSession::Phase::Hello);
    EXPECT_EQ(session.linksLost(), 1);
    EXPECT_EQ(readHeader(out.back())->flags, kFlagHello);

    // Silence: the switcher acks our idle pings but sends nothing of its own.
    out.clear();
    // Starts over at t although the clock had moved on; a new start must not depend on times from
    // the link before.
    connect();
    for (auto at = t + 1ms; at < t + 4400ms; at += 5ms) {
        session.tick(at, out);
        for (const Bytes& d : take()) {
            const auto h = readHeader(d);
            if (h && (h->flags & kFlagReliable)) {
                session.receive(makeDatagram(Header{kFlagAck, 0, kSession, h->packetId, 0, 0}), t, out);
            }
        }
    }
    EXPECT_EQ(session.phase(), ClientSession::Phase::Connected);
    session.tick(t + 4600ms, out);
    EXPECT_EQ(session.phase(), ClientSession::Phase::Hello);
    // The count goes on across a new start, from 1 to 2, while the model is emptied together with
    // the link.
    EXPECT_EQ(session.linksLost(), 2);
    EXPECT_EQ(session.view(t + 4600ms), ClientSession::View::Connecting);
    EXPECT_TRUE(session.model().inputs().empty());
}

TEST_F(Session, AnIdleLinkPingsAndAnUnansweredPingLosesItWithinHalfASecond) {
    connect();
    session.tick(t + 999ms, out);
    EXPECT_TRUE(take().empty());
    // A ping is a bare header with the reliable flag: it carries no command, but the switcher owes
    // an acknowledgement for it.
    session.tick(t + 1000ms, out);
    const auto ping = take();
    ASSERT_EQ(ping.size(), 1u);
    EXPECT_EQ(ping[0].size(), 12u);
    EXPECT_EQ(readHeader(ping[0])->flags, kFlagReliable);
    // A switcher that restarted answers nothing: resends, then a new handshake.
    TimePoint now = t + 1000ms;
    // The upper bound on the time ends the loop even if the link is never given up.
    while (session.phase() == ClientSession::Phase::Connected && now < t + 3000ms) {
        now += 5ms;
        session.tick(now, out);
    }
    EXPECT_EQ(session.phase(), ClientSession::Phase::Hello);
    // The half second runs from the ping, not from the last packet heard at t. The 5 ms steps land
    // exactly on it.
    EXPECT_EQ(now - (t + 1000ms), 500ms);
}

// The writer compares the boxes wanted with those it believes the switcher shows. want only
// records them; takeFrame makes the commands for the differences and from then on counts them as
// shown.
TEST(AtemBoxWriter, OneChangeCommandPerChangedBoxWithOnlyItsFields) {
    SwitcherModel model;
    Bytes body;
    // The version has to come first: apply is given no generation, and the box layout depends on
    // it.
    appendCommand(body, "_ver", encodeVersion({2, 27}));
    for (int i = 0; i < 4; ++i) appendCommand(body, "SSBP", encodeBoxParams(Generation::Before8, {0, false, startBox(i)}));
    for (const auto& c : readCommands(body)) model.apply(c);

    BoxWriter writer;
    writer.reset(model);
    const SuperSourceBox same[] = {startBox(1)};
    EXPECT_TRUE(writer.want(0, same));
    EXPECT_FALSE(writer.pending());
    // The model has boxes only for SuperSource 0, so a request for 1 is refused.
    EXPECT_FALSE(writer.want(1, same));
    SuperSourceBox moved = startBox(1);
    moved.x += 10;
    // The first box is valid and changed, but the model knows only boxes 0 to 3. Box 4 makes the
    // whole request fail, and the valid change must not be left waiting.
    const SuperSourceBox withUnknown[] = {moved, SuperSourceBox{4, true, 1, 0, 0, 500, 0, 0, 0, 0}};
    EXPECT_FALSE(writer.want(0, withUnknown));
    EXPECT_FALSE(writer.pending());  // all or nothing

    SuperSourceBox cropped = startBox(3);
    // A side that is not zero is what turns cropping on; the box has no separate switch for it.
    cropped.cropLeft = 500;
    const SuperSourceBox both[] = {moved, cropped};
    EXPECT_TRUE(writer.want(0, both));
    const Bytes frame = writer.takeFrame(Generation::Before8);
    const auto blocks = readCommands(frame);
    ASSERT_EQ(blocks.size(), 2u);
    const auto first = decodeBoxChange(blocks[0].payload, Generation::Before8);
    const auto second = decodeBoxChange(blocks[1].payload, Generation::Before8);
    EXPECT_EQ(first->mask, mask::kX);
    EXPECT_EQ(first->box.id, 1);
    // Cropping turns on: all four sides go, since the switcher may hold others from before.
    EXPECT_EQ(second->mask, mask::kCropped | mask::kTop | mask::kBottom | mask::kLeft | mask::kRight);
    EXPECT_TRUE(second->cropped);
    EXPECT_EQ(second->box, cropped);
    EXPECT_FALSE(writer.pending());
    // Taking the frame settled the changes, so a second call has nothing to send.
    EXPECT_TRUE(writer.takeFrame(Generation::Before8).empty());

    // A whole box goes out with every field even where it seems written already: what the
    // writer believes the switcher shows may lag behind it.
    const SuperSourceBox again[] = {moved};
    // The last argument asks for the whole box. This box equals what was just written, so without
    // it nothing would be pending.
    EXPECT_TRUE(writer.want(0, again, true));
    EXPECT_TRUE(writer.pending());
    const Bytes wholeFrame = writer.takeFrame(Generation::Before8);
    const auto whole = readCommands(wholeFrame);
    // Only the box asked for goes out; box 3, settled earlier, is not sent again.
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(decodeBoxChange(whole[0].payload, Generation::Before8), (BoxChange{mask::kAll, 0, false, moved}));
    EXPECT_FALSE(writer.pending());
}

}  // namespace
