// The art and border per SuperSource as the client keeps them from the switcher's reports
// in both generations, and the writer that turns a wanted look into masked change commands
// beside the boxes of the next frame.

#include <gtest/gtest.h>

#include "core/switcher/LookWriter.h"

namespace {

using namespace orvane::switcher;
using orvane::geometry::ArtOption;
using orvane::geometry::BorderBevel;

// The tests change one field of this baseline at a time, so a clip of 400 or a set invertKey is
// the only difference the writer can find in the art.
SuperSourceArt startArt() { return SuperSourceArt{1000, 0, ArtOption::Background, true, 0, 0, false}; }
// The hue here is 100, which is also what 3700 comes to after one turn of 3600. A test can
// therefore ask for 3700 and expect no hue bit in the mask.
SuperSourceBorder startBorder() {
    return SuperSourceBorder{true, BorderBevel::None, 450, 0, 10, 0, 0, 0, 100, 500, 500, 360, 25};
}

// Blocks are applied in the order they stand in the body. The body is left as it was, so a test
// that reuses it must clear it first or the earlier reports are applied again.
void feed(SwitcherModel& model, const Bytes& body) {
    for (const CommandBlock& c : readCommands(body)) model.apply(c);
}

// A switcher of that version with superSources SuperSources, their boxes, and the art and
// border of each as start values.
SwitcherModel switcherModel(Version version, int superSources, bool withLook = true) {
    SwitcherModel model;
    const Generation g = generationOf(version);
    Bytes body;
    // Version and topology go first: the model takes or ignores later reports by generation and by
    // how many SuperSources it has.
    appendCommand(body, "_ver", encodeVersion(version));
    appendCommand(body, "_top", encodeTopology(version, superSources));
    for (int ss = 0; ss < superSources; ++ss) {
        for (int i = 0; i < 4; ++i) {
            appendCommand(body, "SSBP", encodeBoxParams(g, {ss, false, {i, true, 1, 0, 0, 500, 0, 0, 0, 0}}));
        }
        // Without this step both parts of every look stay empty, which is how a test gets a
        // switcher that never reported its art or border.
        if (withLook) appendLookParams(body, g, ss, startArt(), startBorder());
    }
    feed(model, body);
    return model;
}

// A written command in decoded form. Before 8.0 one change can carry both an art and a border
// mask; from 8.0 each command fills only its own.
struct Command {
    std::string name;
    LookChange change;
};

// Keeps the look commands in the order written and skips the rest, such as box commands. A look
// payload that does not decode is dropped, so it shows up as a wrong count in the tests and not as
// a failure here.
std::vector<Command> commandsIn(const Bytes& body, Generation g) {
    std::vector<Command> out;
    for (const CommandBlock& c : readCommands(body)) {
        if (c.name != "CSSc" && c.name != "CSBd") continue;
        // The border decoder takes no generation because CSBd is used from 8.0 only, while the
        // CSSc layout depends on it.
        const auto change = c.name == "CSBd" ? decodeBorderChange(c.payload) : decodeArtChange(c.payload, g);
        if (change) out.push_back({std::string(c.name), *change});
    }
    return out;
}

TEST(SwitcherModelLook, KeepsArtAndBorderPerSuperSourceForBothGenerations) {
    const SwitcherModel before8 = switcherModel({2, 27}, 1);
    EXPECT_EQ(before8.look(0), (SuperSourceLook{startArt(), startBorder()}));

    // Starts with no look reported, so each part can be seen arriving by itself.
    SwitcherModel from8 = switcherModel({2, 30}, 2, false);
    EXPECT_EQ(from8.look(1), SuperSourceLook{});
    Bytes body;
    SuperSourceArt art = startArt();
    art.fillSource = 3010;
    // From 8.0 the art report says nothing about the border, so the border argument stays empty
    // and the kept border must remain absent, not become a default one.
    appendCommand(body, "SSrc", encodeArtParams(Generation::From8, 1, art, {}));
    feed(from8, body);
    EXPECT_EQ(from8.look(1), (SuperSourceLook{art, std::nullopt}));
    EXPECT_EQ(from8.look(0), SuperSourceLook{});
    body.clear();
    appendCommand(body, "SSBd", encodeBorderParams(1, startBorder()));
    appendCommand(body, "SSBd", encodeBorderParams(2, startBorder()));  // beyond the two it has
    feed(from8, body);
    // The border report fills in its part and leaves the art that came before it, with its fill of
    // 3010, untouched.
    EXPECT_EQ(from8.look(1), (SuperSourceLook{art, startBorder()}));
    EXPECT_EQ(from8.look(2), SuperSourceLook{});
    EXPECT_EQ(from8.superSourceIds(), (std::vector<int>{0, 1}));

    // Fewer SuperSources in a new topology: what was kept of the others goes.
    body.clear();
    appendCommand(body, "_top", encodeTopology({2, 30}, 1));
    feed(from8, body);
    EXPECT_EQ(from8.look(1), SuperSourceLook{});
    EXPECT_EQ(from8.superSourceIds(), (std::vector<int>{0}));

    // Before 8.0 there is no border command of its own.
    SwitcherModel old = switcherModel({2, 27}, 1);
    SuperSourceBorder other = startBorder();
    other.hue = 3000;
    body.clear();
    // The hue of 3000 differs from the start value, so the last check would fail if a 2.27 model
    // took this report.
    appendCommand(body, "SSBd", encodeBorderParams(0, other));
    feed(old, body);
    EXPECT_EQ(old.look(0).border, startBorder());
}

// Follows a look through the writer's whole cycle: want holds it, release makes it pending,
// appendFrame writes it and ends pending, and shownBy turns true only when the model has the same
// values.
TEST(LookWriter, AWantedLookWaitsForTheNextFrameAndCarriesOnlyTheChangedFields) {
    SuperSourceArt art = startArt();
    art.clip = 400;
    SuperSourceBorder border = startBorder();
    border.hue = 3700;  // the switcher's range: 100 round the circle
    border.outerWidth = 600;
    struct Case {
        const char* name;
        Version version;
        std::vector<Command> expected;
    };
    SuperSourceBorder sent = border;
    // 3700 wraps to 3700 - 3600 = 100. That equals the start hue, so only the outer width is
    // marked as changed, although the command still carries the wrapped hue.
    sent.hue = 100;
    const Case cases[] = {
        {"before 8.0: one command, the border's bits above the art's", {2, 27},
         {{"CSSc", {0, lookMask::kClip, lookMask::kOuterWidth, art, sent}}}},
        {"from 8.0: art and border apart", {2, 30},
         {{"CSSc", {1, lookMask::kClip, 0, art, {}}}, {"CSBd", {1, 0, lookMask::kOuterWidth, {}, sent}}}},
    };
    for (const Case& c : cases) {
        // Uses SuperSource 1 where the generation allows more than one, so an index that is lost
        // or fixed at 0 is noticed. Older switchers have only 0.
        const int ss = c.version.minor >= 28 ? 1 : 0;
        const Generation g = generationOf(c.version);
        SwitcherModel model = switcherModel(c.version, ss + 1);
        LookWriter writer;
        writer.reset(model);
        // The model has ss + 1 SuperSources, so index ss + 1 is the first one past the end and the
        // writer must refuse it.
        EXPECT_FALSE(writer.want(ss + 1, {art, border}, false)) << c.name;
        ASSERT_TRUE(writer.want(ss, {art, border}, false)) << c.name;
        EXPECT_FALSE(writer.pending()) << c.name;  // held for the next box update
        writer.release();
        ASSERT_TRUE(writer.pending()) << c.name;
        // Nothing has been reported back yet, so the model still holds the start look.
        EXPECT_FALSE(writer.shownBy(model)) << c.name;

        Bytes body;
        appendCommand(body, "CSBP", Bytes(24, 0));  // the frame's box commands come first
        // appendFrame adds to the body and must keep what is there, so the box command stays at
        // the front.
        writer.appendFrame(body, g);
        EXPECT_EQ(readCommands(body).front().name, "CSBP") << c.name;
        const auto commands = commandsIn(body, g);
        ASSERT_EQ(commands.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            EXPECT_EQ(commands[i].name, c.expected[i].name) << c.name;
            const LookChange& got = commands[i].change;
            const LookChange& want = c.expected[i].change;
            EXPECT_EQ(got.superSource, want.superSource) << c.name;
            EXPECT_EQ(got.artMask, want.artMask) << c.name;
            EXPECT_EQ(got.borderMask, want.borderMask) << c.name;
            // The values of a part are compared only when its mask has bits, since a part with an
            // empty mask is not being changed.
            if (want.artMask) {
                EXPECT_EQ(got.art, want.art) << c.name;
            }
            if (want.borderMask) {
                EXPECT_EQ(got.border, want.border) << c.name;
            }
        }
        EXPECT_FALSE(writer.pending()) << c.name;

        // Confirmed only once the switcher reports what was written.
        body.clear();
        // Reports the border with hue 100, not the 3700 asked for. shownBy can match only because
        // the writer compares the wrapped value.
        appendLookParams(body, g, ss, art, sent);
        feed(model, body);
        EXPECT_TRUE(writer.shownBy(model)) << c.name;
    }
}

// The mask is the difference between the wanted and the reported look. It becomes the full mask
// when whole is set or when there is no report to compare with, and stays 0 for a part the look
// leaves out.
TEST(LookWriter, WholeOrNeverReportedPartsCarryEveryFieldAndAbsentPartsNone) {
    struct Case {
        const char* name;
        bool reported;
        bool whole;
        SuperSourceLook look;
        std::uint8_t artMask;
        std::uint16_t borderMask;
    };
    const Case cases[] = {
        {"same look", true, false, {startArt(), startBorder()}, 0, 0},
        {"same look, whole", true, true, {startArt(), startBorder()}, lookMask::kArtAll, lookMask::kBorderAll},
        {"border alone, whole", true, true, {std::nullopt, startBorder()}, 0, lookMask::kBorderAll},
        {"never reported", false, false, {startArt(), startBorder()}, lookMask::kArtAll, lookMask::kBorderAll},
        {"art alone, never reported", false, false, {startArt(), std::nullopt}, lookMask::kArtAll, 0},
    };
    for (const Case& c : cases) {
        const SwitcherModel model = switcherModel({2, 27}, 1, c.reported);
        LookWriter writer;
        writer.reset(model);
        ASSERT_TRUE(writer.want(0, c.look, c.whole));
        writer.release();
        Bytes body;
        writer.appendFrame(body, Generation::Before8);
        const auto commands = commandsIn(body, Generation::Before8);
        // An equal look is accepted by want but yields no command at all, not one with empty
        // masks. Before 8.0 both parts share one command, so the count is never 2.
        ASSERT_EQ(commands.size(), c.artMask || c.borderMask ? 1u : 0u) << c.name;
        if (commands.empty()) continue;
        EXPECT_EQ(commands[0].change.artMask, c.artMask) << c.name;
        EXPECT_EQ(commands[0].change.borderMask, c.borderMask) << c.name;
        EXPECT_FALSE(writer.pending()) << c.name;
    }
}

TEST(LookWriter, ResetForgetsWhatWasWantedAndRebaseSendsWhatTheSwitcherDoesNotShow) {
    SwitcherModel model = switcherModel({2, 30}, 1);
    SuperSourceBorder wider = startBorder();
    wider.outerWidth = 900;
    LookWriter writer;
    writer.reset(model);
    // Leaving the art empty means it is not to be touched, so only the border is compared and
    // sent.
    ASSERT_TRUE(writer.want(0, {std::nullopt, wider}, false));
    writer.release();
    Bytes body;
    writer.appendFrame(body, Generation::From8);
    EXPECT_FALSE(writer.pending());

    // The packet died with the link: the switcher still shows the old border.
    writer.rebase(model);
    ASSERT_TRUE(writer.pending());
    body.clear();
    writer.appendFrame(body, Generation::From8);
    const auto again = commandsIn(body, Generation::From8);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].change.borderMask, lookMask::kOuterWidth);

    // A reset takes the switcher as it is, and a look held for the next frame stays held.
    SuperSourceArt art = startArt();
    art.invertKey = true;
    // This look is wanted but not released, so it sits apart from the pending state when reset
    // runs.
    ASSERT_TRUE(writer.want(0, {art, std::nullopt}, false));
    writer.reset(model);
    EXPECT_FALSE(writer.pending());
    // True because the width of 900 is no longer wanted after the reset; with it still in place
    // the model's old border would not match.
    EXPECT_TRUE(writer.shownBy(model));
    writer.release();
    body.clear();
    writer.appendFrame(body, Generation::From8);
    const auto held = commandsIn(body, Generation::From8);
    // Only the held art comes out. A second command here would mean that the forgotten border
    // width had returned.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].change.artMask, lookMask::kInvertKey);
}

}  // namespace
