// The client session against the simulator's switcher side, wired together in memory on a
// hand-moved clock with a lossy wire: both generations, a recall frame by frame, loss,
// the simulator's resends, and a switcher restart.

#include <gtest/gtest.h>

#include <random>

#include "core/switcher/BoxWriter.h"
#include "core/switcher/ClientSession.h"
#include "tools/atem-sim/SimSwitcher.h"

namespace {

using namespace orvane::atemsim;
using namespace std::chrono_literals;

constexpr std::uint64_t kClient = 42;

class Wire {
public:
    Wire(SimSwitcher& sim, double lossPercent) : sim_(sim), loss_(lossPercent) {}

    ClientSession client{0x0200};
    TimePoint now{std::chrono::seconds(5000)};
    bool switcherSilent = false;

    void deliver(std::vector<Bytes>& fromClient) {
        for (const Bytes& d : fromClient) {
            ++clientDatagrams;
            if (!lost() && !switcherSilent) sim_.receive(kClient, d, now, toClient_);
        }
        fromClient.clear();
    }

    // Moves the clock in 1 ms steps, carrying datagrams both ways.
    void run(std::chrono::milliseconds span) {
        std::vector<Bytes> out;
        for (auto end = now + span; now < end; now += 1ms) {
            client.tick(now, out);
            if (!switcherSilent) sim_.tick(now, toClient_);
            deliver(out);
            auto in = std::exchange(toClient_, {});
            for (const Outgoing& o : in) {
                if (!lost()) client.receive(o.datagram, now, out);
            }
            deliver(out);
        }
    }

    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        for (auto waited = 0ms; waited < limit; waited += 1ms) {
            if (done()) return true;
            run(1ms);
        }
        return done();
    }

    // Starts the client's handshake and carries it through; whether it connected in time.
    bool connect() {
        std::vector<Bytes> out;
        client.start(now, out);
        deliver(out);
        return runUntil([&] { return client.phase() == ClientSession::Phase::Connected; }, 3000ms);
    }

    int clientDatagrams = 0;

private:
    bool lost() { return loss_ > 0 && std::uniform_real_distribution<double>(0, 100)(random_) < loss_; }

    SimSwitcher& sim_;
    double loss_;
    std::mt19937 random_{7};
    std::vector<Outgoing> toClient_;
};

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

struct Case {
    const char* name;
    int generation;
    double loss;
};

class SimLoopback : public ::testing::TestWithParam<Case> {};

TEST_P(SimLoopback, ConnectsPlaysARecallOnePacketPerFrameAndEndsOnTheLayout) {
    const Case c = GetParam();
    SimSwitcher sim(SimConfig{c.generation == 8 ? Version{2, 30} : Version{2, 27}, "ATEM Loop", 1});
    std::vector<ChangePacket> changes;
    sim.onChanges = [&](const ChangePacket& p) { changes.push_back(p); };
    Wire wire(sim, c.loss);
    std::vector<Bytes> out;
    ASSERT_TRUE(wire.connect());

    const SwitcherModel& model = wire.client.model();
    EXPECT_EQ(model.productName(), "ATEM Loop");
    EXPECT_EQ(model.generation(), c.generation == 8 ? Generation::From8 : Generation::Before8);
    EXPECT_EQ(model.inputs().size(), SimSwitcher::inputList().size());
    ASSERT_TRUE(model.boxes(0));
    const Boxes start = *model.boxes(0);
    EXPECT_EQ(start, sim.boxes(0));

    BoxWriter writer;
    writer.reset(model);
    const Boxes target = targetLayout();
    const int frames = 50;
    int framesSent = 0;
    for (int k = 1; k <= frames; ++k) {
        for (std::size_t i = 0; i < 4; ++i) writer.want(0, between(start[i], target[i], k, frames));
        if (writer.pending() && wire.client.canSend()) {
            ASSERT_TRUE(wire.client.send(writer.takeFrame(model.generation()), wire.now, out));
            ++framesSent;
            wire.deliver(out);
        }
        wire.run(20ms);
    }
    while (writer.pending()) {  // frames held back by a full window go out as one
        ASSERT_TRUE(wire.runUntil([&] { return wire.client.canSend(); }, 2000ms));
        ASSERT_TRUE(wire.client.send(writer.takeFrame(model.generation()), wire.now, out));
        ++framesSent;
        wire.deliver(out);
    }
    ASSERT_TRUE(wire.runUntil([&] { return model.boxes(0) == target; }, 2000ms));
    EXPECT_EQ(sim.boxes(0), target);
    EXPECT_EQ(static_cast<int>(changes.size()), framesSent);
    if (c.loss == 0) {
        EXPECT_EQ(framesSent, frames);
    }
    EXPECT_EQ(wire.client.linksLost(), 0);
}

INSTANTIATE_TEST_SUITE_P(Generations, SimLoopback,
                         ::testing::Values(Case{"before_8_0", 7, 0}, Case{"from_8_0", 8, 0},
                                           Case{"before_8_0_lossy", 7, 5}, Case{"from_8_0_lossy", 8, 5},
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

TEST(SimRestart, AClientSendingFramesNoticesARestartAndReconnects) {
    SimSwitcher sim(SimConfig{});
    Wire wire(sim, 0);
    std::vector<Bytes> out;
    ASSERT_TRUE(wire.connect());

    sim.reboot();
    wire.switcherSilent = true;
    const TimePoint restarted = wire.now;
    BoxWriter writer;
    writer.reset(wire.client.model());
    for (int k = 0; k < 50 && wire.client.phase() == ClientSession::Phase::Connected; ++k) {
        SuperSourceBox b = (*wire.client.model().boxes(0))[0];
        b.x = k * 10;
        writer.want(0, b);
        if (wire.client.canSend()) wire.client.send(writer.takeFrame(Generation::From8), wire.now, out);
        wire.deliver(out);
        wire.run(20ms);
    }
    EXPECT_EQ(wire.client.linksLost(), 1);
    EXPECT_LT(wire.now - restarted, 1000ms);  // noticed from the unanswered frames
    wire.run(1000ms);
    wire.switcherSilent = false;
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.phase() == ClientSession::Phase::Connected; }, 2000ms));
    EXPECT_LT(wire.now - restarted, 3000ms);
    EXPECT_EQ(sim.sessions(), 1u);
}

TEST(SimRestart, AnIdleClientNoticesARestartThroughItsPing) {
    SimSwitcher sim(SimConfig{});
    Wire wire(sim, 0);
    ASSERT_TRUE(wire.connect());
    wire.run(3000ms);  // keep-alives hold the link
    EXPECT_EQ(wire.client.linksLost(), 0);
    sim.reboot();
    const auto restarted = wire.now;
    wire.switcherSilent = true;
    // Nothing is playing: the idle ping finds the switcher gone.
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.linksLost() == 1; }, 2000ms));
    EXPECT_EQ(wire.client.view(wire.now), ClientSession::View::Connecting);
    wire.run(1000ms);
    wire.switcherSilent = false;
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.phase() == ClientSession::Phase::Connected; }, 1000ms));
    EXPECT_LT(wire.now - restarted, 3000ms);
}

}  // namespace
