/*
 * Checks how a preset summary becomes a flat row: texts as strings, the source as JSON text and up
 * to four boxes as plain numbers. readSummaryRow reads one entry and is forgiving about everything
 * tested here but the id. readSummaryRows goes through a list and drops the entries that have no
 * string id.
 */
#include "core/records/SummaryRow.h"

#include <gtest/gtest.h>

namespace orvane::records {
namespace {

using Json = nlohmann::ordered_json;

TEST(SummaryRow, KeepsTheTextsTheSourceAsTextAndTheBoxesAsInts) {
    const Json summary = Json::parse(R"({"id":"p1","name":"Wide","createdAt":"2025-01-31T14:03:27.512Z",
        "source":{"mode":"mock","apiVersion":null},
        "boxes":[{"id":2,"enabled":true,"source":3,"x":-800,"y":450,"size":500,"cropTop":10,"cropRight":0,
                  "cropBottom":0,"cropLeft":16000},
                 {"id":0,"enabled":false,"source":1,"x":0,"y":0,"size":400,"crop":{"top":1,"right":2,"bottom":3,"left":4}}]})");
    const auto row = readSummaryRow(summary);
    ASSERT_TRUE(row) << row.error();
    EXPECT_EQ(row->id, "p1");
    EXPECT_EQ(row->name, "Wide");
    EXPECT_EQ(row->createdAt, "2025-01-31T14:03:27.512Z");
    EXPECT_EQ(row->source, R"({"mode":"mock","apiVersion":null})");
    ASSERT_EQ(row->boxCount, 2);
    // The first box has flat crop members and the second a nested crop, and both end in the same
    // four fields. The boxes stay in the order given, id 2 before id 0, without the sorting a
    // stored layout gets.
    EXPECT_EQ(row->boxes[0], (geometry::SuperSourceBox{2, true, 3, -800, 450, 500, 10, 0, 0, 16000}));
    EXPECT_EQ(row->boxes[1], (geometry::SuperSourceBox{0, false, 1, 0, 0, 400, 1, 2, 3, 4}));
}

TEST(SummaryRow, ReadsWhatItCanOfAnUntidyEntry) {
    // A missing member does not spoil a box, so {} counts as one, but a mistyped member such as x
    // "left" drops the whole box. Of five empty boxes the first four fill the row.
    struct Case {
        const char* name;
        const char* summary;
        const char* rowName;
        int boxCount;
    } cases[] = {
        {"no name, no boxes", R"({"id":"a"})", "", 0},
        {"name not a string", R"({"id":"a","name":5,"boxes":[]})", "", 0},
        {"an unreadable box is left out", R"({"id":"a","name":"A","boxes":[{"x":"left"},{"id":1}]})", "A", 1},
        {"no more than four boxes", R"({"id":"a","boxes":[{},{},{},{},{}]})", "", 4},
        {"boxes not a list", R"({"id":"a","boxes":{}})", "", 0},
    };
    for (const Case& c : cases) {
        const auto row = readSummaryRow(Json::parse(c.summary));
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->name, c.rowName) << c.name;
        EXPECT_EQ(row->boxCount, c.boxCount) << c.name;
    }
}

TEST(SummaryRow, AListSkipsEntriesWithoutAStringId) {
    // The entry without an id, the one with the number 7 and the plain 5 are skipped; a and b keep
    // their order. Something that is not a list gives no rows at all.
    const Json list = Json::parse(R"([{"id":"a"},{"name":"no id"},{"id":7},5,{"id":"b"}])");
    const auto rows = readSummaryRows(list);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "a");
    EXPECT_EQ(rows[1].id, "b");
    EXPECT_TRUE(readSummaryRows(Json::object()).empty());
}

}  // namespace
}  // namespace orvane::records
