/*
 * Checks that jsonText writes numbers in their shortest form and that parsing the text gives an
 * equal value back.
 */
#include "core/base/JsonWriters.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Json = nlohmann::ordered_json;

TEST(JsonText, NumbersInTheirShortestFormThatReadsBackTheSame) {
    // Exponents lose their leading zero, but strings that merely look like such numbers, "1e-07"
    // among them, must come through unchanged, even after an escaped quote.
    struct Case {
        Json value;
        const char* text;
    } cases[] = {
        {1e-7, "1e-7"},
        {-2.5e-10, "-2.5e-10"},
        {1e300, "1e+300"},
        {1e21, "1e+21"},
        {0.1, "0.1"},
        {numberJson(250.0), "250"},
        {Json{{"e-07", "1e-07"}, {"v", 1e-7}}, R"({"e-07":"1e-07","v":1e-7})"},
        {Json::array({true, false, 3e-5, "x\"1e-05"}), R"([true,false,3e-5,"x\"1e-05"])"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonText(c.value), c.text) << c.value.dump();
        EXPECT_EQ(Json::parse(jsonText(c.value)), c.value) << c.text;
    }
    EXPECT_EQ(jsonText(Json{{"a", Json::array({1e-7})}}, 2), "{\n  \"a\": [\n    1e-7\n  ]\n}");
}

}  // namespace
}  // namespace orvane
