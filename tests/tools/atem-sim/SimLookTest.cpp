// The SuperSource's art and border between the switcher client and the simulator, in
// memory on a hand-moved clock: in the state dump, held for the next box frame and sent
// in it, confirmed only once reported, the bytes of each frame, a second SuperSource, and
// changes made at the switcher's own panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "tests/tools/atem-sim/SimWire.h"

namespace {

using namespace orvane::atemsim;
using namespace std::chrono_literals;
using orvane::atemsim::testing::Wire;
using orvane::geometry::ArtOption;
using orvane::geometry::BorderBevel;

// Runs the switcher client against a simulator in memory and compares the simulator's own state,
// the client's model of it and, in the parameterized tests, the change packets the simulator took.
// Each test builds the simulator, joins a Wire to it and connects before anything else. A look
// handed over with wantLook waits for the next want, which carries the boxes, and the exchange
// then goes on as run or runUntil moves the clock. The look built here sets both art and border,
// for the tests that need a complete one.
SuperSourceLook wantedLook() {
    return {SuperSourceArt{2001, 1000, ArtOption::Foreground, false, 300, 700, true},
            SuperSourceBorder{true, BorderBevel::InOut, 600, 200, 30, 40, 50, 60, 1800, 900, 700, 900, 45}};
}

// The name may stand anywhere in the datagram, so a packet with several commands is found wherever
// the wanted one lies in it.
bool holds(const Bytes& datagram, std::string_view name) {
    return std::search(datagram.begin(), datagram.end(), name.begin(), name.end()) != datagram.end();
}

// Generation 8 gets version 2.30 and any other number 2.27, so callers pass 7 or 8.
SimConfig configFor(int generation, int superSources = 1) {
    return SimConfig{generation == 8 ? Version{2, 30} : Version{2, 27}, "ATEM Loop", superSources};
}

class SimLook : public ::testing::TestWithParam<int> {};

TEST_P(SimLook, ALookGoesInTheNextBoxFrameAndIsConfirmedOnlyOnceTheSwitcherReportsIt) {
    const int generation = GetParam();
    SimSwitcher sim(configFor(generation));
    std::vector<ChangePacket> packets;
    sim.onChanges = [&](const ChangePacket& p) { packets.push_back(p); };
    Wire wire(sim, 0);
    ASSERT_TRUE(wire.connect());
    const SwitcherModel& model = wire.client.session().model();
    EXPECT_EQ(model.look(0), sim.look(0));
    // Two looks without art or border would also compare equal, so both parts must be shown to be
    // present.
    ASSERT_TRUE(model.look(0).art && model.look(0).border);

    const SuperSourceLook wanted = wantedLook();
    wire.wantLook(0, wanted);
    wire.run(100ms);
    EXPECT_TRUE(packets.empty()) << "held for the next box update";
    EXPECT_NE(sim.look(0), wanted);

    // The switcher's reports of its art and border are lost for a while: its acknowledgement
    // of the packet alone does not confirm the look.
    bool dropReports = true;
    // The hook reads the flag by reference, so clearing it later lets the reports through without
    // replacing the hook.
    wire.dropToClient = [&](const Bytes& d) { return dropReports && holds(d, "SSrc"); };
    SuperSourceBox moved = sim.boxes(0)[2];
    moved.x += 100;
    wire.want(moved);
    wire.run(30ms);
    ASSERT_EQ(packets.size(), 1u);
    // Generation 8 has separate commands for art and border, giving 1 + 2 = 3. The earlier one
    // carries both in a single command, giving 1 + 1 = 2.
    EXPECT_EQ(packets[0].commands, generation == 8 ? 3 : 2);  // the box, then art and border
    EXPECT_EQ(packets[0].looks, std::vector<int>{0});
    EXPECT_EQ(sim.look(0), wanted);
    EXPECT_EQ(sim.boxes(0)[2], moved);
    // The simulator already holds the look, but the client has not seen it reported and must not
    // call it confirmed.
    EXPECT_FALSE(wire.client.confirmed());
    dropReports = false;
    // The client never received the dropped reports and so could not acknowledge them. The
    // simulator sends them again, and the look is confirmed without a new request.
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 1000ms));
    EXPECT_EQ(model.look(0), wanted);
}

// Per frame of a recall of four moving boxes: the boxes alone, with a moving border, and
// with moving clip and gain besides. Only the changed part goes, with only its mask bits.
TEST_P(SimLook, EachFrameCarriesOnlyThePartsThatMove) {
    const int generation = GetParam();
    SimSwitcher sim(configFor(generation));
    std::vector<ChangePacket> packets;
    sim.onChanges = [&](const ChangePacket& p) { packets.push_back(p); };
    Wire wire(sim, 0);
    ASSERT_TRUE(wire.connect());
    // Every frame's look starts from this copy, so only the fields changed in the loop differ from
    // the look at the start.
    const SuperSourceLook start = sim.look(0);

    struct Case {
        const char* name;
        bool border;
        bool art;
        std::size_t bytes;  // of each datagram: header, the boxes' commands, the look's
    };
    // A 12-byte header and four box commands of 8 + 24 bytes make 140. A moving border brings this
    // to 172 for generation 8 and 184 for generation 7. Moving clip and gain as well gives 196 for
    // generation 8, but still 184 for generation 7, whose one command carries both parts.
    const std::size_t boxes = 12 + 4 * (8 + 24);
    const Case cases[] = {
        {"boxes alone", false, false, boxes},
        {"a moving border", true, false, boxes + (generation == 8 ? 8 + 24 : 8 + 36)},
        {"a moving border, clip and gain", true, true, boxes + (generation == 8 ? 8 + 16 + 8 + 24 : 8 + 36)},
    };
    constexpr int kFrames = 50;  // one second at 50 Hz
    for (const Case& c : cases) {
        packets.clear();
        SuperSourceLook last;
        for (int k = 1; k <= kFrames; ++k) {
            SuperSourceLook look;
            if (c.border) {
                look.border = *start.border;
                look.border->outerWidth = 10 * k;
                // The hue wraps within 0 to 3599: frame 9 gives 3599, frame 10 gives 0 and frame
                // 50 gives 40.
                look.border->hue = (3590 + k) % 3600;
            }
            if (c.art) {
                look.art = *start.art;
                look.art->clip = look.art->gain = 20 * k;
            }
            // This must come before the boxes are handed over, or the look would miss this frame
            // and go out with the next one.
            if (look.art || look.border) wire.wantLook(0, look);
            // Starting from the simulator's current boxes lets the steps of 10 add up, and all
            // four boxes change in each frame, as the byte counts assume.
            Boxes frame = sim.boxes(0);
            for (SuperSourceBox& b : frame) b.x += 10;
            wire.want(frame);
            wire.run(20ms);
            last = look;
        }
        // One packet per frame also shows that the look did not go out in a packet of its own.
        ASSERT_EQ(packets.size(), std::size_t{kFrames}) << c.name;
        for (const ChangePacket& p : packets) EXPECT_EQ(p.bytes, c.bytes) << c.name;
        // The last look has no border when the case moves none, while the simulator still holds
        // one, so the comparison makes sense only for a part that moved.
        if (c.border) {
            EXPECT_EQ(sim.look(0).border, last.border) << c.name;
        }
        if (c.art) {
            EXPECT_EQ(sim.look(0).art, last.art) << c.name;
        }
        // Waiting here keeps unfinished traffic of this case out of the packets counted for the
        // next.
        ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 1000ms)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, SimLook, ::testing::Values(7, 8),
                         [](const auto& info) { return info.param == 8 ? "from_8_0" : "before_8_0"; });

TEST(SimLookSecondSuperSource, BoxesArtAndBorderOfTheSecondLeaveTheFirstAlone) {
    SimSwitcher sim(configFor(8, 2));
    Wire wire(sim, 0);
    ASSERT_TRUE(wire.connect());
    const SwitcherModel& model = wire.client.session().model();
    EXPECT_EQ(model.superSourceIds(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(model.inputs().contains(6001));
    EXPECT_EQ(model.look(1), sim.look(1));

    const Boxes firstBefore = sim.boxes(0);
    const SuperSourceLook firstLook = sim.look(0);
    SuperSourceBox moved = sim.boxes(1)[3];
    moved.size = 300;
    wire.wantLook(1, wantedLook());
    // The last argument names the second SuperSource, the same one the look was handed over for.
    wire.want(std::span(&moved, 1), false, 1);
    ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 1000ms));
    EXPECT_EQ(sim.boxes(1)[3], moved);
    EXPECT_EQ(sim.look(1), wantedLook());
    EXPECT_EQ(sim.boxes(0), firstBefore);
    EXPECT_EQ(sim.look(0), firstLook);
    EXPECT_EQ(model.look(1), wantedLook());
}

TEST(SimLookRestart, ALookTheSwitcherNeverTookGoesAgainOnceItIsBack) {
    for (const int generation : {7, 8}) {
        SCOPED_TRACE(generation);
        SimSwitcher sim(configFor(generation));
        Wire wire(sim, 0);
        ASSERT_TRUE(wire.connect());
        const SuperSourceLook before = sim.look(0);
        sim.reboot();
        wire.switcherSilent = true;
        wire.wantLook(0, wantedLook(), true);
        // No box moves here, so an empty update takes the place of the box frame that a held look
        // waits for.
        wire.want(std::span<const SuperSourceBox>{}, true);
        ASSERT_TRUE(wire.runUntil([&] { return wire.client.session().linksLost() == 1; }, 2000ms));
        EXPECT_FALSE(wire.client.confirmed());
        EXPECT_EQ(sim.look(0), before);
        wire.switcherSilent = false;
        // Nothing is handed over again after the switcher is back: the client itself must still
        // hold the look and send it.
        ASSERT_TRUE(wire.runUntil([&] { return wire.client.confirmed(); }, 3000ms));
        EXPECT_EQ(sim.look(0), wantedLook());
    }
}

TEST(SimLookPanel, AChangeAtThePanelReachesTheClientAndAnUnknownSuperSourceIsRefused) {
    for (const int generation : {7, 8}) {
        SCOPED_TRACE(generation);
        SimSwitcher sim(configFor(generation));
        Wire wire(sim, 0);
        ASSERT_TRUE(wire.connect());
        const SwitcherModel& model = wire.client.session().model();
        const SuperSourceLook before = sim.look(0);
        LookChange change;
        change.borderMask = lookMask::kEnabled | lookMask::kHue;
        change.border.enabled = true;
        change.border.hue = 2000;
        // The simulator has one SuperSource, with id 0, so a change for id 1 must be refused and
        // leave the look as it was.
        EXPECT_FALSE(wire.panelLook(LookChange{1, 0, lookMask::kHue, {}, change.border}));
        EXPECT_EQ(sim.look(0), before);
        ASSERT_TRUE(wire.panelLook(change));
        // Built from the earlier border with just the two masked fields replaced. The other fields
        // of the change are defaults and must not overwrite what the switcher holds.
        SuperSourceBorder expected = *before.border;
        expected.enabled = true;
        expected.hue = 2000;
        EXPECT_EQ(sim.look(0).border, expected);
        EXPECT_EQ(sim.look(0).art, before.art);
        ASSERT_TRUE(wire.runUntil([&] { return model.look(0) == sim.look(0); }, 1000ms));
    }
}

}  // namespace
