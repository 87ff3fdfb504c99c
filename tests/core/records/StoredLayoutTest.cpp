#include "core/records/StoredLayout.h"

#include <gtest/gtest.h>

namespace orvane::records {
namespace {

using Json = nlohmann::ordered_json;

Json box(int id, int source) {
    return Json{{"id", id},   {"enabled", true}, {"source", source}, {"x", 0},          {"y", 0},
                {"size", 400}, {"cropTop", 0},   {"cropRight", 0},   {"cropBottom", 0}, {"cropLeft", 0}};
}

TEST(StoredLayout, BoxesTakeThePlaceTheirIdsName) {
    const Json ss{{"id", 0}, {"boxes", {box(2, 12), box(0, 10), box(3, 13), box(1, 11)}}};
    const Result<StoredLayout> layout = readStoredLayout(ss);
    ASSERT_TRUE(layout) << layout.error();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.value()[i].id, i);
        EXPECT_EQ(layout.value()[i].source, 10 + i);
    }
}

TEST(StoredLayout, RefusesWhatIsNotFourBoxesWithIdsZeroToThree) {
    Json missingSize = box(2, 1);
    missingSize.erase("size");
    struct Case {
        const char* name;
        Json superSource;
        bool requireAll;
        const char* message;
    } cases[] = {
        {"not a record", Json::array(), false, "superSource must be an object"},
        {"no boxes", Json{{"id", 0}}, false, "superSource.boxes must be an array"},
        {"five boxes", Json{{"boxes", {box(0, 1), box(1, 1), box(2, 1), box(3, 1), box(3, 1)}}}, false,
         "superSource.boxes must hold four boxes, ids 0 to 3"},
        {"repeated id", Json{{"boxes", {box(0, 1), box(3, 1), box(2, 1), box(3, 1)}}}, false,
         "superSource.boxes[3].id repeats box 3"},
        {"negative id", Json{{"boxes", {box(-1, 1), box(1, 1), box(2, 1), box(3, 1)}}}, false,
         "superSource.boxes[0].id must be from 0 to 3"},
        {"a member missing where all are required", Json{{"boxes", {box(0, 1), box(1, 1), missingSize, box(3, 1)}}},
         true, "superSource.boxes[2].size is missing"},
    };
    for (const Case& c : cases) {
        const Result<StoredLayout> layout = readStoredLayout(c.superSource, c.requireAll);
        ASSERT_FALSE(layout) << c.name;
        EXPECT_EQ(layout.error(), c.message) << c.name;
    }
    // Without requireAll a missing member takes the default box's value.
    const Json defaulted{{"boxes", {box(0, 1), box(1, 1), missingSize, box(3, 1)}}};
    ASSERT_TRUE(readStoredLayout(defaulted));
    EXPECT_EQ(readStoredLayout(defaulted).value()[2].size, 400);
}

}  // namespace
}  // namespace orvane::records
