/*
 * Checks how the offline store keeps the preset list as one JSON text under a single key. Each
 * test builds a StoreFixture, whose fake key-value store, clock and id source let it plant a raw
 * entry, set the time or make writes fail, then calls the store and compares the stored text or
 * the records read back. Entries are planted after the store is built, so the tests rely on the
 * store reading its entry when it is asked and not at construction.
 */
#include "editor/link/OfflinePresetStore.h"

#include "tests/editor/link/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::link {
namespace {

using testing::parsed;
using testing::StoreFixture;
using testing::superSourceBlock;

TEST(OfflinePresetStore, CreateWritesTheRecordInFieldOrderAtTheFront) {
    StoreFixture f;
    // This earlier preset uses up the first id of the fake source, which is why the next one is
    // expected to end in 0002. Its optional fields stay empty for the checks at the end.
    f.store.create({QStringLiteral("First"), superSourceBlock(), {}, {}, {}, {}});
    // Set between the two creates, so only the second record carries this time.
    f.clock.iso = QStringLiteral("2026-02-03T04:05:06.789Z");
    const Json created = f.store
                             .create({QStringLiteral("  \tSecond \n"), parsed(R"({"id":0,"boxes":[]})"),
                                      parsed(R"({"masterDurationMs":900})"), 12, 8, true})
                             .value();

    // The name has lost its surrounding blanks, tab and line break, and both times come from the
    // same clock value. The content's 12, 8 and true land in the widescreen subdivisions, square
    // subdivisions and square grid, in that order.
    const char* expected =
        R"({"schemaVersion":1,"id":"00000000-0000-4000-8000-000000000002","name":"Second",)"
        R"("createdAt":"2026-02-03T04:05:06.789Z","updatedAt":"2026-02-03T04:05:06.789Z",)"
        R"("source":{"mode":"mock","productIdentifier":"Offline editor","apiVersion":null},)"
        R"("widescreenGridSubdivisions":12,"squareGridSubdivisions":8,"squareGrid":true,)"
        R"("superSource":{"id":0,"boxes":[]},"motion":{"masterDurationMs":900}})";
    // Compared as text, so a change in member order fails as well as a change in a value.
    EXPECT_EQ(compactJson(created), expected);
    // Compact text, newest first, the earlier preset untouched behind it.
    ASSERT_TRUE(f.entry().startsWith(QStringLiteral("[") + QString::fromUtf8(expected) + QStringLiteral(",{")));
    EXPECT_EQ(f.store.presets()[1]["name"], "First");
    // An optional field that was not given leaves no member at all, not a null.
    EXPECT_FALSE(f.store.presets()[1].contains("motion"));
    EXPECT_FALSE(f.store.presets()[1].contains("squareGrid"));
}

TEST(OfflinePresetStore, UpdateRewritesInPlaceAndKeepsWhatItDoesNotName) {
    StoreFixture f;
    f.setEntry(QString::fromUtf8(
        R"([{"id":"a","name":"A"},)"
        R"({"schemaVersion":1,"id":"b","name":"Old","createdAt":"c0","updatedAt":"u0","source":{"mode":"x"},)"
        R"("gridSubdivisions":6,"superSource":{"id":0,"boxes":[]},"motion":{"keep":true},"custom":[1]},)"
        R"({"id":"c","name":"C"}])"));
    f.clock.iso = QStringLiteral("2026-05-05T05:05:05.555Z");

    // Motion and the square subdivisions are left empty, while false for the square grid counts as
    // given. The 7 shifts the boxes to x 7 to 10, so the new block can be told from a default one.
    const auto updated = f.store.update(QStringLiteral("b"), {QStringLiteral(" New "), superSourceBlock(7), {}, 10, {}, false});
    ASSERT_TRUE(updated.ok()) << updated.error();
    const Json list = f.store.presets();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], *updated);
    // The given grid fields take their place before superSource; everything else stays.
    std::vector<std::string> keys;
    for (auto it = list[1].begin(); it != list[1].end(); ++it) keys.push_back(it.key());
    // The older gridSubdivisions stays beside the new widescreen field, and squareGridSubdivisions
    // is absent because it was neither stored nor given.
    EXPECT_EQ(keys, (std::vector<std::string>{"schemaVersion", "id", "name", "createdAt", "updatedAt", "source",
                                              "gridSubdivisions", "widescreenGridSubdivisions", "squareGrid",
                                              "superSource", "motion", "custom"}));
    EXPECT_EQ(list[1]["name"], "New");
    EXPECT_EQ(list[1]["createdAt"], "c0");
    EXPECT_EQ(list[1]["updatedAt"], "2026-05-05T05:05:05.555Z");
    EXPECT_EQ(list[1]["motion"], parsed(R"({"keep":true})"));
    EXPECT_EQ(list[1]["superSource"], superSourceBlock(7));
    EXPECT_EQ(list[1]["custom"], parsed("[1]"));

    // A given motion replaces the stored one whole; the two are not merged, so "keep" is gone.
    ASSERT_TRUE(f.store.update(QStringLiteral("b"), {QStringLiteral("N"), superSourceBlock(), parsed(R"({"new":1})"), {}, {}, {}}));
    EXPECT_EQ(f.store.presets()[1]["motion"], parsed(R"({"new":1})"));

    // The count is taken before the failing call to show that an unknown id ends the update
    // without any write.
    const int writes = f.keyValues.writes;
    const auto missing = f.store.update(QStringLiteral("zz"), {QStringLiteral("N"), superSourceBlock(), {}, {}, {}, {}});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "Preset not found");
    EXPECT_EQ(f.keyValues.writes, writes);
}

TEST(OfflinePresetStore, UnreadableEntriesReadAsEmptyAndAreReplacedByTheNextWrite) {
    // The last two are valid JSON but not lists, so parsing alone is not enough to accept an
    // entry.
    const std::vector<std::pair<const char*, std::optional<QString>>> cases = {
        {"missing", std::nullopt},
        {"not JSON", QStringLiteral("[{\"id\":")},
        {"an object", QStringLiteral(R"({"id":"p","name":"P"})")},
        {"a text", QStringLiteral(R"("[]")")},
    };
    for (const auto& [name, entry] : cases) {
        StoreFixture f;
        if (entry) f.setEntry(*entry);
        EXPECT_EQ(f.store.presets(), Json::array()) << name;
        EXPECT_EQ(f.store.summaries(), Json::array()) << name;
        // The id p does occur in the object case, so a lookup that took a bare object for a record
        // would show here.
        EXPECT_FALSE(f.store.preset(QStringLiteral("p")).ok()) << name;
        f.store.create({QStringLiteral("Only"), superSourceBlock(), {}, {}, {}, {}});
        const auto written = parseJson(f.entry().toStdString());
        ASSERT_TRUE(written && written->is_array()) << name;
        EXPECT_EQ(written->size(), 1u) << name;
    }
}

TEST(OfflinePresetStore, LookupRemovalAndReplacement) {
    StoreFixture f;
    // Holds the id x twice and a bare number, to pin down what duplicates and entries that are not
    // records do.
    f.setEntry(QStringLiteral(R"([{"id":"x","name":"1"},7,{"id":"y","name":"2"},{"id":"x","name":"3"}])"));
    // With duplicate ids the lookup gives the first match, "1" and not "3".
    EXPECT_EQ(f.store.preset(QStringLiteral("x"))->at("name"), "1");
    // Summaries skip what is not a record; the stored list keeps it.
    EXPECT_EQ(f.store.summaries(), parsed(R"([{"id":"x","name":"1","boxes":[]},{"id":"y","name":"2","boxes":[]},)"
                                          R"({"id":"x","name":"3","boxes":[]}])"));

    // Removal takes every entry with the id, unlike the lookup, and must pass over the 7 without
    // dropping it.
    f.store.remove(QStringLiteral("x"));
    EXPECT_EQ(f.store.presets(), parsed(R"([7,{"id":"y","name":"2"}])"));
    f.store.remove(QStringLiteral("none"));
    EXPECT_EQ(f.store.presets(), parsed(R"([7,{"id":"y","name":"2"}])"));

    // The list is stored just as it is given: the unknown member stays and no missing field, such
    // as updatedAt, is filled in.
    const Json replacement = parsed(R"([{"id":"k","name":"K","createdAt":"t","extra":{"a":1}}])");
    f.store.replaceAll(replacement);
    EXPECT_EQ(f.entry(), QString::fromStdString(compactJson(replacement)));
}

TEST(OfflinePresetStore, AFailedWriteFailsTheChangeAndKeepsTheStoredList) {
    StoreFixture f;
    // The id x exists, so update and remove fail on the write and not because the preset is
    // missing.
    const QString stored = QStringLiteral(R"([{"id":"x","name":"Kept","superSource":{"id":0,"boxes":[]}}])");
    f.setEntry(stored);
    f.keyValues.failWrites = true;
    const PresetContent content{QStringLiteral("New"), superSourceBlock(), {}, {}, {}, {}};
    // The four operations run while this list is built, from top to bottom, all against the same
    // stored list.
    const std::vector<std::pair<const char*, std::string>> failures = {
        {"create", f.store.create(content).error()},
        {"update", f.store.update(QStringLiteral("x"), content).error()},
        {"remove", f.store.remove(QStringLiteral("x")).error()},
        {"replaceAll", f.store.replaceAll(parsed("[]")).error()},
    };
    for (const auto& [operation, message] : failures)
        EXPECT_EQ(message, "The presets could not be saved on this computer: Disk full") << operation;
    // Checked once after all four, so a change left behind by any of them shows here.
    EXPECT_EQ(f.entry(), stored);
}

}  // namespace
}  // namespace orvane::link
