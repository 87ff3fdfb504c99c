// The client against the real orvane-daemon on a free port with temporary folders.

#include "editor/link/DaemonClient.h"

#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace orvane::link {
namespace {

using testing::parsed;
using testing::run;
using testing::superSourceBlock;

// Starts a daemon of its own for each test, so presets and settings do not carry over. The client
// is declared after the process and is therefore destroyed before it.
class RealDaemon : public ::testing::Test, public testing::StoreFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a daemon that
    // did not start.
    void SetUp() override { ASSERT_TRUE(daemon.start()) << "orvane-daemon did not start"; }
    testing::DaemonProcess daemon;
    std::unique_ptr<DaemonClient> client;
    // The client is made on first use because the address is only asked for once SetUp has started
    // the daemon.
    DaemonClient& c() {
        if (!client) client = std::make_unique<DaemonClient>(store, daemon.address());
        return *client;
    }
};

TEST_F(RealDaemon, StatusAndCompanionStatus) {
    const auto status = run(c().getStatus());
    ASSERT_TRUE(status.ok()) << status.error();
    // The daemon decides its own mode and connection at start, so the test accepts each of the
    // three connection words and does not fix one.
    EXPECT_FALSE(status->mode.isEmpty());
    EXPECT_TRUE(status->connection == "connected" || status->connection == "connecting" ||
                status->connection == "disconnected")
        << status->connection.toStdString();

    const auto companion = run(c().getCompanionStatus());
    ASSERT_TRUE(companion.ok()) << companion.error();
}

TEST_F(RealDaemon, SettingsRoundTrip) {
    const auto initial = run(c().getSettings());
    ASSERT_TRUE(initial.ok()) << initial.error();
    EXPECT_GE(initial->frameRateHz, 1);
    EXPECT_LE(initial->frameRateHz, 60);

    // Only the rate is given; the empty second value leaves the other setting out of the request.
    // Reading the settings again shows that the rate was kept and not merely echoed.
    const auto put = run(c().putSettings({30, {}}));
    ASSERT_TRUE(put.ok()) << put.error();
    EXPECT_EQ(put->frameRateHz, 30);
    EXPECT_EQ(run(c().getSettings())->frameRateHz, 30);
}

TEST_F(RealDaemon, ConnectToTheSimulatedSwitcherAndARefusal) {
    const auto connected = run(c().connectSwitcher(QStringLiteral("mock")));
    ASSERT_TRUE(connected.ok()) << connected.error();
    EXPECT_EQ(connected->mode, QStringLiteral("mock"));
    EXPECT_EQ(connected->connection, QStringLiteral("connected"));

    // A malformed address is refused with the daemon's own message, not a bare status.
    const auto refused = run(c().connectSwitcher(QStringLiteral("not an address")));
    ASSERT_FALSE(refused.ok());
    // Both prefixes belong to messages the client words itself, one for a bare status and one for
    // a transport failure. With both ruled out, the text is the daemon's.
    EXPECT_FALSE(QString::fromStdString(refused.error()).startsWith(QStringLiteral("Daemon returned")))
        << refused.error();
    EXPECT_FALSE(QString::fromStdString(refused.error()).startsWith(QStringLiteral("Cannot reach")))
        << refused.error();
}

TEST_F(RealDaemon, SwitcherState) {
    const auto state = run(c().getState());
    ASSERT_TRUE(state.ok()) << state.error();
    EXPECT_FALSE(state->inputs.empty());
    const auto boxes = state->superSourceZeroBoxes();
    // The boxes come back as an optional value, so their presence must be established before the
    // size is read.
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->size(), 4u);
}

TEST_F(RealDaemon, PresetLifecycle) {
    // Taken as a baseline, so the later counts are relative: one more after the create, the same
    // again after the delete.
    const auto empty = run(c().listPresets());
    ASSERT_TRUE(empty.ok()) << empty.error();

    // The 12 is read back below as widescreenGridSubdivisions. The answer to a create is a summary
    // with the boxes at its top level, so the superSource and the grid are checked on the fetched
    // preset.
    const auto created = run(c().createPreset(
        {QStringLiteral("Studio"), superSourceBlock(), {}, 12, {}, false}));
    ASSERT_TRUE(created.ok()) << created.error();
    const QString id = QString::fromStdString((*created)["id"].get<std::string>());
    EXPECT_EQ((*created)["name"], "Studio");
    EXPECT_EQ((*created)["boxes"], superSourceBlock()["boxes"]);

    const auto fetched = run(c().getPreset(id));
    ASSERT_TRUE(fetched.ok()) << fetched.error();
    EXPECT_EQ((*fetched)["superSource"], superSourceBlock());
    EXPECT_EQ((*fetched)["widescreenGridSubdivisions"], 12);

    const auto updated = run(c().updatePreset(id, {QStringLiteral("Studio 2"), superSourceBlock(40), {}, {}, {}, {}}));
    ASSERT_TRUE(updated.ok()) << updated.error();
    EXPECT_EQ((*updated)["name"], "Studio 2");
    // An update replaces the content under the same id.
    EXPECT_EQ((*updated)["id"], id.toStdString());

    const auto listed = run(c().listPresets());
    ASSERT_TRUE(listed.ok()) << listed.error();
    ASSERT_EQ(listed->size(), empty->size() + 1);

    ASSERT_TRUE(run(c().deletePreset(id)).ok());
    const auto gone = run(c().getPreset(id));
    ASSERT_FALSE(gone.ok());
    // Online, a missing preset is reported by status alone; the store's wording "Preset not found"
    // would mean that the offline branch had answered.
    EXPECT_EQ(gone.error(), "Daemon returned 404");
    EXPECT_EQ(run(c().listPresets())->size(), empty->size());
    // The daemon answered throughout: nothing went to the offline store.
    EXPECT_EQ(keyValues.writes, 0);
}

TEST_F(RealDaemon, BulkReplaceEndsWithExactlyTheGivenPresets) {
    const auto before = run(c().listPresets());
    // This preset must be gone after the replace, which the comparison of names at the end would
    // show.
    ASSERT_TRUE(run(c().createPreset({QStringLiteral("Old"), superSourceBlock(), {}, {}, {}, {}})).ok());

    Json given = Json::array();
    for (const char* name : {"One", "Two", "Three"}) {
        Json preset = Json::object();
        preset["schemaVersion"] = 1;
        preset["id"] = std::string("show-") + name;
        preset["name"] = name;
        preset["createdAt"] = "2025-01-31T14:03:27.512Z";
        preset["updatedAt"] = "2025-01-31T14:03:27.512Z";
        preset["source"] = parsed(R"({"mode":"mock","productIdentifier":"Offline editor","apiVersion":null})");
        // The size is read before the push, so the three presets are built with 0, 10 and 20 and
        // their layouts differ.
        preset["superSource"] = superSourceBlock(static_cast<int>(given.size()) * 10);
        given.push_back(preset);
    }
    const auto replaced = run(c().replacePresets(given));
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    ASSERT_EQ(replaced->size(), 3u);
    // The answer follows the order given, whereas the list read afterwards is compared without
    // regard to order.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ((*replaced)[i]["name"], given[i]["name"]) << i;

    const auto listed = run(c().listPresets());
    ASSERT_TRUE(listed.ok()) << listed.error();
    // A multiset keeps duplicates, so a preset stored twice would fail the comparison.
    std::multiset<std::string> names;
    for (const Json& s : *listed) names.insert(s["name"].get<std::string>());
    EXPECT_EQ(names, (std::multiset<std::string>{"One", "Three", "Two"}));
}

TEST_F(RealDaemon, RecallAndCapture) {
    // No preset id and live false: the layout itself is sent, and the answer plans one action for
    // each of the four boxes.
    const auto recall = run(c().recallLayout({{}, false, superSourceBlock(), {}}));
    ASSERT_TRUE(recall.ok()) << recall.error();
    EXPECT_EQ(recall->actions.size(), 4u);

    // A source the switcher refuses in a box: the daemon's reason, naming the box, reaches
    // the operator; nothing is sent.
    Json refused = superSourceBlock();
    // Index 2 is the third box, which the message calls "Box 3".
    refused["boxes"][2]["source"] = 6000;
    // The refusal must be the same for a trial run and a live one.
    for (const bool live : {false, true}) {
        const auto refusal = run(c().recallLayout({{}, live, refused, {}}));
        ASSERT_FALSE(refusal.ok());
        EXPECT_EQ(refusal.error(), "Box 3: the switcher does not allow input 6000 (SuperSource) in a SuperSource box");
    }
    const auto state = run(c().getState());
    ASSERT_TRUE(state.ok()) << state.error();
    // The third box still shows source 3 after the live attempt, so the refused layout was not
    // applied in part.
    EXPECT_EQ((*state->superSourceZeroBoxes())[2]["source"], 3);
    const auto stateInputs = state->inputs;
    const auto superSource = std::find_if(stateInputs.begin(), stateInputs.end(), [](const SwitcherInput& i) { return i.id == 6000; });
    ASSERT_NE(superSource, stateInputs.end());
    EXPECT_FALSE(superSource->inSuperSourceBox);
    EXPECT_FALSE(superSource->asSuperSourceArt);

    const auto captured = run(c().capturePreset({QStringLiteral("Captured"), 12, 6, true}));
    ASSERT_TRUE(captured.ok()) << captured.error();
    EXPECT_EQ((*captured)["name"], "Captured");
    // Capture answers with a summary, so the full preset is fetched to see the grid setting.
    const auto full = run(c().getPreset(QString::fromStdString((*captured)["id"].get<std::string>())));
    ASSERT_TRUE(full.ok()) << full.error();
    EXPECT_EQ((*full)["squareGrid"], true);
}

TEST_F(RealDaemon, AStoppedDaemonLeavesTheEditorOffline) {
    // Shows that the daemon was reachable first, so the offline status below is due to the stop.
    // It also builds the client while the address is in use.
    ASSERT_TRUE(run(c().getStatus()).ok());
    daemon.stop();
    const auto status = run(c().getStatus());
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(status->connection, QStringLiteral("disconnected"));
    EXPECT_EQ(status->mode, QStringLiteral("mock"));
    // Status has an offline answer, settings have none: the same lost daemon gives a success above
    // and a failure here.
    EXPECT_FALSE(run(c().getSettings()).ok());
}

}  // namespace
}  // namespace orvane::link
