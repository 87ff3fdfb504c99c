// The switcher client against the simulator's switcher side, wired together in memory on a
// hand-moved clock with a lossy wire: both generations, a recall frame by frame, loss in
// both directions, crop values the switcher holds while cropping is off, and switcher
// restarts, also between the last frame and its acknowledgement.

#include <gtest/gtest.h>

#include <random>

#include "tests/tools/atem-sim/SimWire.h"

namespace {

using namespace orvane::atemsim;
using namespace std::chrono_literals;

using orvane::atemsim::testing::kClient;
using orvane::atemsim::testing::Wire;

Boxes targetLayout() {
    return {SuperSourceBox{0, true, 5, 1200, -300, 700, 1000, 0, 2000, 0},
            SuperSourceBox{1, false, 2, 800, 450, 500, 0, 0, 0, 0},
            SuperSourceBox{2, true, 3010, -2400, 1350, 250, 0, 500, 0, 700},
            SuperSourceBox{3, true, 4, 800, -450, 500, 0, 0, 0, 0}};
}

// One frame per 20 ms: each box part of the way from start to target, the last exactly on it.
SuperSourceBox between(const SuperSourceBox& a, const SuperSourceBox& b, int k, int n) {
    if (k == n) return b;
    const auto mix = [&](int x, int y) { return x + (y - x) * k / n; };
    return SuperSourceBox{a.id, b.enabled, b.source, mix(a.x, b.x), mix(a.y, b.y), mix(a.size, b.size),
                          mix(a.cropTop, b.cropTop), mix(a.cropRight, b.cropRight), mix(a.cropBottom, b.cropBottom),
                          mix(a.cropLeft, b.cropLeft)};
}

// Hands frames first to last of a recall of n frames to the client, one every 20 ms, as the
// daemon does: the boxes that differ from the start move, and the last frame is the whole
// layout.
void playFrames(Wire& wire, const Boxes& start, const Boxes& target, int n, int first, int last) {
    for (int k = first; k <= last; ++k) {
        if (k == n) {
            wire.want(target, true);
        } else {
            std::vector<SuperSourceBox> moving;
            for (std::size_t i = 0; i < 4; ++i) {
                if (start[i] != target[i]) moving.push_back(between(start[i], target[i], k, n));
            }
            wire.want(moving);
        }
        wire.run(20ms);
    }
}

struct Case {
    const char* name;
    int generation;
    double loss;
};

class SimLoopback : public ::testing::TestWithParam<Case> {};

TEST_P(SimLoopback, ConnectsPlaysARecallAndIsConfirmedOnlyOnTheLayout) {
    const Case c = GetParam();
    SimSwitcher sim(SimConfig{c.generation == 8 ? Version{2, 30} : Version{2, 27}, "ATEM Loop", 1});
    std::vector<ChangePacket> changes;
    sim.onChanges = [&](const ChangePacket& p) { changes.push_back(p); };
    Wire wire(sim, c.loss);
    std::vector<Bytes> dumpEnds;
    wire.onCommand = [&](const CommandBlock& b) {
        if (b.name == "InCm") dumpEnds.emplace_back(b.payload.begin(), b.payload.end());
    };
    ASSERT_TRUE(wire.connect());
    ASSERT_FALSE(dumpEnds.empty());
    EXPECT_EQ(dumpEnds.front(), (Bytes{1, 0, 0, 0}));

    const SwitcherModel& model = wire.client.session().model();
    EXPECT_EQ(model.productName(), "ATEM Loop");
    EXPECT_EQ(model.generation(), c.generation == 8 ? Generation::From8 : Generation::Before8);
    EXPECT_EQ(model.inputs().size(), SimSwitcher::inputList().size());
    ASSERT_TRUE(model.boxes(0));
    const Boxes start = *model.boxes(0);
    EXPECT_EQ(start, sim.boxes(0));

    // Recalls back and forth, each starting from the switcher's boxes as last reported, as
    // soon as the one before is confirmed. Each is confirmed only once the switcher shows
    // its layout, even where the reports lag behind.
    const int recalls = 20;
    const int frames = 50;
    const std::uint64_t sentBefore = wire.client.packetsSent();
    for (int run = 0; run < recalls; ++run) {
        const Boxes to = run % 2 == 0 ? targetLayout() : start;
        playFrames(wire, *model.boxes(0), to, frames, 1, frames);
        ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 3000ms)) << run;
        EXPECT_EQ(sim.boxes(0), to) << run;
    }
    ASSERT_TRUE(wire.runUntil([&] { return model.boxes(0) == sim.boxes(0); }, 2000ms));
    // Each packet that went out counts once however often it was resent, and the switcher
    // took each once.
    EXPECT_EQ(static_cast<std::uint64_t>(changes.size()), wire.client.packetsSent() - sentBefore);
    if (c.loss == 0) {
        EXPECT_EQ(static_cast<int>(changes.size()), recalls * frames);
        EXPECT_EQ(wire.clientResends, 0);
    } else {
        // The switcher drops what follows a lost packet until it has that one, so a loss
        // costs the lost packet and the few sent behind it before its resend; resends the
        // switcher discarded must not pile up on top.
        const int lost = wire.lostToSwitcher + wire.lostToClient;
        EXPECT_GT(lost, 0);
        EXPECT_LE(wire.clientResends, 3 * lost) << wire.lostToSwitcher << " lost to the switcher, " << wire.lostToClient
                                                << " to the client";
    }
    EXPECT_EQ(wire.client.session().linksLost(), 0);
}

INSTANTIATE_TEST_SUITE_P(Generations, SimLoopback,
                         ::testing::Values(Case{"before_8_0", 7, 0}, Case{"from_8_0", 8, 0},
                                           Case{"before_8_0_at_5_percent_loss", 7, 5},
                                           Case{"from_8_0_at_5_percent_loss", 8, 5},
                                           Case{"from_8_0_at_20_percent_loss", 8, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimSession, ResendsFromTheOldestUnackedPacketInOrderAndKeepsAClientThatTalks) {
    SimSwitcher sim(SimConfig{});
    std::vector<Outgoing> out;
    TimePoint now{std::chrono::seconds(100)};
    const auto reliableIds = [&] {
        std::vector<std::uint16_t> ids;
        for (const Outgoing& o : std::exchange(out, {})) {
            if (const auto h = readHeader(o.datagram); h && (h->flags & kFlagReliable)) ids.push_back(h->packetId);
        }
        return ids;
    };
    sim.receive(kClient, makeDatagram(Header{kFlagHello, 0, 0x1234, 0, 0, 0}, Bytes{1, 0, 0, 0, 0, 0, 0, 0}), now, out);
    ASSERT_EQ(out.size(), 1u);
    const auto session = static_cast<std::uint16_t>(0x8000 | u16At(std::span(out[0].datagram).subspan(kHeaderSize), 2));
    out.clear();
    sim.receive(kClient, makeDatagram(Header{kFlagAck, 0, 0x1234, 0, 0, 0}), now, out);
    const auto dump = reliableIds();
    ASSERT_GE(dump.size(), 3u);
    const auto ack = [&](std::uint16_t id) { sim.receive(kClient, makeDatagram(Header{kFlagAck, 0, session, id, 0, 0}), now, out); };

    // The first packet is through; the rest wait, and a keep-alive goes out behind them.
    // Every resend round starts at the oldest unacknowledged packet and goes on in order.
    ack(dump[0]);
    std::vector<std::uint16_t> waiting(dump.begin() + 1, dump.end());
    const std::uint16_t keepAlive = static_cast<std::uint16_t>(dump.back() + 1);
    int rounds = 0;
    for (int i = 0; i < 90; ++i) {
        now += 10ms;
        sim.tick(now, out);
        const auto ids = reliableIds();
        if (ids.empty()) continue;
        if (ids == std::vector<std::uint16_t>{keepAlive}) {
            waiting.push_back(keepAlive);
            continue;
        }
        EXPECT_EQ(ids, waiting) << i;
        ++rounds;
    }
    EXPECT_EQ(waiting.back(), keepAlive);
    EXPECT_EQ(rounds, 15);  // one each 60 ms

    // The client never takes the second packet but keeps talking: the session stays.
    for (int i = 0; i < 600; ++i) {
        now += 10ms;
        if (i % 20 == 0) ack(dump[0]);
        sim.tick(now, out);
    }
    EXPECT_EQ(sim.sessions(), 1u);
    out.clear();
    // A client silent for five seconds is gone.
    now += 5001ms;
    sim.tick(now, out);
    EXPECT_EQ(sim.sessions(), 0u);
}

TEST(SimCrop, TurningTheCropOnShowsExactlyTheWantedCropWhateverTheSwitcherHeld) {
    SimSwitcher sim(SimConfig{});
    Wire wire(sim, 0);
    ASSERT_TRUE(wire.connect());
    const SwitcherModel& model = wire.client.session().model();

    // The switcher holds crop values from before, hidden while cropping is off.
    SuperSourceBox held = sim.boxes(0)[1];
    held.cropTop = 3000;
    held.cropBottom = 2000;
    held.cropLeft = 1000;
    held.cropRight = 4000;
    wire.panelChange(BoxChange{mask::kCropped | mask::kTop | mask::kBottom | mask::kLeft | mask::kRight, 0, true, held});
    wire.panelChange(BoxChange{mask::kCropped, 0, false, held});
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 1000ms));
    SuperSourceBox plain = held;
    plain.cropTop = plain.cropBottom = plain.cropLeft = plain.cropRight = 0;
    ASSERT_EQ(sim.boxes(0)[1], plain);
    ASSERT_EQ((*model.boxes(0))[1], plain);

    // The preset crops one side only.
    SuperSourceBox wanted = plain;
    wanted.cropLeft = 500;
    wire.want(wanted);
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 1000ms));
    EXPECT_EQ(sim.boxes(0)[1], wanted);
    ASSERT_TRUE(wire.runUntil([&] { return (*model.boxes(0))[1] == wanted; }, 1000ms));
}

TEST(SimRestart, AClientSendingFramesNoticesARestartAndReconnects) {
    SimSwitcher sim(SimConfig{});
    Wire wire(sim, 0);
    ASSERT_TRUE(wire.connect());

    sim.reboot();
    wire.switcherSilent = true;
    const TimePoint restarted = wire.now;
    SuperSourceBox b = sim.boxes(0)[0];
    for (int k = 0; k < 100 && wire.connected(); ++k) {
        b.x = k * 10;
        wire.want(b);
        wire.run(20ms);
    }
    EXPECT_EQ(wire.client.session().linksLost(), 1);
    EXPECT_LE(wire.now - restarted, 600ms);  // noticed from the unanswered frames
    wire.run(1000ms);
    wire.switcherSilent = false;
    ASSERT_TRUE(wire.runUntil([&] { return wire.connected(); }, 2000ms));
    EXPECT_LT(wire.now - restarted, 3000ms);
    EXPECT_EQ(sim.sessions(), 1u);
    // The last frame handed over, which the switcher never took, goes out once it is back.
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 1000ms));
    EXPECT_EQ(sim.boxes(0)[0], b);
}

TEST(SimRestart, ARestartBeforeTheLastFrameIsAcknowledgedEndsOnTheLayoutOnceBack) {
    struct Case {
        const char* name;
        int lastFramesLost;  // frames at the end the switcher never saw
    };
    for (const Case c : {Case{"last frame", 1}, Case{"last ten frames", 10}}) {
        SimSwitcher sim(SimConfig{});
        Wire wire(sim, 0);
        ASSERT_TRUE(wire.connect());
        const Boxes start = sim.boxes(0);
        const int frames = 50;
        playFrames(wire, start, targetLayout(), frames, 1, frames - c.lastFramesLost);
        sim.reboot();
        wire.switcherSilent = true;
        playFrames(wire, start, targetLayout(), frames, frames - c.lastFramesLost + 1, frames);
        EXPECT_FALSE(wire.client.confirmed()) << c.name;
        ASSERT_TRUE(wire.runUntil([&] { return wire.client.session().linksLost() == 1; }, 2000ms)) << c.name;
        EXPECT_FALSE(wire.client.confirmed()) << c.name;
        EXPECT_NE(sim.boxes(0), targetLayout()) << c.name;
        wire.run(800ms);
        wire.switcherSilent = false;
        ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 3000ms)) << c.name;
        EXPECT_EQ(sim.boxes(0), targetLayout()) << c.name;
    }
}

TEST(SimRestart, AnIdleClientNoticesARestartThroughItsPingAndLeavesTheSwitcherAsItIs) {
    SimSwitcher sim(SimConfig{});
    Wire wire(sim, 0);
    ASSERT_TRUE(wire.connect());
    wire.run(3000ms);  // keep-alives hold the link
    EXPECT_EQ(wire.client.session().linksLost(), 0);
    sim.reboot();
    const auto restarted = wire.now;
    wire.switcherSilent = true;
    // Nothing is playing: the idle ping finds the switcher gone.
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.session().linksLost() == 1; }, 2500ms));
    EXPECT_EQ(wire.client.session().view(wire.now), ClientSession::View::Connecting);
    wire.run(1000ms);
    // Meanwhile the switcher's panel moved a box: a client with nothing unconfirmed takes
    // the switcher's boxes as they are when it is back.
    SuperSourceBox moved = sim.boxes(0)[2];
    moved.x = 1234;
    std::vector<Outgoing> ignored;
    sim.panelChange(BoxChange{mask::kX, 0, false, moved}, wire.now, ignored);
    wire.switcherSilent = false;
    ASSERT_TRUE(wire.runUntil([&] { return wire.connected(); }, 1000ms));
    EXPECT_LT(wire.now - restarted, 4000ms);
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 1000ms));
    wire.run(500ms);
    EXPECT_EQ(sim.boxes(0)[2], moved);
    EXPECT_EQ((*wire.client.session().model().boxes(0))[2], moved);
}

}  // namespace

namespace {

// The client's tally of one source, or nothing when the switcher reported none for it.
std::optional<SourceTally> tallyOf(const SwitcherModel& model, int source) {
    for (const SourceTally& t : model.tally()) {
        if (t.source == source) return t;
    }
    return std::nullopt;
}

}  // namespace

// The client sees each M/E's program and preview and the tally by source as the simulator
// holds them: in the state dump, after a cut at the panel, and after a box of a SuperSource
// on air changes its source.
TEST(SimMixEffects, TheClientSeesProgramPreviewAndTallyAsTheSwitcherHoldsThem) {
    for (const int generation : {7, 8}) {
        SCOPED_TRACE(generation);
        SimConfig config{generation == 8 ? Version{2, 30} : Version{2, 27}, "ATEM Loop", 1, 2};
        SimSwitcher sim(config);
        Wire wire(sim, 0);
        std::vector<Bytes> programBlocks;
        wire.onCommand = [&](const CommandBlock& b) {
            if (b.name == "PrgI") programBlocks.emplace_back(b.payload.begin(), b.payload.end());
        };
        ASSERT_TRUE(wire.connect());
        const SwitcherModel& model = wire.client.session().model();
        EXPECT_EQ(model.mixEffects(), 2);
        EXPECT_EQ(model.program(1), 1);
        EXPECT_EQ(model.preview(1), 2);
        EXPECT_EQ(model.tally(), sim.tally());
        EXPECT_EQ(tallyOf(model, 1), (SourceTally{1, true, false}));
        EXPECT_EQ(tallyOf(model, 6000), (SourceTally{6000, false, false}));

        const std::vector<SourceTally> before = sim.tally();
        // Refused cuts change nothing.
        EXPECT_FALSE(wire.panelCut(true, {2, 1}));
        EXPECT_FALSE(wire.panelCut(false, {0, 77}));
        EXPECT_EQ(sim.mixEffects()[0], (MixEffectState{1, 2}));
        EXPECT_EQ(sim.tally(), before);
        ASSERT_TRUE(wire.panelCut(true, {0, 6000}));
        ASSERT_TRUE(wire.panelCut(true, {1, 8}));
        ASSERT_TRUE(wire.panelCut(false, {1, 5}));
        ASSERT_TRUE(wire.runUntil([&] { return model.program(1) == 8 && model.preview(1) == 5; }, 1000ms));
        EXPECT_EQ(programBlocks.back(), (Bytes{0x01, 0x00, 0x00, 0x08}));
        EXPECT_EQ(std::count(programBlocks.begin(), programBlocks.end(), Bytes{0x00, 0x00, 0x17, 0x70}), 1);
        EXPECT_EQ(model.program(0), 6000);
        EXPECT_EQ(model.tally(), sim.tally());
        // The SuperSource on program puts its four enabled boxes' sources, cameras 1 to 4, on air.
        for (const int source : {1, 2, 3, 4, 6000, 8}) EXPECT_TRUE(tallyOf(model, source)->program) << source;
        EXPECT_FALSE(tallyOf(model, 5)->program);
        EXPECT_TRUE(tallyOf(model, 5)->preview);
        EXPECT_TRUE(tallyOf(model, 2)->preview) << "still on M/E 0's preview";

        // Box 0 shows camera 7 instead of camera 1 while on air, then box 1 is switched off.
        wire.panelChange(BoxChange{mask::kSource, 0, false, SuperSourceBox{0, true, 7}});
        wire.panelChange(BoxChange{mask::kEnabled, 0, false, SuperSourceBox{1, false}});
        ASSERT_TRUE(wire.runUntil([&] { return model.tally() == sim.tally() && tallyOf(model, 7)->program; }, 1000ms));
        EXPECT_FALSE(tallyOf(model, 1)->program);
        EXPECT_FALSE(tallyOf(model, 2)->program) << "its box is off";
        EXPECT_TRUE(tallyOf(model, 3)->program);
    }
}
