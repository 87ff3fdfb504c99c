// The bulk replace's reader takes its body in whatever parts the network gives: wherever a
// part ends (inside a string, after a backslash, between a key and its list), it hands over
// the same elements and the same document as a reading of the whole text, whether an element
// is taken from its text or parsed.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/JsonReaders.h"
#include "daemon/api/StreamedElements.h"

namespace {

using orvane::Result;
using orvane::daemon::StreamedElements;
using Json = nlohmann::ordered_json;

struct Reading {
    std::vector<Json> taken;
    Result<Json> document = Json();
};

// The text read in parts cut at the given places. The elements at odd positions are taken
// from their text when it parses, so both ways of taking an element see every cut.
Reading readInParts(const std::string& text, const std::vector<std::size_t>& cuts, std::size_t maxDepth = 16) {
    Reading out;
    const auto take = [&out](std::size_t position, Json&& element) -> Result<void> {
        EXPECT_EQ(position, out.taken.size());
        if (element == "refuse") return orvane::Error{"refused at " + std::to_string(position)};
        out.taken.push_back(std::move(element));
        return {};
    };
    StreamedElements reader(
        "presets", take, maxDepth,
        [&take](std::size_t position, std::string_view element, std::size_t depthLeft) -> std::optional<Result<void>> {
            auto parsed = orvane::parseJson(element, depthLeft);
            if (position % 2 == 0 || !parsed) return std::nullopt;
            return take(position, std::move(parsed).value());
        });
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        reader.read(std::string_view(text).substr(from, cut - from));
        from = cut;
    }
    reader.read(std::string_view(text).substr(from));
    out.document = reader.finish();
    return out;
}

TEST(StreamedElements, GivesTheWholeTextsElementsAndDocumentWhereverThePartsEnd) {
    const std::string texts[] = {
        R"({"presets":[]})",
        R"( {"a":"x\"]}","presets" : [ {"n":"a,b]}[{"} , [1,[2]] ,"s\\",7,null ] , "z":{"presets":[1]}} )",
        R"({"pre\u0073ets":[{"k":"\u00e9\\\"\n"},{"deep":{"x":[[{}]]}}],"after":[true]})",
        "\xEF\xBB\xBF{\"presets\":[1,2]}",
        R"({"other":[1],"presets":[3]})",
        R"({"presets":5})",  // not a list: stays in the document
        R"([{"presets":[1]}])",  // not an object at the top
    };
    for (const std::string& text : texts) {
        const auto whole = orvane::parseJson(text, 16);
        ASSERT_TRUE(whole) << text;
        std::vector<Json> expected;
        Json document = whole.value();
        if (document.is_object() && document.contains("presets") && document["presets"].is_array()) {
            for (const Json& e : document["presets"]) expected.push_back(e);
            document["presets"] = Json::array();
        }
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const Reading r = readInParts(text, {cut});
            ASSERT_TRUE(r.document) << text << " cut at " << cut << ": " << r.document.error();
            EXPECT_EQ(r.document.value(), document) << text << " cut at " << cut;
            EXPECT_EQ(r.taken, expected) << text << " cut at " << cut;
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < text.size(); ++i) everyByte.push_back(i);
        const Reading bytes = readInParts(text, everyByte);
        ASSERT_TRUE(bytes.document) << text;
        EXPECT_EQ(bytes.taken, expected) << text;
    }
}

TEST(StreamedElements, StopsAtTheFirstFaultWhereverThePartsEnd) {
    struct Case {
        std::string text;
        std::size_t takenBefore;  // elements handed over before the fault
        std::string error;  // empty: any parse error
    };
    std::string deep = R"({"presets":[1,)";
    for (int i = 0; i < 15; ++i) deep += '[';
    for (int i = 0; i < 15; ++i) deep += ']';
    deep += "]}";
    const Case cases[] = {
        {R"({"presets":[1,"refuse",2]})", 1, "refused at 1"},
        {deep, 1, orvane::jsonTooDeepMessage(16)},
        {R"({"presets":[1,]})", 1, ""},
        {R"({"presets":[,1]})", 0, ""},
        {R"({"presets":[1 2]})", 0, ""},
        {R"({"presets":[1}})", 0, ""},
        {R"({"presets":[1,{"a":)", 1, ""},
        {R"({"presets":[1,2)", 1, ""},
        {R"({"presets":[1]} x)", 1, ""},
        {R"({"x":tru,"presets":[1]})", 0, ""},
        {std::string(R"({"presets":[1,2)") + '\0' + "]}", 1, ""},
    };
    for (const Case& c : cases) {
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            const Reading r = readInParts(c.text, {cut});
            ASSERT_FALSE(r.document) << c.text << " cut at " << cut;
            EXPECT_EQ(r.taken.size(), c.takenBefore) << c.text << " cut at " << cut;
            if (c.error.empty()) {
                EXPECT_NE(r.document.error(), orvane::jsonTooDeepMessage(16)) << c.text << " cut at " << cut;
            } else {
                EXPECT_EQ(r.document.error(), c.error) << c.text << " cut at " << cut;
            }
        }
    }
}

}  // namespace
