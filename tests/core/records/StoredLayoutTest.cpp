#include "core/records/StoredLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane::records {
namespace {

using Json = nlohmann::ordered_json;

Json box(int id, int source) {
    return Json{{"id", id},   {"enabled", true}, {"source", source}, {"x", 0},          {"y", 0},
                {"size", 400}, {"cropTop", 0},   {"cropRight", 0},   {"cropBottom", 0}, {"cropLeft", 0}};
}

Json without(Json record, const char* member) {
    record.erase(member);
    return record;
}

Json with(Json record, const char* member, Json value) {
    record[member] = std::move(value);
    return record;
}

// Boxes are sorted by id, a box without a usable id counting as 0 and equal ids keeping
// their stored order; box i is the i-th after sorting. Told apart here by their sources.
TEST(StoredLayout, BoxesAreSortedByIdAndTheIthAfterSortingIsBoxI) {
    struct Case {
        const char* name;
        Json boxes;
        std::vector<int> sources;  // of boxes 0 to 3 after reading
    } cases[] = {
        {"ids 3, 1, 0, 2", {box(3, 13), box(1, 11), box(0, 10), box(2, 12)}, {10, 11, 12, 13}},
        {"no ids at all", {without(box(0, 1), "id"), without(box(0, 2), "id"), without(box(0, 3), "id"),
                           without(box(0, 4), "id")}, {1, 2, 3, 4}},
        {"repeated ids keep their order", {box(1, 1), box(0, 2), box(1, 3), box(0, 4)}, {2, 4, 1, 3}},
        {"ids outside 0 to 3", {box(7, 1), box(-2, 2), box(40, 3), box(5, 4)}, {2, 4, 1, 3}},
        {"a box without id counts as 0", {box(2, 1), without(box(0, 2), "id"), box(1, 3), box(0, 4)}, {2, 4, 3, 1}},
        {"an id that is not a whole number counts as 0", {box(2, 1), with(box(0, 2), "id", "3"), box(1, 3),
                                                          with(box(0, 4), "id", 2.5)}, {2, 4, 3, 1}},
    };
    for (const Case& c : cases) {
        const Result<StoredLayout> layout = readStoredLayout(Json{{"id", 0}, {"boxes", c.boxes}});
        ASSERT_TRUE(layout) << c.name << ": " << layout.error();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(layout.value()[i].id, i) << c.name;
            EXPECT_EQ(layout.value()[i].source, c.sources[static_cast<std::size_t>(i)]) << c.name << ", box " << i;
        }
    }
}

// A stored member of the wrong type is read as absent: the default box's value.
TEST(StoredLayout, AStoredMemberOfTheWrongTypeTakesItsDefault) {
    const Json boxes{Json("not a box"), with(box(1, 5), "x", "100"), with(box(2, 5), "enabled", 1),
                     with(box(3, 5), "crop", "none")};
    const Result<StoredLayout> layout = readStoredLayout(Json{{"boxes", boxes}});
    ASSERT_TRUE(layout) << layout.error();
    const geometry::SuperSourceBox defaults;
    EXPECT_EQ(layout.value()[0].size, defaults.size) << "a box that is not a record is the default box";
    EXPECT_EQ(layout.value()[1].x, defaults.x);
    EXPECT_EQ(layout.value()[1].source, 5);
    EXPECT_EQ(layout.value()[2].enabled, defaults.enabled);
    EXPECT_EQ(layout.value()[3].cropLeft, 0) << "flat crop members read when crop is not a record";
    // A missing member too.
    EXPECT_EQ(readStoredLayout(Json{{"boxes", {box(0, 1), box(1, 1), without(box(2, 1), "size"), box(3, 1)}}})
                  .value()[2].size,
              defaults.size);
}

TEST(StoredLayout, RefusesWhatIsNotFourBoxesAndARequestWithAMemberMissingOrMistyped) {
    struct Case {
        const char* name;
        Json superSource;
        bool strict;
        const char* message;
    } cases[] = {
        {"not a record", Json::array(), false, "superSource must be an object"},
        {"no boxes", Json{{"id", 0}}, false, "superSource.boxes must be an array"},
        {"five boxes", Json{{"boxes", {box(0, 1), box(1, 1), box(2, 1), box(3, 1), box(3, 1)}}}, false,
         "superSource.boxes must hold four boxes, ids 0 to 3"},
        {"a request with a member missing", Json{{"boxes", {box(0, 1), box(1, 1), without(box(2, 1), "size"), box(3, 1)}}},
         true, "superSource.boxes[2].size is missing"},
        {"a request with a member of the wrong type", Json{{"boxes", {box(0, 1), with(box(1, 1), "x", "1"), box(2, 1), box(3, 1)}}},
         true, "superSource.boxes[1].x must be a number"},
    };
    for (const Case& c : cases) {
        const Result<StoredLayout> layout = readStoredLayout(c.superSource, c.strict);
        ASSERT_FALSE(layout) << c.name;
        EXPECT_EQ(layout.error(), c.message) << c.name;
    }
}

}  // namespace
}  // namespace orvane::records
