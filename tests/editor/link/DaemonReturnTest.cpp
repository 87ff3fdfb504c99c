// What the editor's link does when the daemon answers after a time without it: the reads
// that failed are made again, out-of-date messages go, the daemon's library warning is
// said once, and the presets made meanwhile reach the daemon's library.

#include "editor/link/DaemonLink.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/platform/FakeServices.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvane::link {
namespace {

using testing::json;
using testing::run;
using testing::ScriptedDaemon;
using testing::StubResponse;
using testing::waitUntil;

// Bounds a single wait, not a whole test: a test with several waits can take a multiple of it
// before it fails.
constexpr int kBoundMs = 20000;

// Keeps the order of the rows, so a comparison with the result checks the order of the list as
// well as its content.
std::vector<std::string> listedNames(const PresetList& list) {
    std::vector<std::string> names;
    for (const auto& row : list.rows()) names.push_back(row.name);
    return names;
}

TEST(DaemonReturn, ReadsThatFoundNoDaemonAreMadeAgainOnceItAnswers) {
    ScriptedDaemon daemon;
    // The handler holds this by reference, so setting it to false later brings the daemon back
    // without touching the server or the link.
    bool away = true;
    daemon.server.setHandler([&](const testing::StubRequest& r) {
        // Plays the absent daemon. The checks on the offline status and the unreachable message
        // confirm that the link takes it as no daemon at all, not as an error answer.
        if (away) return StubResponse{0, {}, true};
        // Scripted answers are keyed by method, a blank and path, as in "GET /api/v1/status". A
        // route without a script gets a 404, which still comes from a daemon that can be reached.
        return daemon.answers.value(r.method + " " + r.path, json(404, R"({"error":"Not found"})"));
    });
    platform::fakes::FakeServices services;
    DaemonLink link(services.services(), daemon.server.address());
    auto& connection = link.connection();
    link.start();
    ASSERT_TRUE(waitUntil([&] { return link.startupReadsFinished(); }, kBoundMs));
    // These checks secure the starting point. The startup reads must have finished by failing to
    // reach the daemon, and the rate of 50 differs from the 25 awaited later, so the change can
    // only come from a new read.
    ASSERT_TRUE(connection.status() && connection.status()->offline);
    ASSERT_TRUE(isUnreachableMessage(connection.settingsError())) << connection.settingsError().toStdString();
    EXPECT_EQ(connection.animationRate(), 50);

    // The daemon starts listening: the next poll finds it.
    away = false;
    ASSERT_TRUE(waitUntil([&] { return connection.animationRate() == 25; }, kBoundMs));
    EXPECT_EQ(connection.switcherAddress(), QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(connection.settingsError().isEmpty()) << connection.settingsError().toStdString();
    // The settings, the preset list and the switcher's inputs are separate reads that may finish
    // at different times, so each gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return link.presetList().size() == 1; }, kBoundMs));
    EXPECT_EQ(link.presetList().at(0).id, "p1");
    ASSERT_TRUE(waitUntil([&] { return connection.sourceLabel(1) == QStringLiteral("CAM1"); }, kBoundMs));
    // Values that arrive from the daemon must not count as edits by the operator.
    EXPECT_FALSE(connection.settingsModified());
    link.shutdown();
}

// A 500 is an answer, so the daemon counts as reachable and the failed read is not repeated by
// later polls.
TEST(DaemonReturn, AFailureOtherThanReachingTheDaemonStays) {
    ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/settings"] = json(500, "");
    platform::fakes::FakeServices services;
    DaemonLink link(services.services(), daemon.server.address());
    link.start();
    ASSERT_TRUE(waitUntil([&] { return link.startupReadsFinished(); }, kBoundMs));
    // Waiting for two more polls gives the link real chances to read the settings again. Without
    // that wait, the count of 1 below would hold simply because it was checked too early.
    const int polls = daemon.count("GET /api/v1/status");
    ASSERT_TRUE(waitUntil([&] { return daemon.count("GET /api/v1/status") >= polls + 2; }, kBoundMs));
    EXPECT_EQ(link.connection().settingsError(), QStringLiteral("Daemon returned 500"));
    EXPECT_EQ(daemon.count("GET /api/v1/settings"), 1);
    link.shutdown();
}

TEST(DaemonReturn, TheLibraryWarningIsSaidOnceAndAgainOnlyWhenItChanges) {
    ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/status"] = json(
        200, R"({"mode":"mock","connection":"connected","libraryWarning":"1 stored preset could not be read and is kept aside"})");
    // Only the connection part is used here, so the messages counted are its own and not those of
    // the whole link.
    testing::ConnectionFixture f(daemon.server.address());
    QSignalSpy said(&f.connection, &ConnectionController::message);
    run(f.connection.startStatus());
    // At least four answers carry the same warning by now, so a link that spoke at each poll would
    // have sent several messages instead of one.
    ASSERT_TRUE(waitUntil([&] { return daemon.count("GET /api/v1/status") >= 4; }, kBoundMs));
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.at(0).at(0).toString(), QStringLiteral("1 stored preset could not be read and is kept aside"));

    daemon.answers["GET /api/v1/status"] = json(
        200, R"({"mode":"mock","connection":"connected","libraryWarning":"2 stored presets could not be read and are kept aside"})");
    const int polls = daemon.count("GET /api/v1/status");
    // Three more polls let the changed warning arrive repeatedly, so a count of 2 shows both that
    // the new text is said and that it is not said again.
    ASSERT_TRUE(waitUntil([&] { return daemon.count("GET /api/v1/status") >= polls + 3; }, kBoundMs));
    ASSERT_EQ(said.count(), 2);
    EXPECT_EQ(said.at(1).at(0).toString(), QStringLiteral("2 stored presets could not be read and are kept aside"));
    f.connection.stopPolling();
}

// The real daemon, stopped and started again by the test on its own port.
struct RealDaemonReturn : ::testing::Test {
    // Members are destroyed in reverse order: the spies first, then the link, then the services
    // and the daemon it was built on. Keep the link below those two.
    testing::DaemonProcess daemon;
    platform::fakes::FakeServices services;
    std::unique_ptr<DaemonLink> link;
    std::unique_ptr<QSignalSpy> said;
    std::unique_ptr<QSignalSpy> failed;
    // Its first argument is the id a preset had offline, the second the id the daemon gave it.
    std::unique_ptr<QSignalSpy> rebound;
    // The port of the first start, used again at each restart, because the link keeps the address
    // it was built with.
    quint16 port = 0;

    // The spies are attached before the link starts, so no early signal is missed. The link must
    // have seen the daemon once before a test takes it away.
    void SetUp() override {
        ASSERT_TRUE(daemon.start());
        port = daemon.port();
        link = std::make_unique<DaemonLink>(services.services(), daemon.address());
        said = std::make_unique<QSignalSpy>(link.get(), &DaemonLink::message);
        failed = std::make_unique<QSignalSpy>(link.get(), &DaemonLink::operationFailed);
        rebound = std::make_unique<QSignalSpy>(link.get(), &DaemonLink::presetIdChanged);
        link->start();
        ASSERT_TRUE(waitUntil([&] { return link->connection().daemonReachable(); }, kBoundMs));
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed, and the link is still null if the daemon never
        // started.
        if (link) link->shutdown();
    }
    void goAway() {
        daemon.stop();
        // The process is gone before the link notices. Waiting for the link's own view makes sure
        // that what a test does next happens in the offline state.
        ASSERT_TRUE(waitUntil([&] { return !link->connection().daemonReachable(); }, kBoundMs));
    }
    // Starts on the same port and data folder, so the daemon's library survives the absence.
    // Reachable does not mean merged: tests that expect a merge then wait for its message.
    void comeBack() {
        ASSERT_TRUE(daemon.start(port));
        ASSERT_TRUE(waitUntil([&] { return link->connection().daemonReachable(); }, kBoundMs));
    }
    // Fills the fields that are compared after the merge with telling values; x makes the
    // superSource blocks of different presets distinct.
    PresetContent content(const char* name, int x) {
        PresetContent c;
        c.name = QString::fromUtf8(name);
        c.superSource = testing::superSourceBlock(x);
        c.motion = Json{{"durationMs", 700}};
        c.squareGrid = true;
        c.widescreenGridSubdivisions = 12;
        return c;
    }
    Json daemonLibrary() {
        // Asks for a failure when the daemon cannot be reached, so that presets held by the editor
        // are not mistaken for the daemon's library.
        const Result<Json> listed = run(link->client().listPresets(DaemonClient::WhenUnreachable::Fail));
        EXPECT_TRUE(listed.ok()) << listed.error();
        // On failure an empty array is returned, so the comparison that follows fails plainly and
        // nothing reads a missing value.
        return listed ? *listed : Json::array();
    }
    // Two presets as a show file holds them.
    static Json offlineShow() {
        Json show = Json::array();
        for (const char* name : {"Show A", "Show B"})
            show.push_back({{"schemaVersion", 1}, {"id", std::string("s-") + name}, {"name", name},
                            {"superSource", testing::superSourceBlock(5)}});
        return show;
    }
    std::vector<std::string> names(const Json& summaries) {
        std::vector<std::string> result;
        for (const Json& s : summaries) result.push_back(s["name"].get<std::string>());
        return result;
    }
};

TEST_F(RealDaemonReturn, PresetsMadeWhileItWasAwayJoinTheLibraryOnceInTheirOrder) {
    // Made while the daemon runs, so it lies in the daemon's library and not in the offline store;
    // the store holds 2 presets later, not 3.
    run(link->client().createPreset(content("Kept", 0)));
    goAway();
    const Result<Json> first = run(link->client().createPreset(content("First", 10)));
    const Result<Json> second = run(link->client().createPreset(content("Second", 20)));
    ASSERT_TRUE(first.ok() && second.ok());
    ASSERT_EQ(link->offlineStore().presets().size(), 2u);

    comeBack();
    ASSERT_TRUE(waitUntil([&] { return said->count() == 1; }, kBoundMs));
    EXPECT_EQ(said->at(0).at(0).toString(),
              QStringLiteral("2 presets made while the daemon was unreachable were added to the library"));
    EXPECT_EQ(failed->count(), 0);
    EXPECT_TRUE(link->offlineStore().presets().empty());
    const Json library = daemonLibrary();
    // New presets go on top, so the offline ones must be added oldest first. First is added above
    // Kept, then Second above First, which gives the order the operator saw offline.
    EXPECT_EQ(names(library), (std::vector<std::string>{"Second", "First", "Kept"}));
    ASSERT_TRUE(waitUntil([&] { return link->presetList().size() == 3; }, kBoundMs));
    EXPECT_EQ(listedNames(link->presetList()), (std::vector<std::string>{"Second", "First", "Kept"}));

    // Every field a preset is made from arrived; the old ids map onto the new ones.
    const Result<Json> stored = run(link->client().getPreset(QString::fromStdString(library[1]["id"])));
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ((*stored)["superSource"], testing::superSourceBlock(10));
    EXPECT_EQ((*stored)["motion"]["durationMs"], 700);
    EXPECT_EQ((*stored)["squareGrid"], true);
    EXPECT_EQ((*stored)["widescreenGridSubdivisions"], 12);
    ASSERT_EQ(rebound->count(), 2);
    // The first change of id belongs to First, which confirms that the older preset was sent
    // first.
    EXPECT_EQ(rebound->at(0).at(0).toString().toStdString(), (*first)["id"].get<std::string>());
    EXPECT_EQ(rebound->at(0).at(1).toString().toStdString(), library[1]["id"].get<std::string>());

    // Away and back twice more: nothing is added again.
    goAway();
    comeBack();
    goAway();
    comeBack();
    // There is no message to wait for, since none is expected. The second absence gives a late or
    // repeated merge time to show up in the library and in the count.
    EXPECT_EQ(names(daemonLibrary()), (std::vector<std::string>{"Second", "First", "Kept"}));
    EXPECT_EQ(said->count(), 1);
}

// The store is newest first: Third, broken, First. Adding runs from the oldest, so First gets in,
// broken is refused and the run stops there. Third was never tried and stays, because adding it
// past the failure would lose the order.
TEST_F(RealDaemonReturn, AFailureKeepsTheRestAndSaysWhy) {
    goAway();
    run(link->client().createPreset(content("First", 10)));
    // Stored offline without a superSource block: the daemon cannot be given it.
    Json stored = link->offlineStore().presets();
    Json broken = stored[0];
    broken["id"] = "broken";
    broken.erase("superSource");
    // Put in front of First, so that it counts as newer and is tried after it.
    stored.insert(stored.begin(), broken);
    ASSERT_TRUE(link->offlineStore().replaceAll(stored).ok());
    ASSERT_TRUE(run(link->client().createPreset(content("Third", 30))).ok());
    // replaceAll marked the store as a whole library: this case is about adding.
    services.keyValueStore.values.remove(QString::fromLatin1(OfflinePresetStore::kReplacesLibraryKey));

    comeBack();
    // The failure and the message about what did get in are separate signals, so each has its own
    // wait.
    ASSERT_TRUE(waitUntil([&] { return failed->count() == 1; }, kBoundMs));
    EXPECT_TRUE(failed->at(0).at(0).toString().contains(QStringLiteral("superSource"))) << failed->at(0).at(0).toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return said->count() == 1; }, kBoundMs));
    EXPECT_EQ(said->at(0).at(0).toString(),
              QStringLiteral("1 preset made while the daemon was unreachable was added to the library"));
    EXPECT_EQ(names(daemonLibrary()), (std::vector<std::string>{"First"}));
    const Json left = link->offlineStore().presets();
    // The preset that was added has left the store, so it will not be added twice, while the
    // refused one is kept and not lost.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]["name"], "Third");
    EXPECT_EQ(left[1]["id"], "broken");
}

TEST_F(RealDaemonReturn, AShowOpenedWhileItWasAwayReplacesTheLibraryInOneGoWhenTheOperatorSaysSo) {
    run(link->client().createPreset(content("Old", 0)));
    goAway();
    ASSERT_TRUE(run(link->client().replacePresets(offlineShow())).ok());
    // A preset made after the show was opened belongs to the show from then on, which is why the
    // question speaks of 3 presets and not 2.
    ASSERT_TRUE(run(link->client().createPreset(content("Made after", 7))).ok());

    // The answer is the index of the choice. It has to be queued before the daemon is back,
    // because the question is asked on return.
    services.fileDialogs.choiceAnswers.push_back(0);  // Replace
    comeBack();
    ASSERT_TRUE(waitUntil([&] { return said->count() == 1; }, kBoundMs));
    EXPECT_EQ(services.fileDialogs.questions,
              QStringList{QStringLiteral("Replace the library with the show's 3 presets? The daemon holds 1 preset that "
                                         "is not in the show.")});
    EXPECT_EQ(said->at(0).at(0).toString(), QStringLiteral("The show opened while the daemon was unreachable is now the daemon's library"));
    EXPECT_EQ(names(daemonLibrary()), (std::vector<std::string>{"Made after", "Show A", "Show B"}));
    EXPECT_TRUE(link->offlineStore().presets().empty());
    // The mark has to go together with the presets. The second absence below checks that neither a
    // question nor a replacement follows from it.
    EXPECT_FALSE(link->offlineStore().replacesLibrary());
    EXPECT_EQ(rebound->count(), 3);
    goAway();
    comeBack();
    EXPECT_EQ(names(daemonLibrary()), (std::vector<std::string>{"Made after", "Show A", "Show B"}));
    EXPECT_EQ(services.fileDialogs.questions.size(), 1);
}

TEST_F(RealDaemonReturn, KeepBothLeavesThePresetsTheShowDoesNotHold) {
    run(link->client().createPreset(content("Made by a panel", 0)));
    goAway();
    ASSERT_TRUE(run(link->client().replacePresets(offlineShow())).ok());

    comeBack();  // no answer: the dialog closed, which deletes nothing
    ASSERT_TRUE(waitUntil([&] { return said->count() == 1; }, kBoundMs));
    EXPECT_EQ(services.fileDialogs.questions,
              QStringList{QStringLiteral("Replace the library with the show's 2 presets? The daemon holds 1 preset that "
                                         "is not in the show.")});
    EXPECT_EQ(said->at(0).at(0).toString(), QStringLiteral("The show opened while the daemon was unreachable joined the daemon's library"));
    // The show's presets come first in their own order, and the daemon's preset stays below them.
    EXPECT_EQ(names(daemonLibrary()), (std::vector<std::string>{"Show A", "Show B", "Made by a panel"}));
    EXPECT_EQ(failed->count(), 0);
    EXPECT_TRUE(link->offlineStore().presets().empty());
}

// The daemon starts with an empty library here, so the replacement would delete nothing and no
// question is needed.
TEST_F(RealDaemonReturn, AShowThatHoldsTheWholeLibraryReplacesItUnasked) {
    goAway();
    ASSERT_TRUE(run(link->client().replacePresets(offlineShow())).ok());
    comeBack();
    ASSERT_TRUE(waitUntil([&] { return said->count() == 1; }, kBoundMs));
    EXPECT_TRUE(services.fileDialogs.questions.isEmpty());
    EXPECT_EQ(names(daemonLibrary()), (std::vector<std::string>{"Show A", "Show B"}));
}

// The daemon's library is as empty as in the test above, yet the operator is asked, because the
// replacement was left by an earlier run and not made in this one.
TEST_F(RealDaemonReturn, AReplaceLeftByAnEarlierRunIsNeverMadeUnasked) {
    goAway();
    ASSERT_TRUE(run(link->client().replacePresets(offlineShow())).ok());
    // The program ends before the daemon is back, and starts again with its stored presets.
    link->shutdown();
    link.reset();
    ASSERT_TRUE(daemon.start(port));
    // The services outlive the first link, so the new one finds the stored presets and their mark
    // in them, as a restarted program would.
    link = std::make_unique<DaemonLink>(services.services(), daemon.address());
    // The fixture's spies watched the first link, so the new link needs a spy of its own, attached
    // before it starts.
    QSignalSpy nextSaid(link.get(), &DaemonLink::message);
    services.fileDialogs.choiceAnswers.push_back(0);  // Replace
    link->start();
    ASSERT_TRUE(waitUntil([&] { return nextSaid.count() == 1; }, kBoundMs));
    EXPECT_EQ(services.fileDialogs.questions,
              QStringList{QStringLiteral("Replace the library with the show's 2 presets? The show was opened while the "
                                         "daemon was unreachable, before the program last started.")});
    EXPECT_EQ(names(daemonLibrary()), (std::vector<std::string>{"Show A", "Show B"}));
}

}  // namespace
}  // namespace orvane::link
