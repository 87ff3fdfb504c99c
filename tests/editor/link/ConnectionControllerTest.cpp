// The connection state against a scripted daemon and with nothing listening.

#include "editor/link/ConnectionController.h"
#include "editor/link/DaemonLink.h"
#include "editor/link/SwitcherSources.h"

#include "tests/editor/link/ConnectionTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvane::link {
namespace {

using testing::ConnectionFixture;
using testing::json;
using testing::run;
using testing::ScriptedDaemon;
using testing::waitUntil;

// Covers the pure functions that turn the switcher's inputs into list entries and short labels,
// without a daemon.
TEST(SwitcherSources, TheSourceListFromTheInputs) {
    const auto initial = initialSourceList();
    ASSERT_EQ(initial.size(), 21u);
    EXPECT_EQ(initial.front(), (SourceEntry{0, QStringLiteral("Black")}));
    EXPECT_EQ(initial.back(), (SourceEntry{20, QStringLiteral("Input 20")}));

    // Out of order on purpose: the list must come back sorted by id. The four entries have both
    // names, a short name alone, id 0 with a long name of its own, and no names but a flag set.
    const std::vector<SwitcherInput> inputs = {
        {1000, QStringLiteral("C1K"), QStringLiteral("Camera 1000")},
        {3, QStringLiteral("CAM3"), QString()},
        {0, QStringLiteral("BLK"), QStringLiteral("Black Input")},
        {7, QString(), QString(), false, true},
    };
    // The long name wins, then the short one, then "Input" with the id. Source 0 is "Black" even
    // though its long name here is "Black Input", and the flags of input 7 are carried over.
    EXPECT_EQ(sourceListFromInputs(inputs),
              (std::vector<SourceEntry>{{0, QStringLiteral("Black")},
                                        {3, QStringLiteral("CAM3")},
                                        {7, QStringLiteral("Input 7"), false, true},
                                        {1000, QStringLiteral("Camera 1000")}}));

    const auto names = shortNamesFromInputs(inputs);
    // Input 7 is known but has no short name, and 9 is not among the inputs at all; both fall back
    // to "IN" with the id.
    const std::vector<std::pair<int, QString>> labels = {
        {0, QStringLiteral("BLK")}, {3, QStringLiteral("CAM3")}, {7, QStringLiteral("IN 7")},
        {9, QStringLiteral("IN 9")}, {1000, QStringLiteral("C1K")}};
    for (const auto& [source, label] : labels) EXPECT_EQ(sourceLabel(names, source), label) << source;
    // Without names, source 0 has a fallback of its own, not "IN 0".
    EXPECT_EQ(sourceLabel({}, 0), QStringLiteral("BLACK"));
}

TEST(ConnectionController, InputsRefreshBuildsTheSourceListAndShortNames) {
    ScriptedDaemon daemon;
    // The empty long name of input 3 must count as missing, so that its short name is listed.
    daemon.answers["GET /api/v1/state"] = json(200, R"({"inputs":[
        {"id":1000,"shortName":"C1K","longName":"Camera 1000"},
        {"id":3,"shortName":"CAM3","longName":""},
        {"id":0,"shortName":"BLK","longName":"Black"}],"superSources":[]})");
    ConnectionFixture f(daemon.server.address());
    QSignalSpy inputsChanged(&f.connection, &ConnectionController::inputsChanged);
    ASSERT_TRUE(run(f.connection.refreshInputs()).ok());
    EXPECT_EQ(f.connection.sourceList(),
              (std::vector<SourceEntry>{{0, QStringLiteral("Black")},
                                        {3, QStringLiteral("CAM3")},
                                        {1000, QStringLiteral("Camera 1000")}}));
    EXPECT_EQ(f.connection.sourceLabel(1000), QStringLiteral("C1K"));
    // The list and the short names both changed, yet listeners are told once for the whole
    // refresh.
    EXPECT_EQ(inputsChanged.count(), 1);

    // A failed refresh leaves what was there.
    daemon.answers["GET /api/v1/state"] = json(500, "");
    // The failure comes back in the result, with its text built from the HTTP status.
    EXPECT_EQ(run(f.connection.refreshInputs()).error(), "Daemon returned 500");
    EXPECT_EQ(f.connection.sourceList().size(), 3u);
}

// The choice depends on three things that arrive separately: the daemon's setting, the number of
// SuperSources in the state, and the operator's pick. The steps change one after the other to show
// which wins.
TEST(ConnectionController, TheChosenSuperSourceStartsAtTheDaemonsOwnUntilTheOperatorChooses) {
    ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/settings"] = json(200, R"({"frameRateHz":50,"superSourceId":1})");
    const QByteArray one = R"({"inputs":[],"superSources":[{"id":0,"boxes":[]}]})";
    const QByteArray two = R"({"inputs":[],"superSources":[{"id":0,"boxes":[]},{"id":1,"boxes":[]}]})";
    ConnectionFixture f(daemon.server.address());
    run(f.connection.loadSettings());
    EXPECT_EQ(f.connection.chosenSuperSource(), 0) << "the switcher has not said how many it has";
    // No id is sent while the count is unknown, so requests made this early name no SuperSource.
    EXPECT_FALSE(f.connection.superSourceIdToSend());

    daemon.answers["GET /api/v1/state"] = json(200, two);
    ASSERT_TRUE(run(f.connection.refreshInputs()).ok());
    EXPECT_EQ(f.connection.superSourceCount(), 2);
    EXPECT_EQ(f.connection.chosenSuperSource(), 1) << "the daemon's own choice";
    EXPECT_EQ(f.connection.superSourceIdToSend(), 1);

    // The setting still says 1, but a switcher with one SuperSource has just id 0, so the choice
    // falls back to 0 and no id is sent.
    daemon.answers["GET /api/v1/state"] = json(200, one);
    ASSERT_TRUE(run(f.connection.refreshInputs()).ok());
    EXPECT_EQ(f.connection.chosenSuperSource(), 0) << "a switcher without it";
    EXPECT_FALSE(f.connection.superSourceIdToSend());

    daemon.answers["GET /api/v1/state"] = json(200, two);
    ASSERT_TRUE(run(f.connection.refreshInputs()).ok());
    // Picks the id that differs from the daemon's setting of 1; otherwise the reload below could
    // not show whose choice was kept.
    f.connection.chooseSuperSource(0);
    f.connection.chooseSuperSource(5);  // not the switcher's: nothing changes
    run(f.connection.loadSettings());
    EXPECT_EQ(f.connection.chosenSuperSource(), 0) << "the operator's choice stays";
    // Zero is a real id here, distinct from no id: with two SuperSources it is sent, with one it
    // is left out.
    EXPECT_EQ(f.connection.superSourceIdToSend(), 0);
}

TEST(ConnectionController, ConnectSuccessSetsStatusInputsAndRestartsPolling) {
    ScriptedDaemon daemon;
    ConnectionFixture f(daemon.server.address());
    f.connection.editSwitcherAddress(QStringLiteral("x"));
    // Cleared so that the true expected after the connect must come from the connect itself.
    f.connection.setSettingsModified(false);
    QSignalSpy connecting(&f.connection, &ConnectionController::connectingChanged);

    run(f.connection.connectSwitcher(QStringLiteral(" 10.0.0.7 ")));
    // The address goes out as typed, spaces included, and the connect is the first request the
    // daemon sees.
    EXPECT_EQ(daemon.server.requests().at(0).body, R"({"host":" 10.0.0.7 "})");
    ASSERT_TRUE(f.connection.status());
    EXPECT_EQ(f.connection.status()->connection, QStringLiteral("connected"));
    EXPECT_TRUE(f.connection.settingsModified());
    EXPECT_TRUE(f.connection.settingsError().isEmpty());
    EXPECT_EQ(f.connection.sourceList().size(), 2u);
    // Once when the connect begins and once when it ends.
    EXPECT_EQ(connecting.count(), 2);
    EXPECT_FALSE(f.connection.connecting());
    // The loop restarted: a poll follows, and while connected it asks for the companion status.
    // The request reaching the server is not yet its answer taken in: wait for the ids.
    ASSERT_TRUE(waitUntil([&] { return f.connection.verifiedPresetIds() == QStringList{QStringLiteral("p1")}; },
                          5000));
    EXPECT_GE(daemon.count("GET /api/v1/companion/status"), 1);
    f.connection.stopPolling();
}

// A real switcher: the daemon answers the connect while the link is still being made and
// refuses the inputs until it is up. Neither is an error; polling goes on and reads the
// inputs once the status says connected. The same holds for a daemon found connecting
// at start-up.
TEST(ConnectionController, ALinkStillBeingMadeIsNoErrorAndTheInputsFollowIt) {
    const QByteArray connecting = R"({"mode":"atem","connection":"connecting"})";
    const QByteArray connected = R"({"mode":"atem","connection":"connected","productIdentifier":"Sim"})";
    struct Case {
        const char* name;
        // How the case brings the link up; the steps after it are the same for both.
        std::function<void(DaemonLink&)> begin;
    };
    const std::vector<Case> cases = {
        {"connect", [](DaemonLink& link) { run(link.connection().connectSwitcher(QStringLiteral("127.0.0.1"))); }},
        {"start-up", [](DaemonLink& link) { link.start(); }},
    };
    for (const auto& c : cases) {
        ScriptedDaemon daemon;
        daemon.answers["POST /api/v1/connection"] = json(200, connecting);
        daemon.answers["GET /api/v1/status"] = json(200, connecting);
        daemon.answers["GET /api/v1/state"] = json(409, R"({"error":"No switcher is connected"})");
        platform::fakes::FakeServices services;
        DaemonLink link(services.services(), daemon.server.address());
        const ConnectionController& connection = link.connection();

        c.begin(link);
        ASSERT_TRUE(waitUntil([&] { return connection.status().has_value(); }, 10000)) << c.name;
        EXPECT_EQ(connection.status()->connection, QStringLiteral("connecting")) << c.name;
        // Two polls beyond this count show that the loop went on after the daemon refused the
        // inputs with 409.
        const int polls = daemon.count("GET /api/v1/status");
        ASSERT_TRUE(waitUntil([&] { return daemon.count("GET /api/v1/status") >= polls + 2; }, 10000)) << c.name;
        EXPECT_EQ(connection.sourceList(), initialSourceList()) << c.name;

        daemon.answers["GET /api/v1/status"] = json(200, connected);
        daemon.answers["GET /api/v1/state"] =
            json(200, R"({"inputs":[{"id":1,"shortName":"CAM1","longName":"Camera 1"}],"superSources":[]})");
        // One input in the answer makes a list of two, so the list holds an entry the answer does
        // not name. The 21 entries of the initial list cannot satisfy this wait.
        ASSERT_TRUE(waitUntil([&] { return connection.sourceList().size() == 2; }, 10000)) << c.name;
        EXPECT_TRUE(connection.connected()) << c.name;
        EXPECT_EQ(connection.sourceLabel(1), QStringLiteral("CAM1")) << c.name;
        EXPECT_TRUE(connection.settingsError().isEmpty()) << c.name << ": " << connection.settingsError().toStdString();
        // Read once: polling does not repeat a read that succeeded.
        const int reads = daemon.count("GET /api/v1/state");
        const int after = daemon.count("GET /api/v1/status");
        ASSERT_TRUE(waitUntil([&] { return daemon.count("GET /api/v1/status") >= after + 2; }, 10000)) << c.name;
        EXPECT_EQ(daemon.count("GET /api/v1/state"), reads) << c.name;
        link.shutdown();
    }
}

// Each case scripts the answers to the connect, the inputs read and the status read, then names
// the error text and whether a status is known afterwards.
TEST(ConnectionController, ConnectFailuresReportAndRefetchTheStatus) {
    struct Case {
        const char* name;
        testing::StubResponse connectAnswer;
        testing::StubResponse stateAnswer;
        testing::StubResponse statusAnswer;
        QString message;
        bool statusAfter;
    };
    const std::vector<Case> cases = {
        {"refused with a message", json(400, R"({"error":"Not an IPv4 address"})"), json(200, "{}"),
         json(200, testing::kDisconnected), QStringLiteral("Not an IPv4 address"), true},
        {"refused and the status fails too", json(503, ""), json(200, "{}"), json(500, ""),
         QStringLiteral("Daemon returned 503"), false},
        {"inputs refresh fails", json(200, testing::kMockConnected), json(500, ""),
         json(200, testing::kDisconnected), QStringLiteral("Daemon returned 500"), true},
    };
    for (const auto& c : cases) {
        ScriptedDaemon daemon;
        daemon.answers["POST /api/v1/connection"] = c.connectAnswer;
        daemon.answers["GET /api/v1/state"] = c.stateAnswer;
        daemon.answers["GET /api/v1/status"] = c.statusAnswer;
        ConnectionFixture f(daemon.server.address());
        run(f.connection.connectSwitcher(QStringLiteral("bad")));
        EXPECT_EQ(f.connection.settingsError(), c.message) << c.name;
        // The status is fetched once after a failure, so what is shown is the daemon's own view.
        EXPECT_EQ(daemon.count("GET /api/v1/status"), 1) << c.name;
        EXPECT_EQ(f.connection.status().has_value(), c.statusAfter) << c.name;
        if (c.statusAfter) {
            EXPECT_EQ(f.connection.status()->connection, QStringLiteral("disconnected")) << c.name;
        }
        EXPECT_FALSE(f.connection.connecting()) << c.name;
    }
}

TEST(ConnectionController, RateChangesSendTheRateAloneAndTakeTheAnswer) {
    ScriptedDaemon daemon;
    ConnectionFixture f(daemon.server.address());
    QSignalSpy rate(&f.connection, &ConnectionController::animationRateChanged);
    // The scripted daemon answers 30 to a request for 45, and the answer is what the controller
    // keeps. The body holds the rate alone, so an address being edited is not sent along.
    run(f.connection.changeAnimationRate(45));
    EXPECT_EQ(daemon.server.requests().last().body, R"({"frameRateHz":45})");
    EXPECT_EQ(f.connection.animationRate(), 30);
    EXPECT_TRUE(f.connection.settingsModified());

    // Answered with the rate already held: still told, so the field drops the entry.
    run(f.connection.changeAnimationRate(72));
    EXPECT_EQ(daemon.server.requests().last().body, R"({"frameRateHz":72})");
    EXPECT_EQ(rate.count(), 2);

    f.connection.setSettingsModified(false);
    // The body's message is not used for settings, unlike a refused connect: the text comes from
    // the status. A failed change keeps the rate at 30 and does not mark the settings as modified.
    daemon.answers["PUT /api/v1/settings"] = json(500, R"({"error":"ignored"})");
    run(f.connection.changeAnimationRate(12));
    EXPECT_EQ(f.connection.settingsError(), QStringLiteral("Daemon returned 500"));
    EXPECT_EQ(f.connection.animationRate(), 30);
    EXPECT_FALSE(f.connection.settingsModified());
}

TEST(ConnectionController, AnEarlierRateAnswerArrivingLateDoesNotWin) {
    ScriptedDaemon daemon;
    // The final true makes the server hold its answer until releaseHeld is called.
    daemon.answers["PUT /api/v1/settings"] = testing::StubResponse{200, {}, false, true};
    ConnectionFixture f(daemon.server.address());
    // Not run to its end, so that it is still under way when the second change is made.
    f.connection.changeAnimationRate(4);
    // The first request must have reached the server before the script changes, or it would get
    // the immediate answer meant for the second.
    ASSERT_TRUE(waitUntil([&] { return daemon.server.heldCount() == 1; }, 5000));
    daemon.answers["PUT /api/v1/settings"] = json(200, R"({"frameRateHz":45})");
    run(f.connection.changeAnimationRate(45));
    daemon.server.releaseHeld(json(200, R"({"frameRateHz":4})"));
    ASSERT_TRUE(waitUntil([&] { return daemon.server.heldCount() == 0; }, 5000));
    // The condition is never true, so this is a plain wait of 200 ms. Without it the rate could be
    // checked before the late 4 was taken in, and the test would pass for the wrong reason.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(f.connection.animationRate(), 45);
}

TEST(ConnectionController, StartUpStatusSettingsAndVerifiedPresets) {
    ScriptedDaemon daemon;
    ConnectionFixture f(daemon.server.address());
    run(f.connection.loadSettings());
    EXPECT_EQ(f.connection.animationRate(), 25);
    EXPECT_EQ(f.connection.switcherAddress(), QStringLiteral("10.0.0.5"));
    // Values read from the daemon do not count as a change by the operator.
    EXPECT_FALSE(f.connection.settingsModified());

    daemon.answers["GET /api/v1/settings"] = json(200, R"({"frameRateHz":60})");
    run(f.connection.loadSettings());
    EXPECT_EQ(f.connection.switcherAddress(), QString());

    run(f.connection.startStatus());
    EXPECT_EQ(f.connection.status()->mode, QStringLiteral("mock"));
    EXPECT_EQ(f.connection.verifiedPresetIds(), QStringList{QStringLiteral("p1")});

    // While not connected, the verified ids are emptied and no companion status is asked for.
    daemon.answers["GET /api/v1/status"] = json(200, testing::kDisconnected);
    ASSERT_TRUE(waitUntil([&] { return !f.connection.connected(); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return f.connection.verifiedPresetIds().isEmpty(); }, 5000));
    // Taken after the ids are emptied, so the last companion request of the connected time is
    // already counted. Two more polls must then leave the number as it is.
    const int companions = daemon.count("GET /api/v1/companion/status");
    const int polls = daemon.count("GET /api/v1/status");
    ASSERT_TRUE(waitUntil([&] { return daemon.count("GET /api/v1/status") >= polls + 2; }, 5000));
    EXPECT_EQ(daemon.count("GET /api/v1/companion/status"), companions);
    f.connection.stopPolling();
}

TEST(ConnectionController, AConnectDuringAPollSchedulesNoSecondPoll) {
    ScriptedDaemon daemon;
    ConnectionFixture f(daemon.server.address());
    run(f.connection.startStatus());
    // Holds the next poll, so the connect below happens while a poll is waiting for its answer.
    daemon.answers["GET /api/v1/status"] = testing::StubResponse{200, {}, false, true};
    ASSERT_TRUE(waitUntil([&] { return daemon.server.heldCount() == 1; }, 5000));
    // Applies to later polls; the held one still waits for releaseHeld.
    daemon.answers["GET /api/v1/status"] = json(200, testing::kMockConnected);

    run(f.connection.connectSwitcher(QStringLiteral("mock")));
    const int polls = daemon.count("GET /api/v1/status");
    // Long enough for a second loop to show itself. The check proves something only while the
    // pause between polls is shorter than this, so the two must be kept in step.
    waitUntil([] { return false; }, 1200);
    EXPECT_EQ(daemon.count("GET /api/v1/status"), polls);

    // The held poll finishing starts the next round.
    daemon.server.releaseHeld(json(200, testing::kMockConnected));
    EXPECT_TRUE(waitUntil([&] { return daemon.count("GET /api/v1/status") > polls; }, 5000));
    f.connection.stopPolling();
}

// A daemon that answers with an error differs from one that cannot be reached: here no status is
// set, no error is signalled and no poll follows, while an unreachable daemon gives the status
// "disconnected".
TEST(ConnectionController, AStatusErrorAtStartUpLeavesPollingOff) {
    ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/status"] = json(500, "");
    ConnectionFixture f(daemon.server.address());
    QSignalSpy errors(&f.connection, &ConnectionController::settingsErrorChanged);
    run(f.connection.startStatus());
    waitUntil([] { return false; }, 1200);
    // The one status request; a poll or a companion request would make it more.
    EXPECT_EQ(daemon.server.requests().size(), 1);
    EXPECT_FALSE(f.connection.status());
    EXPECT_EQ(errors.count(), 0);
}

TEST(ConnectionController, WithNothingListening) {
    ConnectionFixture f(testing::unusedAddress());
    run(f.connection.startStatus());
    ASSERT_TRUE(f.connection.status());
    EXPECT_EQ(f.connection.status()->connection, QStringLiteral("disconnected"));
    EXPECT_FALSE(run(f.connection.refreshInputs()).ok());
    EXPECT_EQ(f.connection.sourceList(), initialSourceList());
    run(f.connection.connectSwitcher(QStringLiteral("10.0.0.1")));
    // Just the prefix is compared, because the rest is the network error's own text.
    EXPECT_TRUE(f.connection.settingsError().startsWith(QStringLiteral("Cannot reach the daemon: ")))
        << f.connection.settingsError().toStdString();
    EXPECT_EQ(f.connection.status()->connection, QStringLiteral("disconnected"));
    f.connection.stopPolling();
}

TEST(DaemonLink, StartReadsEverythingAndSignalsWhenSettingsAndPresetsAreIn) {
    ScriptedDaemon daemon;
    platform::fakes::FakeServices services;
    DaemonLink link(services.services(), daemon.server.address());
    QSignalSpy read(&link, &DaemonLink::settingsAndPresetsRead);
    // Attached before the start, so the one reset that fills the list is counted.
    QSignalSpy presets(&link.presetList(), &QAbstractItemModel::modelReset);
    link.start();
    ASSERT_TRUE(waitUntil([&] { return read.count() == 1; }, 5000));
    EXPECT_TRUE(link.startupReadsFinished());
    ASSERT_EQ(link.presetList().size(), 1);
    EXPECT_EQ(link.presetList().at(0).id, "p1");
    EXPECT_EQ(link.presetList().at(0).name, "One");
    EXPECT_EQ(presets.count(), 1);
    EXPECT_EQ(link.connection().animationRate(), 25);
    // The signal covers the settings and presets alone. The inputs and the status are read
    // separately and may arrive later, so they are waited for.
    ASSERT_TRUE(waitUntil([&] { return link.connection().sourceList().size() == 2; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return link.connection().connected(); }, 5000));
    link.shutdown();
}

TEST(DaemonLink, StartWithoutADaemonUsesTheStoreAndReportsOnlyTheSettings) {
    platform::fakes::FakeServices services;
    // The stored list must be in place before the start, since it is read when the daemon cannot
    // be reached.
    services.keyValueStore.values[QString::fromLatin1(OfflinePresetStore::kKey)] =
        QStringLiteral(R"([{"id":"o1","name":"Offline one"}])");
    DaemonLink link(services.services(), testing::unusedAddress());
    QSignalSpy read(&link, &DaemonLink::settingsAndPresetsRead);
    link.start();
    ASSERT_TRUE(waitUntil([&] { return read.count() == 1; }, 5000));
    ASSERT_EQ(link.presetList().size(), 1);
    EXPECT_EQ(link.presetList().at(0).id, "o1");
    EXPECT_EQ(link.presetList().at(0).name, "Offline one");
    EXPECT_TRUE(link.connection().settingsError().startsWith(QStringLiteral("Cannot reach the daemon: ")));
    // The rate held when no settings could be read; the scripted daemon's would be 25.
    EXPECT_EQ(link.connection().animationRate(), 50);
    ASSERT_TRUE(waitUntil([&] { return link.connection().status().has_value(); }, 5000));
    EXPECT_EQ(link.connection().status()->connection, QStringLiteral("disconnected"));
}

TEST(DaemonLink, TearingDownWithRequestsUnderWayEndsThem) {
    // Every answer is held, so whatever the link asks stays under way until the link is destroyed.
    testing::StubServer hanging([](const testing::StubRequest&) { return testing::StubResponse{200, {}, false, true}; });
    platform::fakes::FakeServices services;
    // On the heap so that it can be destroyed in mid-test, while the server and the services it
    // uses still exist.
    auto link = std::make_unique<DaemonLink>(services.services(), hanging.address());
    link->start();
    // Status, settings, inputs, presets and the event stream.
    ASSERT_TRUE(waitUntil([&] { return hanging.requests().size() == 5; }, 5000));
    link.reset();
    // No crash and nothing left suspended (the leak checker would report the frames).
    waitUntil([] { return false; }, 100);
}

}  // namespace
}  // namespace orvane::link
