// A preset record taken from its text without being parsed must give the library the very
// bytes the parsed record gives: the stored text, the summary and the layout. Whatever the
// one pass is not sure of, it leaves to the parser.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InMemoryDaemon.h"
#include "core/base/JsonReaders.h"
#include "core/records/PresetFields.h"
#include "core/records/PresetSummary.h"
#include "daemon/store/RecordText.h"

namespace orvane::daemon::testing {
namespace {

// Elements of a replacement may nest this deep: the request's limit, less its object and list.
constexpr std::size_t kElementDepth = 62;

// The whole body of an answer, written at once or piece by piece.
std::string bodyOf(HttpResponse& answer) {
    // The body may already hold a first part before any piece is drawn, so the pieces go into a
    // copy of it. Each call of pieces is handed the text so far and tells by its result whether to
    // call again. An answer with no pieces function is returned as it stands.
    std::string body = answer.body;
    while (answer.pieces && answer.pieces(body)) {
    }
    return body;
}

// Empty arrays inside one another with nothing at the centre: nested(2) is "[[]]". The argument is
// thus the exact number of levels the text adds to whatever encloses it.
std::string nested(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// A record with its members spaced out as a person or another program might write them.
const std::string kSpacedPreset = R"( {
  "schemaVersion": 1, "id": "p-1", "name": "Wide \"two\"\n", "createdAt": "2025-01-31T14:03:27.512Z",
  "source": {"mode": "mock", "productIdentifier": null, "apiVersion": "v1"},
  "superSource": {"id": 0, "boxes": [
    {"id": 3, "enabled": true, "source": 4, "x": -800, "y": 450, "size": 500, "cropTop": 0, "cropRight": 1000},
    {"id": 1, "enabled": false, "source": 2, "x": 12, "y": -3, "size": 250.5},
    {"id": 2, "enabled": true, "source": 3, "x": 0, "y": 0, "size": 1000},
    {"id": 0, "enabled": true, "source": 1, "x": 1600, "y": 900, "size": 70}]},
  "motion": {"masterDurationMs": 1000, "boxes": [{"cutPoint": 0.5, "cropAspect": {"width": 21.33, "height": 9}}]}
} )";

// Each row goes through readRecordText, and whether it is taken must match the table. A taken row
// is then parsed as well, and the parser's result is the yardstick for text, id, summary and
// layout, so no expected output is written out by hand.
TEST(RecordText, TakesOnlyWhatItCopiesAsTheParsedRecordIsWritten) {
    // A false in taken does not mean the text is invalid: 1e5 is good JSON that is merely written
    // back differently, while the trailing comma is an error. Both are refused by returning no
    // value.
    struct Row {
        const char* what;
        std::string text;
        bool taken;
    };
    // Copying is right only where writing the parsed value gives the same characters: 1.0 comes
    // back as 1.0, but 1.50 would come back as 1.5. Whitespace between members is the exception,
    // since it can be dropped while copying. For depth, the record's own object counts as one
    // level: 60 arrays inside it make 61 and are taken, 61 arrays make 62, which equals
    // kElementDepth, and are left to the parser.
    const std::vector<Row> rows = {
        {"a full preset, spaced", kSpacedPreset, true},
        {"boxes as the program writes them, out of order and out of range",
         R"({"id":"w","superSource":{"id":0,"boxes":[)"
         R"({"id":2,"enabled":true,"source":9999,"x":-99999,"y":450,"size":500,"cropTop":0,"cropRight":1000,"cropBottom":0,"cropLeft":16000},)"
         R"({"id":0,"enabled":false,"source":1,"x":0,"y":0,"size":400,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},)"
         R"({"id":3,"enabled":true,"source":4,"x":1,"y":2,"size":3,"cropTop":4,"cropRight":5,"cropBottom":6,"cropLeft":7},)"
         R"({"id":1,"enabled":true,"source":2,"x":1600,"y":-900,"size":70,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0}]}})",
         true},
        {"numbers as written back", R"({"id":"n","a":1.0,"b":-0.0,"c":0.1,"d":1e-7,"e":1e+21,"f":-12,"g":0})", true},
        {"the largest whole numbers", R"({"id":"n","a":18446744073709551615,"b":-9223372036854775808})", true},
        {"short escapes", R"({"id":"s","name":"tab\t quote\" slash\\ \b\f\r"})", true},
        {"text beyond ASCII", "{\"id\":\"\xC3\xA9t\xC3\xA9\",\"name\":\"\xE2\x82\xAC \xF0\x9F\x98\x80 \x7F\"}", true},
        {"no superSource", R"({"id":"x","name":"Bare"})", true},
        {"superSource not an object", R"({"id":"x","superSource":7})", true},
        {"boxes not an array", R"({"id":"x","superSource":{"boxes":{"0":1}}})", true},
        {"three boxes", R"({"id":"x","superSource":{"boxes":[{"id":0},{"id":1},{"id":2}]}})", true},
        {"boxes of the wrong types", R"({"id":"x","superSource":{"boxes":[1,"a",null,{"x":"far"}]}})", true},
        {"summary members null or out of order", R"({"source":[],"name":null,"id":"x","createdAt":{}})", true},
        {"nested just inside the pass's depth", R"({"id":"x","deep":)" + nested(kElementDepth - 2) + "}", true},
        {"an empty object member", R"({"id":"x","motion":{},"list":[]})", true},

        {"a whole number as a fraction", R"({"id":"n","a":1.50})", false},
        {"an exponent where the writer writes digits", R"({"id":"n","a":1e5})", false},
        {"a capital exponent", R"({"id":"n","a":1E-7})", false},
        {"minus zero", R"({"id":"n","a":-0})", false},
        {"more digits than a double holds", R"({"id":"n","a":0.30000000000000004441})", false},
        {"beyond the largest whole number", R"({"id":"n","a":18446744073709551616})", false},
        {"an escaped slash", R"({"id":"s","name":"a\/b"})", false},
        {"a unicode escape", R"({"id":"s","name":"\u00e9"})", false},
        {"a control escape", R"({"id":"s","name":"\u0001"})", false},
        {"no id", R"({"name":"x"})", false},
        {"an empty id", R"({"id":""})", false},
        {"a number id", R"({"id":42})", false},
        {"an escaped id", R"({"id":"a\"b"})", false},
        {"a repeated member", R"({"id":"a","name":"x","name":"y"})", false},
        {"a repeated id", R"({"id":"a","id":"b"})", false},
        {"a repeated nested member", R"({"id":"a","superSource":{"boxes":[],"boxes":[1,2,3,4]}})", false},
        {"an escaped member name", R"({"id":"a","n\u0061me":"x"})", false},
        {"nested to the parser's limit", R"({"id":"x","deep":)" + nested(kElementDepth - 1) + "}", false},
        {"nested beyond it", R"({"id":"x","deep":)" + nested(kElementDepth + 5) + "}", false},
        {"not an object", R"(["id","x"])", false},
        {"an empty object", "{}", false},
        {"something after the object", R"({"id":"x"} 1)", false},
        {"not JSON", R"({"id":"x",})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto taken = readRecordText(row.text, kElementDepth);
        ASSERT_EQ(taken.has_value(), row.taken);
        // A refused row ends here, because some of these texts do not parse at all and there would
        // be nothing to compare with.
        if (!taken) continue;
        // The same depth limit is given to both readers, so a record that is taken must also be
        // one the parser accepts.
        const auto parsed = parseJson(row.text, kElementDepth);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(taken->text, compactText(*parsed));
        EXPECT_EQ(taken->entry.id, parsed->at("id").get<std::string>());
        EXPECT_EQ(taken->entry.summaryText, compactText(records::summarizePreset(*parsed)));
        EXPECT_EQ(taken->entry.boxes, layoutOf(*parsed));
        // A record read on its own carries no separate text in its entry; the text is handed back
        // beside it. The loading test below shows when loadedText is filled.
        EXPECT_FALSE(taken->entry.loadedText);
    }
    // The spaced preset's layout reads as four boxes, sorted by id.
    const auto spaced = readRecordText(kSpacedPreset, kElementDepth);
    ASSERT_TRUE(spaced && spaced->entry.boxes);
    // In the text the box with id 3 comes first and id 0 last, so index 0 holding x 1600 and index
    // 3 holding x -800 proves the order comes from the ids and not from the text.
    EXPECT_EQ((*spaced->entry.boxes)[0].x, 1600);
    EXPECT_EQ((*spaced->entry.boxes)[3].x, -800);
}

// Through the request: records taken from their text and records parsed, side by side in one
// body, share one set of ids; what is stored and answered is what the parsed records give.
TEST(RecordText, AReplacementStoresAndAnswersWhatTheParsedRecordsGive) {
    InMemoryDaemon d;
    // The mix is deliberate: the escape in the second record and the missing id in the fourth send
    // them to the parser, the others can be taken from their text. Ids then clash in both
    // directions, a taken record repeating a taken one and a taken record repeating a parsed one.
    const std::vector<std::string> given = {
        kSpacedPreset,
        R"({"id":"p-2","name":"Escaped \u00e9","superSource":{"boxes":[]}})",
        R"({"id":"p-1","name":"Same id as the first"})",
        R"({"name":"No id","n":1e5})",
        R"({"id":"p-2","name":"Same id as a parsed one"})",
        R"({"id":"p-3","superSource":{"id":0,"boxes":[{"id":0},{"id":1},{"id":2},{"id":3}]}})",
    };
    std::string body = R"({"presets":[)";
    // The body ends in '[' only before the first record, as each record ends in a brace or a
    // space, so the comma is left out just once.
    for (const std::string& text : given) body += (body.back() == '[' ? "" : ",") + text;
    body += "]}";
    HttpResponse answer = d.call("PUT", "/api/v1/presets", body);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const std::string answered = bodyOf(answer);

    // The first record to use an id keeps it, and a later duplicate gets a generated one, as does
    // a record with none. Records 3, 4 and 5 therefore take the numbers 1, 2 and 3 in body order,
    // while p-3 keeps its own id.
    const std::vector<std::string> ids = {"p-1", "p-2", "00000000-0000-4000-8000-000000000001",
                                          "00000000-0000-4000-8000-000000000002",
                                          "00000000-0000-4000-8000-000000000003", "p-3"};
    // The loop indexes storage by position in the request, so the count has to match first.
    ASSERT_EQ(d.storage.presets.size(), given.size());
    std::string summaries = "[";
    for (std::size_t i = 0; i < given.size(); ++i) {
        SCOPED_TRACE(given[i]);
        auto record = parseJson(given[i]).value();
        // The expected record is the parsed one with its final id put in. The stored text is
        // compared byte by byte, so the place of the id among the members matters as well as its
        // value.
        records::setInOrder(record, "id", ids[i]);
        EXPECT_EQ(d.storage.presets[i].id, ids[i]);
        EXPECT_EQ(d.storage.presets[i].text, compactText(record));
        const LibraryEntry* entry = d.library.find(ids[i]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->boxes, layoutOf(record));
        summaries += (i > 0 ? "," : "") + compactText(records::summarizePreset(record));
    }
    // The answer is one JSON array of summaries in request order, with no spaces between them. The
    // list request below must give the same bytes, so replacing and listing cannot drift apart.
    EXPECT_EQ(answered, summaries + "]");
    HttpResponse list = d.call("GET", "/api/v1/presets");
    EXPECT_EQ(bodyOf(list), answered);
}

// Loading reads the rows the same way: the library holds what the parsed rows give, the key a
// row is stored under being its id.
TEST(RecordText, ALoadedLibraryHoldsWhatTheParsedRowsGive) {
    MemoryPresetStorage storage;
    // Each row is a key and its text. The row that cannot be loaded has to stay last, because the
    // loop below leaves out the final row.
    storage.presets = {
        {"c1", R"({"id":"c1","name":"Compact","superSource":{"boxes":[{"id":0},{"id":1},{"id":2},{"id":3}]}})"},
        {"s1", R"({ "id": "s1", "name": "Spaced", "n": 1.5 })"},
        {"o1", R"({"id":"other","name":"Another id inside"})"},
        {"n1", R"({"name":"No id inside"})"},
        {"e1", R"({"id":"e1","n":1e5})"},
        {"x1", "[1]"},
    };
    PresetLibrary library(storage);
    ASSERT_TRUE(library.load());
    // "[1]" is valid JSON but no object, so its row is set aside by key. Loading still succeeds
    // and keeps the other five of the six rows.
    EXPECT_EQ(library.setAsideIds(), std::vector<std::string>{"x1"});
    ASSERT_EQ(library.size(), 5u);
    for (const StoredPreset& row : std::vector<StoredPreset>(storage.presets.begin(), storage.presets.end() - 1)) {
        SCOPED_TRACE(row.text);
        auto record = parseJson(row.text).value();
        // The key wins over the text: the row o1 says "other" inside and must be found as o1, and
        // n1 gains the id it lacks.
        record["id"] = row.id;
        const std::string compact = compactText(record);
        const LibraryEntry* entry = library.find(row.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->summaryText, compactText(records::summarizePreset(record)));
        EXPECT_EQ(entry->boxes, layoutOf(record));
        // loadedText is held only where the row's own text is not already the compact form. For c1
        // the two are equal and it stays empty; s1 has spaces, o1 and n1 change their id, and e1
        // has a number written another way, so these four carry the compact text.
        EXPECT_EQ(entry->loadedText, compact == row.text ? std::nullopt : std::optional<std::string>(compact));
        // Callers get the compact text by the same call whether or not the entry holds it.
        EXPECT_EQ(library.text(*entry).value(), compact);
    }
}

}  // namespace
}  // namespace orvane::daemon::testing
