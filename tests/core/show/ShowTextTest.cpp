// The show's fast text paths against the JSON library's own reading and writing: the file
// comes out byte for byte as the library writes the document, and a show read to be loaded
// says and holds what readShow says and holds.

#include "core/base/JsonReaders.h"
#include "core/base/JsonWriters.h"
#include "core/show/Show.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::show {
namespace {

using Json = nlohmann::ordered_json;

// Presets that exercise the writer: numbers of every kind, escapes, text beyond ASCII,
// empty and nested lists and objects.
std::vector<Json> awkwardPresets() {
    return {
        Json::parse(R"({"id":"a","name":"Plain","superSource":{"boxes":[{"x":-800,"size":500.0}]}})"),
        Json::parse(R"({"id":"b","name":"Quote \" back\\slash \n tab\t bell\u0007 del\u007f é ✓ 😀 \/",
            "tiny":1e-7,"small":-2.5e-10,"half":0.5,"ratio":21.33,"negativeZero":-0.0,"huge":1e300,
            "whole":250.0,"wide":9007199254740993,"big":18446744073709551615,"negative":-42,
            "empty":[],"none":{},"deep":[[[{"a":[{}]}]]],"flags":[true,false,null]})"),
        Json::parse(R"({"name":"No id first","id":"c","motion":null})"),
    };
}

// The document as the library writes it: what the show file has always been.
std::string libraryText(const ShowSettings& settings, std::vector<Json> presets) {
    Json list = Json::array();
    for (Json& preset : presets) list.push_back(std::move(preset));
    wholeNumbersAsIntegers(list);
    Json document;
    document["schemaVersion"] = 1;
    document["settings"] = Json{{"frameRateHz", settings.frameRateHz}, {"atemHost", settings.atemHost}};
    document["presets"] = std::move(list);
    return jsonText(document, 2);
}

TEST(ShowText, TheWrittenFileIsTheLibrarysTextOfTheDocument) {
    const std::vector<Json> all = awkwardPresets();
    const std::vector<std::vector<Json>> lists{{}, {all[0]}, all};
    for (const auto& presets : lists) {
        const ShowSettings settings{25, "10.0.0.\"7\""};
        EXPECT_EQ(writeShow(settings, presets), libraryText(settings, presets)) << presets.size();
    }
}

TEST(ShowText, EveryExponentIsWrittenWithoutLeadingZeros) {
    const std::vector<Json> presets{Json{{"a", 1e-7}, {"b", 2e-8}}, Json{{"c", 3e-9}, {"d", 4e-10}}};
    const std::string text = writeShow({50, ""}, presets);
    EXPECT_EQ(text.find("e-0"), std::string::npos) << text;
    for (const char* shortest : {"1e-7", "2e-8", "3e-9", "4e-10"}) EXPECT_NE(text.find(shortest), std::string::npos) << shortest;
}

TEST(ShowText, AFailingSinkStopsTheWriting) {
    int pieces = 0;
    const bool written = writeShowText({50, ""}, {presetText(awkwardPresets()[0]), presetText(awkwardPresets()[1])},
                                       [&pieces](std::string_view) { return ++pieces < 3; });
    EXPECT_FALSE(written);
    EXPECT_EQ(pieces, 3);
}

TEST(ShowText, TheFullListIsWrittenAsTheLibraryWritesEachPreset) {
    const std::vector<Json> presets = awkwardPresets();
    const std::string compact = jsonText(Json{{"presets", presets}});
    // The same answer spaced out, with other members and escapes the library writes plainly.
    std::string spaced = Json{{"count", 3}, {"presets", presets}}.dump(3);
    spaced.replace(spaced.find("Plain"), 5, "Pl\\u0061in");
    for (const std::string& answer : {compact, spaced}) {
        const auto read = readFullListAsShowTexts(answer);
        ASSERT_TRUE(read) << answer;
        EXPECT_EQ(read->ids, (std::vector<std::string>{"a", "b", "c"}));
        ASSERT_EQ(read->texts.size(), presets.size());
        for (std::size_t i = 0; i < presets.size(); ++i) EXPECT_EQ(read->texts[i], presetText(presets[i])) << i;
    }
    const auto none = readFullListAsShowTexts(R"({"presets":[]})");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->texts.empty());
}

TEST(ShowText, AFullListAnswerOutsideThePlainFormIsLeftToTheLibrary) {
    for (const char* answer : {
             R"([{"id":"a","name":"Summary"}])",              // an older daemon's summaries
             R"({"presets":[{"id":"a"}]})",                    // no name
             R"({"presets":[{"id":7,"name":"n"}]})",           // an id that is not text
             R"({"presets":[{"id":"a","name":"n"},3]})",       // an element that is no record
             R"({"presets":[{"i\u0064":"a","name":"n"}]})",    // a member name with an escape
             R"({"presets":[{"id":"a","id":"b","name":"n"}]})",  // a repeated id
             R"({"presets":[{"id":"a","name":"n","crop":{"w":9,"w":false}}]})",  // a repeated name inside
             R"({"presets":[{"id":"a\n","name":"n"}]})",       // an id with an escape
             R"({"presets":[{"id":"a","name":"n"}]} x)",       // text after the answer
             R"({"presets":[{"id":"a","name":"n"},]})",        // a trailing comma
             R"({"presets":[{"id":"a","name":"n","x":1e999}]})",  // a number beyond range
             "{\"presets\":[{\"id\":\"a\",\"name\":\"\xC0\xAF\"}]}",  // an overlong UTF-8 form
             R"({"presets":[{"id":"a","name":"n"}],"presets":[]})",
             R"({})",
             ""}) {
        EXPECT_FALSE(readFullListAsShowTexts(answer)) << answer;
    }
}

// readShowToLoad against readShow: the same message, or the same settings and presets.
void expectSameReading(const std::string& text) {
    const Result<Show> show = readShow(text);
    const Result<ShowToLoad> load = readShowToLoad(text);
    ASSERT_EQ(load.ok(), show.ok()) << text;
    if (!show) {
        EXPECT_EQ(load.error(), show.error()) << text;
        return;
    }
    EXPECT_EQ(load->settings.dump(), show->settings().dump()) << text;
    const Result<Json> presets = parseJson(load->presets);
    ASSERT_TRUE(presets) << load->presets;
    EXPECT_EQ(*presets, show->presets()) << text;
    EXPECT_EQ(load->presetCount, show->presets().size()) << text;
    std::optional<std::size_t> firstArray;
    for (std::size_t i = 0; i < show->presets().size() && !firstArray; ++i)
        if (show->presets()[i].is_array()) firstArray = i;
    EXPECT_EQ(load->firstArrayPreset, firstArray) << text;
}

TEST(ShowText, AShowReadToLoadSaysAndHoldsWhatReadShowDoes) {
    const std::string written = writeShow({50, "192.168.1.100"}, awkwardPresets());
    const std::vector<std::string> texts{
        written,
        writeShow({60, ""}, {}),
        "\xEF\xBB\xBF" + written,  // a byte order mark
        written + std::string(1, '\0') + "{",
        written.substr(0, written.size() / 2),
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{"a":1},[2],{"b":[]}],"extra":{"x":1}})",
        R"({"presets":[{}],"settings":{"frameRateHz":50.0,"atemHost":"h","more":[1,2]},"schemaVersion":1})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{},null]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{},"x"]} trailing)",
        R"({"schemaVersion":1,"settings":{"frameRateHz":61},"presets":[3]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50,"atemHost":null},"presets":[]})",
        R"({"schemaVersion":"1","settings":{"frameRateHz":50},"presets":[]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":{}})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50}})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{"a":1}],"presets":[]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"pre\u0073ets":[{"a":1}],"presets":[]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"settings":{"frameRateHz":0},"presets":[]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{"n":1e400}]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{"n":-0,"m":01}]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{"s":"\ud800"}]})",
        R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[{"s":"\ud83d\ude00 \u0000"}]})",
        "{\"schemaVersion\":1,\"settings\":{\"frameRateHz\":50},\"presets\":[{\"s\":\"\xED\xA0\x80\"}]}",
        "{\"schemaVersion\":1,\"settings\":{\"frameRateHz\":50},\"presets\":[{\"s\":\"a\tb\"}]}",
        // Spaces of every kind between tokens, and inside strings beside escaped quotes and backslashes.
        "{\"schemaVersion\":1,\"settings\":{\"frameRateHz\":50},\"presets\":[ {\r\n\t\"s\" : \"a \\\" b \\\\\" ,"
        "\"t\": [ 1 , \" x  y \" , { } ] } ,\n{\"u\":\"\\\\\"}]}",
        std::string(R"({"schemaVersion":1,"settings":{"frameRateHz":50},"presets":[)") + std::string(300, '[') +
            std::string(300, ']') + "]}",
        "[]",
        "null",
        "",
    };
    for (const std::string& text : texts) expectSameReading(text);
}

}  // namespace
}  // namespace orvane::show
