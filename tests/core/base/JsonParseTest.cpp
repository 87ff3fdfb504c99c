#include "core/base/JsonReaders.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Json = nlohmann::ordered_json;

// The reader builds documents its own way: each must equal, member order included, what
// the library's own parser makes of the same text.
TEST(ParseJson, GivesTheLibrarysDocumentWithMembersInTheirOrder) {
    const char* texts[] = {
        R"({"z":1,"a":{"y":[1,2,{"b":null,"a":true}],"x":-3},"m":"text","f":0.5,"u":18446744073709551615})",
        R"([[],{},[[{"k":[]}]],"",false,-0.0,1e300])",
        R"("just a string")",
        R"(  42  )",
        R"({"presets":[{"id":"a","boxes":[{"x":1},{"x":2}]},{"id":"b","boxes":[]}],"after":{"deep":{"deeper":{}}}})",
    };
    for (const char* text : texts) {
        const auto parsed = parseJson(text);
        ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error();
        EXPECT_EQ(parsed.value(), Json::parse(text)) << text;
        EXPECT_EQ(parsed.value().dump(), Json::parse(text).dump()) << "member order of " << text;
    }
}

TEST(ParseJson, ARepeatedNameKeepsItsFirstPlaceAndItsLastValue) {
    const auto parsed = parseJson(R"({"a":1,"b":2,"a":{"c":3},"d":4})");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().dump(), R"({"a":{"c":3},"b":2,"d":4})");
}

TEST(ParseJson, TextThatIsNotJsonSaysWhereAndWhy) {
    const char* broken[] = {"", "{", R"({"a":1,})", "[1 2]", "{} trailing", R"({"a":tru})"};
    for (const char* text : broken) {
        const auto parsed = parseJson(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_TRUE(parsed.error().starts_with("Parse error at line 1, column ")) << parsed.error();
        EXPECT_NE(parsed.error().find("syntax error while parsing"), std::string::npos) << parsed.error();
    }
}

}  // namespace
}  // namespace orvane
