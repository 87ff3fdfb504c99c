/*
 * Checks the show document, the JSON text that holds a schema version, the settings and a list of
 * presets. Most tests send text from writeShow through readShow and compare content and order;
 * others fix the exact text written. The remaining ones give readShow bad input and check which
 * message comes back, since its checks run in a set order and the first failure decides. Presets
 * are passed through as records without a look at their members.
 */
#include "core/show/Show.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::show {
namespace {

using Json = nlohmann::ordered_json;

// A full record as the daemon hands it out, with a member this program does not know.
Json presetRecord(int n) {
    // Adding n to a twelve-digit number keeps the last group at twelve digits, so the id has the
    // shape of a UUID for all n used here: n = 7 ends in 100000000007.
    const std::string id = "3f6c2a1e-0000-4000-8000-" + std::to_string(100000000000 + n);
    Json box = Json::parse(R"({"id":0,"enabled":true,"source":1,"x":-800,"y":450,"size":500,
        "cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":16000})");
    Json boxes = Json::array();
    // One box is reused and pushed as a copy with ids 0 to 3. Assigning an existing key keeps id
    // in first place. After the loop the box still has id 3, and that is the one used in motion
    // below.
    for (int i = 0; i < 4; ++i) {
        box["id"] = i;
        boxes.push_back(box);
    }
    // The note at the end holds an empty array and an empty object, which must come back as such
    // and not as null or missing.
    Json record = {
        {"schemaVersion", 1},
        {"id", id},
        {"name", "Two-shot " + std::to_string(n)},
        {"createdAt", "2025-01-31T14:03:27.512Z"},
        {"updatedAt", "2025-02-01T09:00:00.000Z"},
        {"source", {{"mode", "mock"}, {"productIdentifier", "Offline editor"}, {"apiVersion", nullptr}}},
        {"widescreenGridSubdivisions", 12},
        {"squareGrid", false},
        {"superSource", {{"id", 0}, {"boxes", boxes}}},
        {"motion", {{"masterDurationMs", 1000}, {"boxes", Json::array({{{"live", box}, {"cutPoint", 0.5}}})}}},
        {"operatorNote", {{"tags", Json::array()}, {"extra", Json::object()}}},
    };
    return record;
}

TEST(Show, WhatIsWrittenReadsBackWithEqualContentAndOrder) {
    const std::vector<Json> presets{presetRecord(1), presetRecord(2)};
    const ShowSettings settings{25, "192.168.1.100"};
    const Result<Show> read = readShow(writeShow(settings, presets));
    ASSERT_TRUE(read) << read.error();
    // Spelled out in the order in which the writer puts its members, because the dumped texts are
    // compared as well.
    const Json expected = {
        {"schemaVersion", 1},
        {"settings", {{"frameRateHz", 25}, {"atemHost", "192.168.1.100"}}},
        {"presets", Json(presets)},
    };
    EXPECT_EQ(read->document(), expected);
    // Equal also member by member in their order, which == on objects alone does not promise.
    EXPECT_EQ(read->document().dump(), expected.dump());
    // The two accessors must give the matching parts of the same document.
    EXPECT_EQ(read->settings(), expected["settings"]);
    EXPECT_EQ(read->presets(), expected["presets"]);

    // Taking the presets over writes the same text.
    std::vector<Json> given = presets;
    // A floating-point number with a whole value, which the writer puts out as 2. The copying and
    // the moving call must both do this, or the texts differ.
    given[0]["cutPoint"] = 2.0;
    // The copying call has to come first: after the move the content of given can no longer be
    // relied on.
    const std::string copied = writeShow(settings, given);
    EXPECT_EQ(writeShow(settings, std::move(given)), copied);
}

TEST(Show, TheTextIsIndentedByTwoSpacesWithWholeNumbersAndNoTrailingLineBreak) {
    // In the raw string the backslashes reach the JSON parser, so the name is Café "wide"\1
    // followed by a line break. The writer must escape the quotes, the backslash and the break
    // again and leave the accented letter as it is.
    const Json preset = Json::parse(R"({"id":"a","name":"Café \"wide\"\\1\n","size":400.0,"cutPoint":0.5,
        "far":1e300,"tags":[],"source":{},"nested":[[16.0,-3.0]]})");
    const std::string text = writeShow({50, ""}, {preset});
    // Floating-point values that are whole lose their point, so 400.0 becomes 400 and -3.0 becomes
    // -3, while 1e300 keeps an exponent and is not spelled out in digits. Empty arrays and objects
    // stay on one line; filled ones, nested arrays included, take a line per element.
    const std::string expected = "{\n"
                                 "  \"schemaVersion\": 1,\n"
                                 "  \"settings\": {\n"
                                 "    \"frameRateHz\": 50,\n"
                                 "    \"atemHost\": \"\"\n"
                                 "  },\n"
                                 "  \"presets\": [\n"
                                 "    {\n"
                                 "      \"id\": \"a\",\n"
                                 "      \"name\": \"Café \\\"wide\\\"\\\\1\\n\",\n"
                                 "      \"size\": 400,\n"
                                 "      \"cutPoint\": 0.5,\n"
                                 "      \"far\": 1e+300,\n"
                                 "      \"tags\": [],\n"
                                 "      \"source\": {},\n"
                                 "      \"nested\": [\n"
                                 "        [\n"
                                 "          16,\n"
                                 "          -3\n"
                                 "        ]\n"
                                 "      ]\n"
                                 "    }\n"
                                 "  ]\n"
                                 "}";
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(text.starts_with("{\n  \"schemaVersion\": 1,\n"));
    EXPECT_EQ(text.back(), '}');
}

TEST(Show, NumbersAreWrittenInTheirShortestRoundTripForm) {
    // The JSON library's own dump pads the exponent to two digits and would give 1e-07, so numbers
    // need a form of their own here. The comma and the line break in the searched texts mark the
    // end of the number; without them a longer number would match too.
    const std::string text = writeShow({50, ""}, {Json{{"tiny", 1e-7}, {"small", -2.5e-10}}});
    EXPECT_NE(text.find("\"tiny\": 1e-7,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"small\": -2.5e-10\n"), std::string::npos) << text;
}

TEST(Show, AnEmptyLibraryIsWrittenAsAnEmptyArrayAndReadBack) {
    const std::string text = writeShow({60, "10.0.0.2"}, {});
    // The empty list stays on the line of its key, directly followed by the closing brace of the
    // document.
    EXPECT_NE(text.find("\n  \"presets\": []\n}"), std::string::npos) << text;
    const Result<Show> read = readShow(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(read->presets().empty());
}

TEST(Show, ReadingKeepsMembersItDoesNotKnowWhereTheyStood) {
    // Unknown members stand before, inside and after the known ones: note, theme and z. The preset
    // has no id or name and is still accepted.
    const char* text = R"({"note":"day two","schemaVersion":1,
        "settings":{"theme":"dark","frameRateHz":30,"atemHost":"10.0.0.9"},"presets":[{"x":1}],"z":[]})";
    const Result<Show> read = readShow(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->document().dump(), Json::parse(text).dump());
}

TEST(Show, EachCheckGivesItsMessageAndTheFirstFailingCheckDecides) {
    // An empty message marks the rows that must read without error.
    const std::string ok;
    const std::string settings = R"("settings":{"frameRateHz":50})";
    const std::string show = R"({"schemaVersion":1,)" + settings + R"(,"presets":[]})";
    // The order of checks shows in rows with several faults. Version 2 with rate 0 and a preset 3
    // gives kNotAShow; rate 0 with host 5 gives kInvalidRate; host 5 with a null preset gives
    // kInvalidHost. So the shape comes first, then the rate, the host and last the presets.
    // Reordering the checks in readShow changes these messages.
    struct Case {
        // Settings that are null, false, zero or an empty string count as absent and give
        // kNotAShow, while true, "x", an array or {} count as present without a usable rate. The
        // rate must be a whole number from 1 to 60, where 50.0 passes as 50. 4294967346 is 2^32 +
        // 50 and would become 50 if cut to 32 bits, so the range has to be checked before
        // narrowing.
        std::string text;
        // An array passes as a preset element just as an object does; null, numbers, booleans and
        // strings do not. A missing atemHost is fine, but one stored as null is refused.
        std::string message;
    } cases[] = {
        {show, ok},
        {R"({"schemaVersion":1.0,)" + settings + R"(,"presets":[]})", ok},
        // Not a show at all.
        {"[]", kNotAShow},
        {"null", kNotAShow},
        {"\"show\"", kNotAShow},
        {R"({"schemaVersion":"1",)" + settings + R"(,"presets":[]})", kNotAShow},
        {R"({"schemaVersion":true,)" + settings + R"(,"presets":[]})", kNotAShow},
        {R"({"schemaVersion":2,)" + settings + R"(,"presets":[]})", kNotAShow},
        {R"({)" + settings + R"(,"presets":[]})", kNotAShow},
        {R"({"schemaVersion":1,"presets":[]})", kNotAShow},
        {R"({"schemaVersion":1,"settings":null,"presets":[]})", kNotAShow},
        {R"({"schemaVersion":1,"settings":false,"presets":[]})", kNotAShow},
        {R"({"schemaVersion":1,"settings":0,"presets":[]})", kNotAShow},
        {R"({"schemaVersion":1,"settings":0.0,"presets":[]})", kNotAShow},
        {R"({"schemaVersion":1,"settings":"","presets":[]})", kNotAShow},
        {R"({"schemaVersion":1,)" + settings + "}", kNotAShow},
        {R"({"schemaVersion":1,)" + settings + R"(,"presets":{}})", kNotAShow},
        {R"({"schemaVersion":1,)" + settings + R"(,"presets":null})", kNotAShow},
        {R"({"schemaVersion":2,"settings":{"frameRateHz":0},"presets":[3]})", kNotAShow},
        // Settings that are there but hold no usable rate.
        {R"({"schemaVersion":1,"settings":true,"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":"x","presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":[50],"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{},"presets":[]})", kInvalidRate},
        // The rate.
        {R"({"schemaVersion":1,"settings":{"frameRateHz":1},"presets":[]})", ok},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":60},"presets":[]})", ok},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":50.0},"presets":[]})", ok},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":0},"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":61},"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":-50},"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":25.5},"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":"50"},"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":true},"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":null},"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":4294967346},"presets":[]})", kInvalidRate},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":0,"atemHost":5},"presets":[]})", kInvalidRate},
        // The switcher address: only its type is checked.
        {R"({"schemaVersion":1,"settings":{"frameRateHz":50,"atemHost":""},"presets":[]})", ok},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":50,"atemHost":"not an address"},"presets":[]})", ok},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":50,"atemHost":null},"presets":[]})", kInvalidHost},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":50,"atemHost":5},"presets":[]})", kInvalidHost},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":50,"atemHost":{}},"presets":[]})", kInvalidHost},
        {R"({"schemaVersion":1,"settings":{"frameRateHz":50,"atemHost":5},"presets":[null]})", kInvalidHost},
        // Preset elements: records go on unchecked, plain values do not.
        {R"({"schemaVersion":1,)" + settings + R"(,"presets":[{}]})", ok},
        {R"({"schemaVersion":1,)" + settings + R"(,"presets":[[]]})", ok},
        {R"({"schemaVersion":1,)" + settings + R"(,"presets":[{},3]})", kInvalidPreset},
        {R"({"schemaVersion":1,)" + settings + R"(,"presets":[null]})", kInvalidPreset},
        {R"({"schemaVersion":1,)" + settings + R"(,"presets":[false]})", kInvalidPreset},
        {R"({"schemaVersion":1,)" + settings + R"(,"presets":["a"]})", kInvalidPreset},
    };
    for (const Case& c : cases) {
        const Result<Show> read = readShow(c.text);
        if (c.message.empty()) {
            EXPECT_TRUE(read) << c.text << " -> " << read.error();
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error(), c.message) << c.text;
        }
    }
}

TEST(Show, TextThatIsNotJsonGivesTheParsersMessage) {
    // In turn: no text, an unclosed object, a comma with nothing after it, a byte that is not
    // valid UTF-8, and a second value after the first.
    for (const char* text : {"", "{", R"({"schemaVersion":1,})", "{\"a\":\"\xff\"}", "{} {}"}) {
        const Result<Show> read = readShow(text);
        ASSERT_FALSE(read) << text;
        EXPECT_TRUE(read.error().starts_with("Parse error at line ")) << read.error();
        // The library starts its exception texts with an identifier containing json.exception,
        // which must not reach the user.
        EXPECT_EQ(read.error().find("json.exception"), std::string::npos) << read.error();
    }
}

// A show whose text goes on after its value, or whose preset is nested deeper than any
// record the program writes, is refused whole with a message: nothing of it is kept.
TEST(Show, AValueFollowedByANulAndAPresetNestedTooDeeplyAreRefused) {
    const std::string valid = writeShow({50, ""}, {presetRecord(1)});
    // The NUL is added as a one-character std::string because a C string literal would end at it
    // and add nothing. A reader that took the NUL for the end of the text would accept the valid
    // show in front of it.
    const Result<Show> afterNul = readShow(valid + std::string(1, '\0') + " not JSON {{{");
    ASSERT_FALSE(afterNul);
    EXPECT_TRUE(afterNul.error().starts_with("Parse error at line ")) << afterNul.error();

    std::string deep = R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{"id":"p","a":)";
    // Builds 100000 arrays inside one another. The text is well formed, so only the depth limit
    // can refuse it; a reader that recursed once per level without a limit could run out of stack.
    deep += std::string(100000, '[') + std::string(100000, ']') + "}]}";
    const Result<Show> tooDeep = readShow(deep);
    ASSERT_FALSE(tooDeep);
    EXPECT_EQ(tooDeep.error(), "The JSON is nested deeper than 256 levels");
}

TEST(Show, TenThousandPresetsRoundTrip) {
    // Starts from copies of one record and then changes just id and name, which saves building
    // each record from its parts. Both keys exist already, so the member order stays the same.
    std::vector<Json> presets(10000, presetRecord(0));
    for (int n = 0; n < 10000; ++n) {
        presets[n]["id"] = "3f6c2a1e-0000-4000-8000-" + std::to_string(100000000000 + n);
        presets[n]["name"] = "Two-shot " + std::to_string(n);
    }
    const Result<Show> read = readShow(writeShow({50, ""}, presets));
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->presets().size(), presets.size());
    // Comparing the whole list covers content and order of all presets; the last name checks the
    // end of the list on its own, with n = 9999.
    EXPECT_EQ(read->presets(), Json(presets));
    EXPECT_EQ(read->presets().back()["name"], "Two-shot 9999");
}

}  // namespace
}  // namespace orvane::show
