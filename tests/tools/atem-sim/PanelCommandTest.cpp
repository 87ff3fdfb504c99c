// The simulator's panel command: the box change it makes, and the lines it refuses.

#include <gtest/gtest.h>

#include "tools/atem-sim/PanelCommand.h"

namespace {

using namespace orvane::atemsim;
using namespace orvane::switcher;

// Feeds single text lines to readPanelCommand and checks the value or the error that comes back,
// with no switcher involved. An accepted line gives a variant, which a test either opens as the
// kind it expects or compares whole. The accepting tests mix tabs, repeated or leading blanks and
// a trailing carriage return into some lines, so spacing is checked along with the values. The
// last test covers the refusals and compares only how each message starts.
TEST(PanelCommand, ChangesEnabledSourcePositionAndSizeOfOneBox) {
    const auto command = readPanelCommand("box 2 0 3010  -4800\t2700 70\r");
    ASSERT_TRUE(command) << command.error();
    // get_if gives null when the line was read as another kind of command, so the check below must
    // stop the test before the pointer is used.
    const auto* change = std::get_if<BoxChange>(&command.value());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->superSource, 0);
    // The five values after the box index set five mask bits. No crop bit is among them, so a box
    // line leaves the crop as it is.
    EXPECT_EQ(change->mask, mask::kEnabled | mask::kSource | mask::kX | mask::kY | mask::kSize);
    // Index 2, enabled 0, source 3010, then x, y and size. 2700 and 70 lie at the edge of what is
    // accepted: the refusal table has -2701 for y and 69 for size.
    EXPECT_EQ(change->box, (SuperSourceBox{2, false, 3010, -4800, 2700, 70}));
}

TEST(PanelCommand, PutsAnInputOnAnMixEffectsProgramOrPreview) {
    struct Case {
        const char* line;
        PanelCut cut;
    };
    // The flag is true for program and false for preview, and the inner pair is the M/E followed
    // by the source. M/E 7 is the highest one accepted, and source 0 is valid.
    const Case cases[] = {
        {"program 0 6000", {true, {0, 6000}}},
        {" preview\t3 1\r", {false, {3, 1}}},
        {"program 7 0", {true, {7, 0}}},
    };
    for (const Case& c : cases) {
        const auto command = readPanelCommand(c.line);
        ASSERT_TRUE(command) << c.line << ": " << command.error();
        // std::get throws if the line was read as another kind of command, which fails the test as
        // well.
        EXPECT_EQ(std::get<PanelCut>(command.value()), c.cut) << c.line;
    }
}

TEST(PanelCommand, RunsOrStopsAMacroAndRefusesOrAcceptsTransfers) {
    using Mode = TransferRefusal::Mode;
    struct Case {
        const char* line;
        // Holding the whole variant lets one comparison check both the kind of command and its
        // fields, so macros and transfers can share a table.
        PanelCommand command;
    };
    // Macro 254 is the highest number accepted. A refusal without a code takes kTransferTryAgain,
    // while "once 2" carries its own, and accepting transfers equals a default TransferRefusal.
    const Case cases[] = {
        {"macro run 5", PanelMacro{true, 5}},
        {" macro\trun 254\r", PanelMacro{true, 254}},
        {"macro stop", PanelMacro{false, 0}},
        {"transfers refuse once", TransferRefusal{Mode::Once, kTransferTryAgain}},
        {"transfers refuse always", TransferRefusal{Mode::Always, kTransferTryAgain}},
        {"transfers refuse once 2", TransferRefusal{Mode::Once, 2}},
        {"transfers accept", TransferRefusal{}},
    };
    for (const Case& c : cases) {
        const auto command = readPanelCommand(c.line);
        ASSERT_TRUE(command) << c.line << ": " << command.error();
        EXPECT_EQ(command.value(), c.command) << c.line;
    }
}

TEST(PanelCommand, ChangesOnlyTheNamedFieldsOfArtOrBorder) {
    using orvane::geometry::ArtOption;
    using orvane::geometry::BorderBevel;
    struct Case {
        const char* line;
        LookChange change;
    };
    // Only the fields named in the matching line are set here. The others keep their defaults, so
    // the comparison also fails if the reader fills in a field that the line did not name.
    SuperSourceArt art;
    art.fillSource = 3010;
    art.clip = 500;
    art.option = ArtOption::Foreground;
    art.preMultiplied = false;
    SuperSourceBorder border;
    border.enabled = true;
    border.outerWidth = 450;
    border.hue = 2000;
    border.bevel = BorderBevel::InOut;
    border.lightAltitude = 100;
    // A second border with values at their upper limits, such as hue 3599, where 3600 is refused.
    SuperSourceBorder edges;
    edges.hue = 3599;
    edges.lightDirection = 3599;
    edges.innerWidth = 1600;
    edges.bevelPosition = 100;
    // The members are the SuperSource, the art mask, the border mask, the art and the border. An
    // art line leaves the border mask at 0 and a border line the art mask.
    const Case cases[] = {
        {"art 0 fillSource=3010 clip=500 option=foreground preMultiplied=0",
         {0, lookMask::kFillSource | lookMask::kClip | lookMask::kOption | lookMask::kPreMultiplied, 0, art, {}}},
        {" border\t1 enabled=1 outerWidth=450 hue=2000 bevel=in-out lightAltitude=100\r",
         {1, 0, lookMask::kEnabled | lookMask::kOuterWidth | lookMask::kHue | lookMask::kBevel | lookMask::kLightAltitude,
          {}, border}},
        {"border 0 hue=3599 lightDirection=3599 innerWidth=1600 bevelPosition=100",
         {0, 0, lookMask::kHue | lookMask::kLightDirection | lookMask::kInnerWidth | lookMask::kBevelPosition, {}, edges}},
    };
    for (const Case& c : cases) {
        const auto command = readPanelCommand(c.line);
        ASSERT_TRUE(command) << c.line << ": " << command.error();
        EXPECT_EQ(std::get<LookChange>(command.value()), c.change) << c.line;
    }
}

TEST(PanelCommand, RefusesWhatIsNotOneWholeBoxChangeInRange) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Many lines lie one step outside a range or have one word too few or too many. Numbers must
    // be written as plain whole numbers, so 0.5 and 5e2 are refused. "clip=" is a known field with
    // a bad value, while "clip" without the sign counts as an unknown field.
    const Case cases[] = {
        {"", "unknown command"},
        {"move 1 1 1 0 0 500", "unknown command"},
        {"box 1 1 1 0 0", "usage: box"},
        {"box 1 1 1 0 0 500 7", "usage: box"},
        {"box 4 1 1 0 0 500", "index must be a whole number from 0 to 3"},
        {"box -1 1 1 0 0 500", "index must"},
        {"box 0 2 1 0 0 500", "enabled must be a whole number from 0 to 1"},
        {"box 0 1 65536 0 0 500", "source must"},
        {"box 0 1 1 4801 0 500", "x must"},
        {"box 0 1 1 0 -2701 500", "y must"},
        {"box 0 1 1 0 0 69", "size must"},
        {"box 0 1 1 0 0 1001", "size must"},
        {"box 0 1 1 0.5 0 500", "x must"},
        {"box 0 1 1 0 0 5e2", "size must"},
        {"program 0", "usage: program ME SOURCE"},
        {"preview 0 1 2", "usage: preview ME SOURCE"},
        {"program 8 1", "ME must be a whole number from 0 to 7"},
        {"preview -1 1", "ME must"},
        {"program 0 65536", "source must"},
        {"program 0 x", "source must"},
        {"Program 0 1", "unknown command"},
        {"art 0", "usage: art SS FIELD=VALUE"},
        {"border", "usage: border SS FIELD=VALUE"},
        {"art 8 clip=1", "SS must be a whole number from 0 to 7"},
        {"art 0 clip=1001", "clip must be a whole number from 0 to 1000"},
        {"art 0 clip=", "clip must"},
        {"art 0 clip", "unknown art field \"clip\""},
        {"art 0 hue=5", "unknown art field \"hue\""},
        {"art 0 option=front", "option must be background or foreground"},
        {"border 0 bevel=sideways", "bevel must be none, in-out, in or out"},
        {"border 0 hue=3600", "hue must be a whole number from 0 to 3599"},
        {"border 0 lightAltitude=9", "lightAltitude must be a whole number from 10 to 100"},
        {"border 0 outerWidth=1601", "outerWidth must"},
        {"border 0 enabled=1 enabled=0", "enabled is given twice"},
        {"macro", "usage: macro run N | macro stop"},
        {"macro run", "usage: macro run N"},
        {"macro start 1", "usage: macro run N"},
        {"macro run 255", "N must be a whole number from 0 to 254"},
        {"macro run -1", "N must"},
        {"transfers", "usage: transfers refuse once|always [CODE] | transfers accept"},
        {"transfers refuse", "usage: transfers"},
        {"transfers refuse sometimes", "usage: transfers"},
        {"transfers refuse once 0", "CODE must be a whole number from 1 to 255"},
        {"transfers refuse always 1 2", "usage: transfers"},
    };
    for (const Case& c : cases) {
        const auto change = readPanelCommand(c.line);
        // The loop must not go on with an accepted line, since error() below is meant for a result
        // that holds no value.
        ASSERT_FALSE(change) << c.line;
        // Searching backwards from position 0 can match only at the start, so this is 0 when the
        // message begins with the expected text and npos otherwise. That is why a case may give
        // just "x must".
        EXPECT_EQ(change.error().rfind(c.error, 0), 0u) << c.line << ": " << change.error();
    }
}

}  // namespace
