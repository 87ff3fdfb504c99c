/*
 * Checks which JSON values wholeNumber takes as an int: the value decides and not the spelling, so
 * 16.0 passes like 16, while fractions, numbers out of range and other types give nothing.
 */
#include "core/base/JsonReaders.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvane {
namespace {

TEST(WholeNumber, AnIntegralNumberWithOrWithoutADecimalPointWithinIntRange) {
    // The lowest int is written -2147483647 - 1 because 2147483648 does not fit an int.
    struct Case {
        const char* json;
        std::optional<int> want;
    } cases[] = {
        {"16", 16},
        {"16.0", 16},
        {"-3.0", -3},
        {"0.0", 0},
        {"2147483647", 2147483647},
        {"2147483647.0", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"1e300", std::nullopt},
        {"16.5", std::nullopt},
        {"\"16\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(wholeNumber(nlohmann::ordered_json::parse(c.json)), c.want) << c.json;
}

}  // namespace
}  // namespace orvane
