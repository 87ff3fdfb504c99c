// The daemon's switcher link against the atem-sim process on loopback: a SuperSource's art
// and border handed to the link go out with the next box update, are confirmed once the
// switcher reports them, and the simulator holds exactly them, for both protocol
// generations and on the second SuperSource. Waits are for events with generous bounds.

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "daemon/switcher/AtemSwitcherLink.h"
#include "tests/daemon/SimProcess.h"

namespace {

using namespace orvane::daemon;
using namespace orvane::daemon::testing;
using namespace std::chrono_literals;
using orvane::geometry::ArtOption;
using orvane::geometry::BorderBevel;
using orvane::geometry::SuperSourceArt;
using orvane::geometry::SuperSourceBorder;
using orvane::geometry::SuperSourceLook;
using Clock = std::chrono::steady_clock;

// Must differ from the art the simulator starts with, or the checks would pass with nothing sent.
SuperSourceArt presetArt() { return SuperSourceArt{1000, 2001, ArtOption::Foreground, false, 250, 750, true}; }
// The numbers all differ from each other, so two fields swapped on the way show up in the log.
SuperSourceBorder presetBorder() {
    return SuperSourceBorder{true, BorderBevel::Out, 800, 120, 15, 25, 35, 45, 3100, 650, 420, 1350, 70};
}

// The simulator's log fields for a SuperSource's art and border, after the time.
std::vector<long long> artFields(int ss, const SuperSourceArt& a) {
    // The order is that of the log line, and switches count as 0 or 1. The leading ss matches what
    // lastLogged returns, which drops only the time.
    return {ss, a.fillSource, a.keySource, static_cast<int>(a.option), a.preMultiplied, a.clip, a.gain, a.invertKey};
}
std::vector<long long> borderFields(int ss, const SuperSourceBorder& b) {
    // The softness of the bevel comes before its position here, as in the log.
    return {ss,         b.enabled,      static_cast<int>(b.bevel), b.outerWidth,     b.innerWidth,
            b.outerSoftness, b.innerSoftness, b.bevelSoftness, b.bevelPosition, b.hue,
            b.saturation, b.luma,      b.lightDirection,          b.lightAltitude};
}

// A SuperSource's boxes as the simulator's log gives them after the time.
std::vector<long long> layoutFields(const SuperSourceBoxes& boxes) {
    // Nine values for each box, with the crops in the order top, right, bottom, left. No
    // SuperSource number leads them, unlike the art and border.
    std::vector<long long> out;
    for (const SuperSourceBox& b : boxes) {
        out.insert(out.end(), {b.enabled, b.source, b.x, b.y, b.size, b.cropTop, b.cropRight, b.cropBottom, b.cropLeft});
    }
    return out;
}

// The newest layout line without its time, or nothing if none was logged. Each SuperSource has a
// kind of its own, "layout" for 0 and "layout2" for 1, so there is no number to search for.
std::vector<long long> lastLayout(const SimProcess& sim, const std::string& kind) {
    const auto lines = sim.logLines(kind);
    return lines.empty() ? std::vector<long long>{} : std::vector<long long>(lines.back().begin() + 1, lines.back().end());
}

// What the simulator last logged of that kind for SuperSource ss.
std::vector<long long> lastLogged(const SimProcess& sim, const std::string& kind, int ss) {
    const auto lines = sim.logLines(kind);
    // Searches from the newest line back. Value 0 is the time and value 1 the SuperSource, so a
    // line {time, 1, 1000, ...} gives {1, 1000, ...} for ss 1. With no match the result is empty
    // and the comparison in the test fails.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->size() > 1 && (*it)[1] == ss) return std::vector<long long>(it->begin() + 1, it->end());
    }
    return {};
}

// Runs each test against a fresh simulator process of the protocol generation given as the
// parameter, 7 or 8. The folder is declared before the simulator that uses its path, so it
// outlives it. Links are locals of the tests and are gone before ioc, which they run on.
class AtemLook : public ::testing::TestWithParam<int> {
protected:
    TempFolder folder;
    SimProcess sim{folder.path()};
    boost::asio::io_context ioc;

    void SetUp() override {
        const int generation = GetParam();
        std::vector<std::string> args = {"--generation", std::to_string(generation)};
        // Only generation 8 is given a second SuperSource; the tests expect just SuperSource 0 on
        // generation 7.
        if (generation == 8) args.insert(args.end(), {"--supersources", "2"});
        ASSERT_TRUE(sim.start(args));
    }

    // Runs the loop until done, within a generous bound.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        // Nothing else runs ioc, so a link makes progress only inside this wait. The condition is
        // tested between slices of 5 ms and once more after the limit, so an event in the last
        // slice still counts.
        for (const auto end = Clock::now() + limit; Clock::now() < end;) {
            if (done()) return true;
            ioc.run_for(5ms);
        }
        return done();
    }

    // As the daemon holds it, behind the switcher link's interface.
    std::unique_ptr<SwitcherLink> connected() {
        std::unique_ptr<SwitcherLink> link =
            std::make_unique<AtemSwitcherLink>(ioc, "127.0.0.1", static_cast<std::uint16_t>(sim.port()));
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(link->connect());
        // Being connected is not enough: the tests read the SuperSources straight away, so this
        // also waits until the link knows of some.
        EXPECT_TRUE(runUntil([&] { return link->connected() && !link->superSourceIds().empty(); }));
        return link;
    }

    bool confirmed(const SwitcherLink& link) {
        // delivery() can be empty, so it is tested before its confirmed flag is read.
        return runUntil([&] { return link.delivery() && link.delivery()->confirmed; });
    }
};

TEST_P(AtemLook, TheSimulatorHoldsTheLookHandedOverWithTheNextBoxUpdate) {
    const auto link = connected();
    ASSERT_TRUE(link->superSourceLook(0).art && link->superSourceLook(0).border) << "in the state dump";
    const SuperSourceLook start = link->superSourceLook(0);
    ASSERT_NE(start.art, presetArt());

    // The border alone, then the boxes: the art stays as the switcher has it.
    ASSERT_TRUE(link->applyLook(0, {std::nullopt, presetBorder()}));
    // The look waits for a box update to carry it, and one without any boxes will do.
    ASSERT_TRUE(link->applyBoxes(0, {}));
    ASSERT_TRUE(confirmed(*link));
    EXPECT_EQ(lastLogged(sim, "border", 0), borderFields(0, presetBorder()));
    // An art of nullopt means leave it alone, so the log must still end with the art from the
    // start.
    EXPECT_EQ(lastLogged(sim, "art", 0), artFields(0, *start.art));

    ASSERT_TRUE(link->applyLook(0, {presetArt(), presetBorder()}, true));
    SuperSourceBoxes boxes = *link->superSourceBoxes(0);
    // Moves one box, so that the layout confirmed below differs from the one the switcher had.
    boxes[1].x = -1600;
    ASSERT_TRUE(link->applyLayout(0, boxes));
    ASSERT_TRUE(confirmed(*link));
    EXPECT_EQ(lastLogged(sim, "art", 0), artFields(0, presetArt()));
    EXPECT_EQ(lastLogged(sim, "border", 0), borderFields(0, presetBorder()));
    EXPECT_EQ(link->superSourceLook(0), (SuperSourceLook{presetArt(), presetBorder()}));

    // A client connecting afresh reads the same in the state dump.
    const auto other = connected();
    // The second link has its own connection and was never handed the look, so what it reports
    // came from the switcher.
    EXPECT_EQ(other->superSourceLook(0), (SuperSourceLook{presetArt(), presetBorder()}));
    EXPECT_EQ(other->superSourceBoxes(0), boxes);
}

TEST_P(AtemLook, TheSecondSuperSourceTakesItsOwnLookAndBoxes) {
    const auto link = connected();
    // With only one SuperSource the look for number 1 is refused at once, and there is nothing
    // further to test.
    if (GetParam() == 7) {
        EXPECT_EQ(link->superSourceIds(), std::vector<int>{0});
        EXPECT_FALSE(link->applyLook(1, {presetArt(), std::nullopt}));
        return;
    }
    ASSERT_EQ(link->superSourceIds(), (std::vector<int>{0, 1}));
    // SuperSource 0 is noted before anything is sent, to show below that the changes to 1 did not
    // spill over.
    const SuperSourceLook first = link->superSourceLook(0);
    const SuperSourceBoxes firstBoxes = *link->superSourceBoxes(0);
    SuperSourceBoxes boxes = *link->superSourceBoxes(1);
    boxes[0].size = 250;
    ASSERT_TRUE(link->applyLook(1, {presetArt(), presetBorder()}));
    ASSERT_TRUE(link->applyBoxes(1, boxes));
    ASSERT_TRUE(confirmed(*link));
    EXPECT_EQ(lastLogged(sim, "art", 1), artFields(1, presetArt()));
    EXPECT_EQ(lastLogged(sim, "border", 1), borderFields(1, presetBorder()));
    EXPECT_EQ(lastLogged(sim, "art", 0), artFields(0, *first.art));
    EXPECT_EQ(lastLogged(sim, "border", 0), borderFields(0, *first.border));
    EXPECT_EQ(lastLayout(sim, "layout2"), layoutFields(boxes));
    // Had the boxes gone to the wrong SuperSource, this line would end with the box size of 250
    // set above.
    EXPECT_EQ(lastLayout(sim, "layout"), layoutFields(firstBoxes));

    const auto other = connected();
    EXPECT_EQ(other->superSourceBoxes(1), boxes);
    EXPECT_EQ(other->superSourceBoxes(0), firstBoxes);
    EXPECT_EQ(other->superSourceLook(1), (SuperSourceLook{presetArt(), presetBorder()}));
    // The ids are 0 and 1, so 2 is the first that must be refused.
    EXPECT_FALSE(link->applyLook(2, {presetArt(), std::nullopt}));
}

TEST_P(AtemLook, AChangeAtTheSwitchersPanelReachesTheLink) {
    const auto link = connected();
    // Changes the simulator directly, past the link, which has to learn of it from the switcher.
    ASSERT_TRUE(sim.command("art 0 fillSource=3010 clip=500 option=foreground"));
    ASSERT_TRUE(sim.command("border 0 enabled=1 outerWidth=450 hue=2000"));
    // The art and the border come from two commands, so one may arrive before the other: the wait
    // needs a value of both. It also proves both optionals set, so the checks below can
    // dereference them.
    ASSERT_TRUE(runUntil([&] {
        const SuperSourceLook look = link->superSourceLook(0);
        return look.art && look.art->clip == 500 && look.border && look.border->hue == 2000;
    }));
    const SuperSourceLook look = link->superSourceLook(0);
    EXPECT_EQ(look.art->fillSource, 3010);
    EXPECT_EQ(look.art->option, ArtOption::Foreground);
    EXPECT_TRUE(look.border->enabled);
    EXPECT_EQ(look.border->outerWidth, 450);
}

// The names may hold only letters, digits and underscores, and each must be unique: a third
// generation needs a name of its own, as every value but 8 is called before_8_0.
INSTANTIATE_TEST_SUITE_P(Generations, AtemLook, ::testing::Values(7, 8),
                         [](const auto& info) { return info.param == 8 ? "from_8_0" : "before_8_0"; });

}  // namespace
