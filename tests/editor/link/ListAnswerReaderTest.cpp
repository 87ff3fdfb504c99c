// The list answer read as it streams by must give exactly the rows the tree readers give
// for the same text (isListedSummary, then readSummaryRow), whatever odd entries it holds,
// and fail as the whole-document read fails.

#include "editor/link/ListAnswerReader.h"

#include "editor/link/DaemonRecords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvane::link {
namespace {

using Rows = std::vector<records::SummaryRow>;

// The rows as the whole document read gives them.
Rows treeRows(const std::string& text) {
    // Only texts that parse may be passed in, because Json::parse throws on malformed JSON. An
    // entry must pass both steps to become a row: isListedSummary decides whether it is listed at
    // all, and readSummaryRow may still fail on it, in which case it is dropped without an error.
    Rows rows;
    for (const Json& entry : Json::parse(text))
        if (isListedSummary(entry))
            if (auto row = records::readSummaryRow(entry)) rows.push_back(std::move(row).value());
    return rows;
}

// The crop values at the right and left differ (500 and 7) and x is negative, so a reader that
// mixes up these members or loses the sign gives a row unlike the tree's.
constexpr const char* kBox =
    R"({"id":1,"enabled":true,"source":3,"x":-1200,"y":300,"size":320,"cropTop":0,"cropRight":500,"cropBottom":0,"cropLeft":7})";

// No expected rows are written out here: the tree readers' result is the reference, so a mistake
// made by both readers would pass. A new odd input needs only another entry in the table.
TEST(ListAnswerReader, EveryEntryReadsAsTheTreeReadersReadIt) {
    struct Case {
        const char* name;
        std::string entries;  // inside the list's brackets
    };
    // A std::string, so that the raw literals in the table can be joined to it with +.
    const std::string box = kBox;
    // Some cases force the reader to take back what it has already gathered. In the repeated
    // members case the first entry must end with id "b", name "second" and the single box 3,
    // although two good boxes came before under the same member name.
    const std::vector<Case> cases = {
        {"as the daemon writes it",
         R"({"id":"p1","name":"Wide","createdAt":"2025-01-31T14:03:27.512Z","source":{"mode":"mock","productIdentifier":"Mock","apiVersion":null},"boxes":[)" +
             box + "," + box + "]}"},
        {"members in another order, unknown ones nested deep",
         R"({"boxes":[)" + box + R"(],"extra":{"a":[1,{"b":[[],{}]}],"c":null},"name":"N","tags":["x"],"id":"p2"})"},
        {"entries that cannot be listed are left out",
         R"({"name":"no id"},{"id":5,"name":"number id"},{"id":"p3"},{"id":"p4","name":null},{"id":{"x":1},"name":"n"},)"
         R"({"id":"p5","name":["n"]},{"id":"p6","name":"kept"})"},
        {"entries that are not objects", R"(1,"text",null,true,[],[{"id":"p7","name":"in an array"}],{"id":"p8","name":"after"})"},
        {"odd times and sources",
         R"({"id":"a","name":"n","createdAt":12},{"id":"b","name":"n","createdAt":{"t":1},"source":"plain"},)"
         R"({"id":"c","name":"n","source":null},{"id":"d","name":"n","source":[1,2.5,"caf\u00e9",{"k":false}]},)"
         R"({"id":"e","name":"n","source":{"nested":{"deep":[{"x":-1}]},"u":"\ud83d\ude00"}})"},
        {"boxes that are not a list", R"({"id":"a","name":"n","boxes":{"id":1}},{"id":"b","name":"n","boxes":7},{"id":"c","name":"n","boxes":null})"},
        {"more than four boxes, unreadable ones skipped",
         R"({"id":"a","name":"n","boxes":[)" + box + R"(,{"id":2,"x":"left"},3,null,[],{"id":3,"enabled":false},)" + box +
             "," + box + "," + box + "]}"},
        {"box forms: nested crop, fractions, missing and huge members",
         R"({"id":"a","name":"n","boxes":[{"id":0,"crop":{"top":10,"right":2.5,"bottom":-3.5,"left":0}},)"
         R"({"id":2,"x":1e12,"y":-1e12,"size":18446744073709551615,"source":0.5},{},{"id":3,"enabled":true,"crop":null}]})"},
        {"a box id that is not whole", R"({"id":"a","name":"n","boxes":[{"id":1.5},{"id":2}]})"},
        {"repeated members: the last one counts",
         R"({"id":"a","id":"b","name":"first","name":"second","boxes":[)" + box + "," + box + R"(],"boxes":[{"id":3}]},)"
         R"({"id":"c","id":4,"name":"n"},{"id":"d","name":3,"name":"n"},{"id":"e","name":"n","source":{"a":1},"source":2})"},
        {"long and escaped texts",
         R"({"id":"3f1c2a9e-5b7d-4e21-9c0a-100000000001","name":"Wide shot \"2\" \\ tab\tnew\nline \u00e9 a much longer name than fits","createdAt":"2025-01-31T14:03:27.512Z"})"},
        {"texts beyond ASCII as they stand", R"({"id":"ü-1","name":"Caméra → 2 😀","createdAt":"2025-01-31T14:03:27.512Z"})"},
        {"numbers at the edges of their kinds",
         R"({"id":"a","name":"n","boxes":[{"id":0,"x":-0,"y":0.0,"size":1E2,"source":18446744073709551615},)"
         R"({"id":1,"x":9223372036854775808,"y":-1.5e-3,"size":-9223372036854775807,"cropTop":1e-400}]})"},
        {"whole numbers beyond 64 bits", R"({"id":"a","name":"n","boxes":[{"id":0,"x":-9223372036854775808,"size":18446744073709551616}]})"},
        {"sources alike and unlike, one after another",
         R"({"id":"a","name":"n","source":{"m":1}},{"id":"b","name":"n","source":{"m":1}},{"id":"c","name":"n","source":{ "m" : 1 }},)"
         R"({"id":"d","name":"n"},{"id":"e","name":"n","source":{"m":1}})"},
        {"empty list", ""},
    };
    for (const Case& c : cases) {
        // The blanks around the brackets are valid JSON and must be skipped on both sides. The
        // empty case becomes a list with nothing in it, which gives no rows and is not a failure.
        const std::string text = " \n[" + c.entries + "]\t";
        // The answer has two levels: the outer one is empty when the text is not JSON, the inner
        // one holds an error when the JSON is not a list. Both are asserted before value() is
        // reached, and a failed assertion ends the test, so later cases do not run.
        const auto rows = readListAnswer(text);
        ASSERT_TRUE(rows.has_value()) << c.name;
        ASSERT_TRUE(rows->ok()) << c.name << ": " << rows->error();
        // Vector equality also checks the order and number of rows. A mismatch prints only the
        // case name, not the rows.
        EXPECT_TRUE(rows->value() == treeRows(text)) << c.name;
    }
}

TEST(ListAnswerReader, ATextThatIsNotAListFailsAsTheWholeReadFails) {
    // Besides broken syntax these hold bytes that are not valid UTF-8: a lone 0xff, a lead byte
    // without its follower and an encoded surrogate. The last three break number rules inside a
    // box; 1e400 is too large for a double, while the 1e-400 accepted above merely shrinks to
    // zero. The object followed by x must fail here too, so a reader may not settle on "not an
    // array" before it has reached the end of the text.
    const std::vector<const char*> notJson = {"", "[", "[{", R"([{"id":"a","name":"n"},])", "[1,,2]", "[] []",
                                              "{", R"({"id":"p1"} x)", "[\"\xff\"]",
                                              "[{\"id\":\"\xc3\",\"name\":\"n\"}]", "[{\"id\":\"\xed\xa0\x80\",\"name\":\"n\"}]",
                                              "[{\"id\":\"a\",\"name\":\"n\",\"boxes\":[{\"x\":01}]}]",
                                              "[{\"id\":\"a\",\"name\":\"n\",\"boxes\":[{\"x\":1.}]}]",
                                              "[{\"id\":\"a\",\"name\":\"n\",\"boxes\":[{\"x\":1e400}]}]"};
    for (const char* text : notJson) EXPECT_FALSE(readListAnswer(text).has_value()) << text;

    // These are whole JSON values of other kinds, so the outer level must hold a value and the
    // inner one the error.
    for (const char* text : {R"({"id":"p1","name":"n"})", "5", "\"list\"", "null", " true "}) {
        const auto rows = readListAnswer(text);
        ASSERT_TRUE(rows.has_value()) << text;
        ASSERT_FALSE(rows->ok()) << text;
        EXPECT_EQ(rows->error(), "Unexpected daemon answer: the preset list is not an array") << text;
    }
}

}  // namespace
}  // namespace orvane::link
