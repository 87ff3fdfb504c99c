/*
 * Checks where setInOrder puts a member in a preset record whose keys keep their stored order. A
 * new member takes its place among the known ones, while one already present only has its value
 * replaced. The resulting order is compared as a list of keys or as dumped text.
 */
#include "core/records/PresetFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::records {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> keysOf(const Json& record) {
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST(SetInOrder, ANewMemberTakesItsPlaceAmongTheKnownOnes) {
    struct Case {
        const char* name;
        const char* record;
        const char* key;
        // Motion belongs after superSource, the last known member in its row, so it lands ahead of
        // notes and extra. In the first row the new key goes directly before superSource and so
        // follows gridSubdivisions.
        std::vector<std::string> keys;
    } cases[] = {
        {"before the next known member, after an unknown one in between",
         R"({"source":{},"gridSubdivisions":6,"superSource":{}})", "widescreenGridSubdivisions",
         {"source", "gridSubdivisions", "widescreenGridSubdivisions", "superSource"}},
        {"after the last known member when none follows: unknown members stay last",
         R"({"name":"A","superSource":{},"notes":"n","extra":1})", "motion",
         {"name", "superSource", "motion", "notes", "extra"}},
        {"between two known members", R"({"schemaVersion":1,"name":"A","superSource":{}})", "id",
         {"schemaVersion", "id", "name", "superSource"}},
        {"first when the record has no known member", R"({"notes":"n"})", "id", {"id", "notes"}},
        {"into an empty record", "{}", "name", {"name"}},
    };
    for (const Case& c : cases) {
        Json record = Json::parse(c.record);
        setInOrder(record, c.key, "new");
        EXPECT_EQ(keysOf(record), c.keys) << c.name;
        EXPECT_EQ(record[c.key], "new") << c.name;
    }
}

TEST(SetInOrder, AMemberAlreadyThereChangesInPlace) {
    // The members stand out of the known order here, with motion before name and name before id,
    // so any re-sorting would show in the dumped text.
    Json record = Json::parse(R"({"notes":1,"motion":{},"name":"Old","id":"p"})");
    setInOrder(record, "name", "New");
    EXPECT_EQ(record.dump(), R"({"notes":1,"motion":{},"name":"New","id":"p"})");
}

}  // namespace
}  // namespace orvane::records
