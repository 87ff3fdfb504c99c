// The simulator's panel command: the box change it makes, and the lines it refuses.

#include <gtest/gtest.h>

#include "tools/atem-sim/PanelCommand.h"

namespace {

using namespace orvane::atemsim;
using namespace orvane::switcher;

TEST(PanelCommand, ChangesEnabledSourcePositionAndSizeOfOneBox) {
    const auto change = readPanelCommand("box 2 0 3010  -4800\t2700 70\r");
    ASSERT_TRUE(change) << change.error();
    EXPECT_EQ(change->superSource, 0);
    EXPECT_EQ(change->mask, mask::kEnabled | mask::kSource | mask::kX | mask::kY | mask::kSize);
    EXPECT_EQ(change->box, (SuperSourceBox{2, false, 3010, -4800, 2700, 70}));
}

TEST(PanelCommand, RefusesWhatIsNotOneWholeBoxChangeInRange) {
    struct Case {
        const char* line;
        const char* error;
    };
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
    };
    for (const Case& c : cases) {
        const auto change = readPanelCommand(c.line);
        ASSERT_FALSE(change) << c.line;
        EXPECT_EQ(change.error().rfind(c.error, 0), 0u) << c.line << ": " << change.error();
    }
}

}  // namespace
