#include "core/base/JsonReaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The text is read to its length: a NUL byte where the library's lexer would stop is not
// the end, and whatever follows the value is refused.
TEST(ParseJson, ANulByteAfterTheValueIsAnError) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        const char* where;  // start of the message
    } cases[] = {
        {"garbage after a NUL", "{\"name\":\"x\"}\0 not JSON {{{"s, "Parse error at line 1, column 13:"},
        {"a NUL alone after the value", "[1]\0"s, "Parse error at line 1, column 4:"},
        {"on a later line", "{\n  \"a\": 1\n}\n\0"s, "Parse error at line 4, column 1:"},
        {"a NUL inside a string", "\"a\0b\""s, "Parse error at line 1, column 3:"},
        {"a NUL inside an object", "{\"a\":1\0}"s, "Parse error at line 1, column "},
    };
    for (const Case& c : cases) {
        const auto parsed = parseJson(c.text);
        ASSERT_FALSE(parsed.ok()) << c.name;
        EXPECT_TRUE(parsed.error().starts_with(c.where)) << c.name << ": " << parsed.error();
    }
}

TEST(ParseJson, NestingBeyondTheBoundIsRefusedWithAMessage) {
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    struct Case {
        const char* name;
        std::string text;
        std::size_t bound;
        bool ok;
    } cases[] = {
        {"arrays at the default bound", nested(kMaxJsonDepth, '[', ']'), kMaxJsonDepth, true},
        {"arrays one past it", nested(kMaxJsonDepth + 1, '[', ']'), kMaxJsonDepth, false},
        {"a stored row 100,000 deep", R"({"a":)" + nested(100000, '[', ']') + "}", kMaxJsonDepth, false},
        {"objects past a bound of 64", [] {
             std::string text;
             for (int i = 0; i < 65; ++i) text += R"({"k":)";
             return text + "1" + std::string(65, '}');
         }(), 64, false},
        {"brackets inside strings do not count", R"(["[[[[[[[[[["])", 2, true},
    };
    for (const Case& c : cases) {
        const auto parsed = parseJson(c.text, c.bound);
        EXPECT_EQ(parsed.ok(), c.ok) << c.name;
        if (!parsed.ok()) {
            EXPECT_EQ(parsed.error(), jsonTooDeepMessage(c.bound)) << c.name;
        }
    }
    EXPECT_EQ(jsonTooDeepMessage(256), "The JSON is nested deeper than 256 levels");
}

// A large list is handed over element by element: each arrives whole, in order, and the
// document holds an empty array in its place; nothing else is taken.
TEST(ParseJsonTakingElements, HandsOverEachElementOfTheTopLevelMember) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> taken;  // compact text of each element taken
        const char* document;            // compact text of what remains
    };
    const Case cases[] = {
        {"elements with nested arrays", R"({"a":1,"presets":[{"b":[1,[2]]},[3],4,{"c":{"presets":[5]}}],"z":[6]})",
         {R"({"b":[1,[2]]})", "[3]", "4", R"({"c":{"presets":[5]}})"}, R"({"a":1,"presets":[],"z":[6]})"},
        {"an empty list", R"({"presets":[]})", {}, R"({"presets":[]})"},
        {"the member is not an array", R"({"presets":{"x":[1]}})", {}, R"({"presets":{"x":[1]}})"},
        {"only at the top level", R"({"inner":{"presets":[1,2]}})", {}, R"({"inner":{"presets":[1,2]}})"},
        {"not an object at the top", R"([{"presets":[1]}])", {}, R"([{"presets":[1]}])"},
        {"a repeated member is kept in the document", R"({"presets":[1],"presets":[2]})", {"1"}, R"({"presets":[2]})"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> taken;
        std::vector<std::size_t> positions;
        const ElementTaker take = [&](std::size_t position, Json&& element) -> Result<void> {
            positions.push_back(position);
            taken.push_back(element.dump());
            return {};
        };
        const auto parsed = parseJsonTakingElements(c.text, "presets", take);
        ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error();
        EXPECT_EQ(taken, c.taken) << c.name;
        for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], i) << c.name;
        EXPECT_EQ(parsed->dump(), c.document) << c.name;
    }
}

TEST(ParseJsonTakingElements, StopsAtTheFirstFaultWithWhatWasTakenBeforeIt) {
    std::vector<std::string> taken;
    const ElementTaker take = [&](std::size_t position, Json&& element) -> Result<void> {
        if (!element.is_object()) return Error{"element " + std::to_string(position) + " is not an object"};
        taken.push_back(element.dump());
        return {};
    };
    const auto refused = parseJsonTakingElements(R"({"presets":[{"a":1},7,{"b":2}]})", "presets", take);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "element 1 is not an object");
    EXPECT_EQ(taken, std::vector<std::string>{R"({"a":1})"});

    taken.clear();
    const auto cut = parseJsonTakingElements(R"({"presets":[{"a":1},{"b":)", "presets", take);
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(taken, std::vector<std::string>{R"({"a":1})"}) << "the text's fault comes after the first element";

    const auto deep = parseJsonTakingElements(R"({"presets":[[[[1]]]]})", "presets", take, 4);
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error(), jsonTooDeepMessage(4));
}

}  // namespace
}  // namespace orvane
