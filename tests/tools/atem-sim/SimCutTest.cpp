// The simulator takes the program and preview cuts a control panel sends, as a switcher
// does: on every M/E, reported to every client with the tally they make, and in the state
// a client that connects later receives. The clients here are written byte by byte, with a
// decoder of their own, so that the simulator is checked against the wire and not against
// the project's own reading of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/atem-sim/SimSwitcher.h"

namespace {

using orvane::atemsim::Outgoing;
using orvane::atemsim::SimConfig;
using orvane::atemsim::SimSwitcher;
using orvane::atemsim::TimePoint;
using Octets = std::vector<std::uint8_t>;

int word(const Octets& d, std::size_t at) { return (d[at] << 8) | d[at + 1]; }

void putWord(Octets& d, std::size_t at, int value) {
    d[at] = static_cast<std::uint8_t>((value >> 8) & 0xff);
    d[at + 1] = static_cast<std::uint8_t>(value & 0xff);
}

// A datagram: five flag bits and an 11-bit length, session, acknowledged packet, two unused
// words, packet id; then the body.
Octets datagram(std::uint8_t flags, int session, int ack, int packet, const Octets& body = {}) {
    Octets d(12 + body.size(), 0);
    putWord(d, 0, static_cast<int>(d.size()));
    d[0] = static_cast<std::uint8_t>(d[0] | flags);
    putWord(d, 2, session);
    putWord(d, 4, ack);
    putWord(d, 10, packet);
    std::copy(body.begin(), body.end(), d.begin() + 12);
    return d;
}

// A command: its length (header included), two unused bytes, four letters, the payload.
Octets command(const std::string& name, const Octets& payload) {
    Octets c(8 + payload.size(), 0);
    putWord(c, 0, static_cast<int>(c.size()));
    std::copy(name.begin(), name.end(), c.begin() + 4);
    std::copy(payload.begin(), payload.end(), c.begin() + 8);
    return c;
}

struct Decoded {
    std::map<int, int> program;  // M/E to input, as last reported
    std::map<int, int> preview;
    std::map<int, std::uint8_t> tally;  // input to tally bits, as last reported
    std::vector<std::string> names;     // every command received, in order
};

constexpr std::uint8_t kReliable = 0x08;
constexpr std::uint8_t kHello = 0x10;
constexpr std::uint8_t kAck = 0x80;

class RawClient {
public:
    RawClient(SimSwitcher& sim, std::uint64_t peer, int helloSession) : sim_(sim), peer_(peer), hello_(helloSession) {}

    void connect(TimePoint now) {
        Octets hello = datagram(kHello, hello_, 0, 0, Octets{0x01, 0, 0, 0, 0, 0, 0, 0});
        exchange(hello, now);
    }

    // A reliable packet with one command, in sequence.
    void send(const Octets& cmd, TimePoint now) { exchange(datagram(kReliable, session_, 0, ++sent_, cmd), now); }

    // Datagrams the switcher addressed to this client.
    void take(const std::vector<Outgoing>& out, TimePoint now) {
        for (const Outgoing& o : out) {
            if (o.peer == peer_) read(o.datagram, now);
        }
    }

    bool established() const { return session_ != 0; }
    Decoded decoded;
    std::vector<Outgoing>* everyone = nullptr;  // where the switcher's datagrams to all go

private:
    void exchange(const Octets& d, TimePoint now) {
        std::vector<Outgoing> out;
        sim_.receive(peer_, d, now, out);
        everyone->insert(everyone->end(), out.begin(), out.end());
    }

    void read(const Octets& d, TimePoint now) {
        ASSERT_GE(d.size(), 12u);
        ASSERT_EQ(word(d, 0) & 0x07ff, static_cast<int>(d.size()));
        const std::uint8_t flags = d[0] & 0xf8;
        if (flags & kHello) {
            // The answer carries the session id the switcher assigned.
            session_ = 0x8000 | word(d, 14);
            exchange(datagram(kAck, hello_, 0, 0), now);
            return;
        }
        if (!(flags & kReliable)) return;
        exchange(datagram(kAck, session_, word(d, 10), 0), now);
        std::size_t at = 12;
        while (d.size() - at >= 8) {
            const std::size_t length = static_cast<std::size_t>(word(d, at));
            ASSERT_GE(length, 8u);
            ASSERT_LE(at + length, d.size());
            const std::string name(d.begin() + static_cast<std::ptrdiff_t>(at + 4), d.begin() + static_cast<std::ptrdiff_t>(at + 8));
            const Octets p(d.begin() + static_cast<std::ptrdiff_t>(at + 8), d.begin() + static_cast<std::ptrdiff_t>(at + length));
            decoded.names.push_back(name);
            if (name == "PrgI" || name == "PrvI") {
                ASSERT_GE(p.size(), 4u);
                (name == "PrgI" ? decoded.program : decoded.preview)[p[0]] = word(p, 2);
            } else if (name == "TlSr") {
                const int count = word(p, 0);
                ASSERT_GE(p.size(), static_cast<std::size_t>(2 + 3 * count));
                decoded.tally.clear();
                for (int i = 0; i < count; ++i) {
                    const std::size_t e = 2 + 3 * static_cast<std::size_t>(i);
                    decoded.tally[word(p, e)] = p[e + 2];
                }
            }
            at += length;
        }
    }

    SimSwitcher& sim_;
    std::uint64_t peer_;
    int hello_;
    int session_ = 0;
    int sent_ = 0;
};

// Carries datagrams from the switcher to the clients until none are left.
void settle(std::vector<Outgoing>& wire, std::vector<RawClient*> clients, TimePoint now) {
    for (int round = 0; round < 100 && !wire.empty(); ++round) {
        const std::vector<Outgoing> batch = std::exchange(wire, {});
        for (RawClient* c : clients) c->take(batch, now);
    }
    ASSERT_TRUE(wire.empty());
}

Octets cutPayload(int mixEffect, int source) {
    Octets p(4, 0);
    p[0] = static_cast<std::uint8_t>(mixEffect);
    putWord(p, 2, source);
    return p;
}

struct Cut {
    const char* name;
    const char* command;  // CPgI or CPvI
    int mixEffect;
    int source;
};

class SimCut : public ::testing::TestWithParam<Cut> {};

TEST_P(SimCut, AClientsCutIsCarriedOutReportedToEveryClientAndInTheStateOfTheNext) {
    const Cut c = GetParam();
    const bool program = std::string(c.command) == "CPgI";
    SimConfig config;
    config.mixEffects = 2;
    SimSwitcher sim(config);
    const TimePoint now{std::chrono::seconds(100)};
    std::vector<Outgoing> wire;
    RawClient panel(sim, 1, 0x1111);
    RawClient watcher(sim, 2, 0x2222);
    panel.everyone = watcher.everyone = &wire;
    panel.connect(now);
    watcher.connect(now);
    settle(wire, {&panel, &watcher}, now);
    ASSERT_TRUE(panel.established() && watcher.established());
    ASSERT_EQ(panel.decoded.program.at(c.mixEffect), 1) << "camera 1 on air at the start";
    ASSERT_EQ(panel.decoded.preview.at(c.mixEffect), 2);

    const std::size_t before = watcher.decoded.names.size();
    panel.send(command(c.command, cutPayload(c.mixEffect, c.source)), now);
    settle(wire, {&panel, &watcher}, now);

    for (RawClient* client : {&panel, &watcher}) {
        const Decoded& d = client->decoded;
        EXPECT_EQ((program ? d.program : d.preview).at(c.mixEffect), c.source);
        EXPECT_EQ((program ? d.preview : d.program).at(c.mixEffect), program ? 2 : 1) << "the other bus stays";
        const std::uint8_t bit = program ? 1 : 2;
        EXPECT_TRUE(d.tally.at(c.source) & bit) << "the tally follows the cut";
    }
    const std::vector<std::string> reported(watcher.decoded.names.begin() + static_cast<std::ptrdiff_t>(before),
                                            watcher.decoded.names.end());
    EXPECT_EQ(reported, (std::vector<std::string>{program ? "PrgI" : "PrvI", "TlSr"}));

    RawClient later(sim, 3, 0x3333);
    later.everyone = &wire;
    later.connect(now);
    settle(wire, {&later}, now);
    EXPECT_EQ((program ? later.decoded.program : later.decoded.preview).at(c.mixEffect), c.source);
    EXPECT_EQ((program ? later.decoded.program : later.decoded.preview).at(1 - c.mixEffect), program ? 1 : 2)
        << "the other M/E stays";
}

INSTANTIATE_TEST_SUITE_P(Cuts, SimCut,
                         ::testing::Values(Cut{"ProgramFirst", "CPgI", 0, 5}, Cut{"PreviewFirst", "CPvI", 0, 3010},
                                           Cut{"ProgramSecond", "CPgI", 1, 1000}, Cut{"PreviewSecond", "CPvI", 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimCutRefused, AnUnknownInputOrMixEffectChangesNothingAndReportsNothing) {
    SimSwitcher sim(SimConfig{});
    const TimePoint now{std::chrono::seconds(100)};
    std::vector<Outgoing> wire;
    RawClient panel(sim, 1, 0x1111);
    panel.everyone = &wire;
    panel.connect(now);
    settle(wire, {&panel}, now);
    ASSERT_TRUE(panel.established());
    const std::size_t before = panel.decoded.names.size();
    panel.send(command("CPgI", cutPayload(0, 4242)), now);
    panel.send(command("CPvI", cutPayload(1, 3)), now);
    panel.send(command("CPgI", Octets{0, 0}), now);  // too short for its fields
    settle(wire, {&panel}, now);
    EXPECT_EQ(panel.decoded.names.size(), before);
    EXPECT_EQ(sim.mixEffects().at(0).program, 1);
    EXPECT_EQ(sim.mixEffects().at(0).preview, 2);
}

}  // namespace
