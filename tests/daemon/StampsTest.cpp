#include "daemon/api/Stamps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <thread>

namespace orvane::daemon {
namespace {

std::string secondsText(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

// The stamp keeps its calendar part from one call to the next within a second: it must
// still be the calendar of the moment it is taken, across second boundaries too.
TEST(StampsTest, NowIsTheCurrentUtcTimeWithMilliseconds) {
    const std::regex shape(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (int i = 0; i < 6; ++i) {
        const auto before = std::chrono::system_clock::now();
        const std::string stamp = isoUtcNow();
        const auto after = std::chrono::system_clock::now();
        ASSERT_TRUE(std::regex_match(stamp, shape)) << stamp;
        const std::string calendar = stamp.substr(0, 19);
        // Between the two reads, however far apart a busy machine puts them.
        EXPECT_TRUE(secondsText(before) <= calendar && calendar <= secondsText(after)) << stamp;
        std::this_thread::sleep_for(std::chrono::milliseconds(230));
    }
}

}  // namespace
}  // namespace orvane::daemon
