/*
 * Checks the short form that summarizePreset makes of a preset record. Listed fields are copied in
 * a fixed order, and the boxes are lifted out of superSource to the top level. Malformed input
 * gives a shorter summary and not an error.
 */
#include "core/records/PresetSummary.h"

#include <gtest/gtest.h>

namespace orvane::records {
namespace {

using Json = nlohmann::ordered_json;

TEST(PresetSummary, CopiesTheListedFieldsInOrderAndTheBoxes) {
    // The version, updatedAt, squareGrid and motion must be gone from the result, while the null
    // inside source is copied as it is.
    const Json preset = Json::parse(R"({"schemaVersion":1,"id":"p1","name":"Wide","createdAt":"2025-01-31T14:03:27.512Z",
        "updatedAt":"x","source":{"mode":"mock","productIdentifier":"Offline editor","apiVersion":null},
        "squareGrid":true,"superSource":{"id":0,"boxes":[{"id":0,"x":5}]},"motion":{"masterDurationMs":1}})");
    EXPECT_EQ(summarizePreset(preset).dump(),
              R"({"id":"p1","name":"Wide","createdAt":"2025-01-31T14:03:27.512Z",)"
              R"("source":{"mode":"mock","productIdentifier":"Offline editor","apiVersion":null},)"
              R"("boxes":[{"id":0,"x":5}]})");
}

TEST(PresetSummary, AlwaysHasBoxesEmptyWhenThePresetHasNone) {
    // With superSource 7 there is nothing to look into, yet the id is still copied. A preset that
    // is an array gives the empty boxes alone.
    struct Case {
        const char* name;
        const char* preset;
        const char* summary;
    } cases[] = {
        {"no superSource", R"({"id":"a","name":"A"})", R"({"id":"a","name":"A","boxes":[]})"},
        {"superSource not a record", R"({"id":"a","superSource":7})", R"({"id":"a","boxes":[]})"},
        {"boxes not a list", R"({"id":"a","superSource":{"boxes":{}}})", R"({"id":"a","boxes":[]})"},
        {"not a record", "[1]", R"({"boxes":[]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(summarizePreset(Json::parse(c.preset)).dump(), c.summary) << c.name;
}

}  // namespace
}  // namespace orvane::records
