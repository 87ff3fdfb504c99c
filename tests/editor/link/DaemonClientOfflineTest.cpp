// The client with nothing listening on its port.

#include "editor/link/DaemonClient.h"

#include "tests/editor/link/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::link {
namespace {

using testing::parsed;
using testing::run;
using testing::superSourceBlock;

// Each test gets its own store and a client pointed at a port where nothing answers, so results
// come from the offline branch or from the transport failure.
class OfflineClient : public ::testing::Test, public testing::StoreFixture {
protected:
    // Declared before the client, whose initializer reads it, and kept as a member so that a test
    // can build a second client on the same address.
    QString address = testing::unusedAddress();
    DaemonClient client{store, address};
};

TEST_F(OfflineClient, StatusIsTheOfflineStatus) {
    const auto status = run(client.getStatus());
    ASSERT_TRUE(status.ok()) << status.error();
    // The whole status is compared, time included, which works only while the fixture's clock
    // stands at this fixed moment.
    EXPECT_EQ(*status, (DaemonStatus{QStringLiteral("mock"), QStringLiteral("disconnected"), std::nullopt,
                                     QStringLiteral("2026-01-02T03:04:05.678Z"), std::nullopt, true}));
}

TEST_F(OfflineClient, PresetOperationsWorkOnTheStoreAndSurviveARestart) {
    // The stored preset has a motion that the later update does not supply, so that the update can
    // be seen to keep it.
    setEntry(QStringLiteral(R"([{"id":"old","name":"Old","superSource":{"id":0,"boxes":[]},"motion":{"m":1}}])"));
    // Offline, the name is stored trimmed: "  Studio A  " becomes "Studio A".
    const auto created =
        run(client.createPreset({QStringLiteral("  Studio A  "), superSourceBlock(), {}, {}, {}, {}}));
    ASSERT_TRUE(created.ok()) << created.error();
    // Comparing text also fixes the order of the members, and shows that content left empty is
    // omitted from the summary.
    EXPECT_EQ(compactJson(*created),
              R"({"id":"00000000-0000-4000-8000-000000000001","name":"Studio A","createdAt":"2026-01-02T03:04:05.678Z",)"
              R"("source":{"mode":"mock","productIdentifier":"Offline editor","apiVersion":null},"boxes":)" +
                  compactJson(superSourceBlock()["boxes"]) + "}");

    // A new client over the same persistent store is the program after a restart.
    DaemonClient restarted(store, address);
    const auto listed = run(restarted.listPresets());
    ASSERT_TRUE(listed.ok()) << listed.error();
    ASSERT_EQ(listed->size(), 2u);
    // The preset created last is listed first, ahead of the one that was already stored.
    EXPECT_EQ((*listed)[0]["name"], "Studio A");
    EXPECT_EQ((*listed)[1]["id"], "old");

    // The motion is left empty here, which means "keep what is stored" and not "remove it": the
    // fetched preset still holds {"m":1}.
    const auto updated = run(restarted.updatePreset(QStringLiteral("old"), {QStringLiteral("Renamed"), superSourceBlock(3), {}, {}, {}, {}}));
    ASSERT_TRUE(updated.ok()) << updated.error();
    const auto fetched = run(restarted.getPreset(QStringLiteral("old")));
    ASSERT_TRUE(fetched.ok()) << fetched.error();
    EXPECT_EQ((*fetched)["name"], "Renamed");
    EXPECT_EQ((*fetched)["motion"], parsed(R"({"m":1})"));

    const auto missing = run(restarted.getPreset(QStringLiteral("nope")));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "Preset not found");
    const auto missingUpdate = run(restarted.updatePreset(QStringLiteral("nope"), {QStringLiteral("x"), superSourceBlock(), {}, {}, {}, {}}));
    ASSERT_FALSE(missingUpdate.ok());
    EXPECT_EQ(missingUpdate.error(), "Preset not found");

    // Deleting is repeatable: the second call finds no such id and still succeeds, unlike get and
    // update, which report an unknown id.
    EXPECT_TRUE(run(restarted.deletePreset(QStringLiteral("old"))).ok());
    EXPECT_TRUE(run(restarted.deletePreset(QStringLiteral("old"))).ok());
    EXPECT_EQ(run(restarted.listPresets())->size(), 1u);
}

TEST_F(OfflineClient, AStoreEntryHoldingAnObjectListsNothingAndIsReplacedByTheNextCreate) {
    // The entry is valid JSON of the wrong kind. Reading it gives an empty list and no error, so
    // the next create starts from nothing and writes a list of one.
    setEntry(QStringLiteral(R"({"id":"p","name":"Not a list"})"));
    const auto listed = run(client.listPresets());
    ASSERT_TRUE(listed.ok()) << listed.error();
    EXPECT_EQ(*listed, Json::array());
    ASSERT_TRUE(run(client.createPreset({QStringLiteral("One"), superSourceBlock(), {}, {}, {}, {}})).ok());
    const auto written = parseJson(entry().toStdString());
    ASSERT_TRUE(written && written->is_array());
    EXPECT_EQ(written->size(), 1u);
}

TEST_F(OfflineClient, ReplaceStoresTheGivenPresetsAsTheyStand) {
    setEntry(QStringLiteral(R"([{"id":"gone","name":"Gone"}])"));
    // s1 carries members that a summary drops (schemaVersion, updatedAt, custom), and s2 has no
    // source, so the two outputs below differ: the summaries lift the boxes out of superSource,
    // while the entry keeps each member as given.
    const Json given = parsed(R"([{"schemaVersion":1,"id":"s1","name":"One","createdAt":"t1","updatedAt":"u1",
        "source":{"mode":"live"},"superSource":{"id":0,"boxes":[{"id":0}]},"custom":true},
        {"id":"s2","name":"Two","createdAt":"t2","superSource":{"id":0,"boxes":[]}}])");
    const auto summaries = run(client.replacePresets(given));
    ASSERT_TRUE(summaries.ok()) << summaries.error();
    EXPECT_EQ(*summaries, parsed(R"([{"id":"s1","name":"One","createdAt":"t1","source":{"mode":"live"},"boxes":[{"id":0}]},
        {"id":"s2","name":"Two","createdAt":"t2","boxes":[]}])"));
    EXPECT_EQ(entry(), QString::fromStdString(compactJson(given)));

    // A list that holds something other than presets is refused before anything changes.
    const auto bad = run(client.replacePresets(parsed(R"([{"id":"a","name":"A"},3])")));
    ASSERT_FALSE(bad.ok());
    // Positions in the message count from one, so the number 3 at index 1 is reported as preset 2.
    EXPECT_EQ(bad.error(), "Preset 2 is not a record");
    EXPECT_EQ(entry(), QString::fromStdString(compactJson(given)));
}

TEST_F(OfflineClient, OfflineWritesThatCannotBeSavedFailInsteadOfReportingSaved) {
    const QString stored = QStringLiteral(R"([{"id":"p","name":"P","superSource":{"id":0,"boxes":[]}}])");
    setEntry(stored);
    keyValues.failWrites = true;
    const PresetContent content{QStringLiteral("New"), superSourceBlock(), {}, {}, {}, {}};
    // Braced initializers run from left to right, so these operations follow one another on the
    // same entry. Preset p is still there for the update and the delete because the failed writes
    // before them changed nothing.
    const std::vector<std::pair<const char*, std::string>> failures = {
        {"createPreset", run(client.createPreset(content)).error()},
        {"updatePreset", run(client.updatePreset(QStringLiteral("p"), content)).error()},
        {"deletePreset", run(client.deletePreset(QStringLiteral("p"))).error()},
        {"replacePresets", run(client.replacePresets(parsed("[]"))).error()},
    };
    for (const auto& [operation, message] : failures)
        EXPECT_EQ(message, "The presets could not be saved on this computer: Disk full") << operation;
    EXPECT_EQ(entry(), stored);
}

TEST_F(OfflineClient, OperationsWithoutAnOfflineBranchReportTheTransportFailure) {
    setEntry(QStringLiteral(R"([{"id":"p","name":"P"}])"));
    const QString before = entry();
    // These need a daemon, so the stored presets are no substitute: even the recall of p, which
    // the store holds, must fail and not pretend to have moved anything.
    const std::vector<std::pair<const char*, std::string>> failures = {
        {"connectSwitcher", run(client.connectSwitcher(QStringLiteral("10.0.0.9"))).error()},
        {"getSettings", run(client.getSettings()).error()},
        {"putSettings", run(client.putSettings({30, {}})).error()},
        {"getState", run(client.getState()).error()},
        {"getCompanionStatus", run(client.getCompanionStatus()).error()},
        {"recallLayout", run(client.recallLayout({QStringLiteral("p"), true, superSourceBlock(), {}})).error()},
        {"capturePreset", run(client.capturePreset({QStringLiteral("Cap"), {}, {}, {}})).error()},
    };
    for (const auto& [operation, message] : failures) {
        // The text after the prefix comes from the network layer and may vary, so only the prefix
        // is compared; the check below requires that some reason follows it.
        EXPECT_TRUE(QString::fromStdString(message).startsWith(QStringLiteral("Cannot reach the daemon: ")))
            << operation << ": " << message;
        EXPECT_NE(message, "Cannot reach the daemon: ") << operation;
    }
    EXPECT_EQ(entry(), before);
}

}  // namespace
}  // namespace orvane::link
