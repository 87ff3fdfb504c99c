/*
 * Checks recentItemIndex, which turns the id of a recent menu item into a list position, against a
 * table of ids. The prefix is removed as often as it stands at the front, one plus sign may
 * follow, and the rest must be decimal digits up to the end.
 */
#include "shell/RecentItemId.h"

#include <gtest/gtest.h>

namespace orvane::shell {
namespace {

TEST(RecentItemId, ReadsThePositionAfterEveryLeadingPrefix) {
    struct Case {
        const char* id;
        std::optional<std::size_t> want;
    };
    // 18446744073709551615 is the largest value of a 64-bit std::size_t; one more is refused
    // instead of wrapping to 0. Leading zeros do not mean octal, so 007 is 7. A prefix after the
    // digits is not removed and spoils the number.
    const Case cases[] = {
        {"file_open_recent_0", 0},
        {"file_open_recent_9", 9},
        {"file_open_recent_11", 11},
        {"file_open_recent_007", 7},
        {"file_open_recent_+3", 3},
        {"file_open_recent_file_open_recent_2", 2},
        {"file_open_recent_file_open_recent_file_open_recent_+4", 4},
        {"file_open_recent_18446744073709551615", 18446744073709551615u},
        // Nothing: not a number, a sign too many, an empty rest, an overflow.
        {"file_open_recent_empty", std::nullopt},
        {"file_open_recent_", std::nullopt},
        {"file_open_recent_file_open_recent_", std::nullopt},
        {"file_open_recent_+", std::nullopt},
        {"file_open_recent_++1", std::nullopt},
        {"file_open_recent_-1", std::nullopt},
        {"file_open_recent_+-1", std::nullopt},
        {"file_open_recent_ 1", std::nullopt},
        {"file_open_recent_1 ", std::nullopt},
        {"file_open_recent_1a", std::nullopt},
        {"file_open_recent_0x1", std::nullopt},
        {"file_open_recent_1file_open_recent_", std::nullopt},
        {"file_open_recent_18446744073709551616", std::nullopt},
        {"file_open_recent_99999999999999999999999", std::nullopt},
        // Not a recent item at all.
        {"file_open_recen_1", std::nullopt},
        {"FILE_OPEN_RECENT_1", std::nullopt},
        {"file_open_show", std::nullopt},
        {"x_file_open_recent_1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(recentItemIndex(c.id), c.want);
    }
}

}  // namespace
}  // namespace orvane::shell
