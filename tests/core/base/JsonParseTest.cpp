/*
 * Checks parseJson against the library's own parser on valid texts, then pins its handling of
 * repeated names, the positions in its error messages, NUL bytes and the bound on nesting. Errors
 * are compared as text, so a change of wording shows up here.
 */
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
    // The members z, a, m are deliberately out of alphabetical order, so a parser that sorted them
    // would fail. 18446744073709551615 is the largest unsigned 64-bit number and would not survive
    // a signed or floating-point type.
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
        // The written text shows the stored member order. It also tells -0.0 from 0.0, which
        // compare as equal numbers.
        EXPECT_EQ(parsed.value().dump(), Json::parse(text).dump()) << "member order of " << text;
    }
}

TEST(ParseJson, ARepeatedNameKeepsItsFirstPlaceAndItsLastValue) {
    const auto parsed = parseJson(R"({"a":1,"b":2,"a":{"c":3},"d":4})");
    ASSERT_TRUE(parsed.ok());
    // The second "a" replaces the value 1 as a whole but stays ahead of "b", where the name first
    // appeared.
    EXPECT_EQ(parsed.value().dump(), R"({"a":{"c":3},"b":2,"d":4})");
}

TEST(ParseJson, TextThatIsNotJsonSaysWhereAndWhy) {
    // Each text is a single line, so the line number is fixed at 1 and just the column is left
    // open.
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
    // Gives balanced brackets: a depth of 2 makes [[]].
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    // The bound is inclusive: a depth equal to it passes and one more is refused. In the last row
    // ten brackets sit inside a string, so the real depth is 1, within the bound of 2.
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
             // Opens 65 objects against a bound of 64. The text is otherwise valid JSON, so depth
             // is the one reason to refuse it.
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

}  // namespace
}  // namespace orvane
