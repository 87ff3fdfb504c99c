// The real orvane-daemon against the atem-sim process on loopback: connecting, the state
// read back, live recalls at 50 and 60 Hz with one packet per frame, loss both ways, a
// switcher restart in the middle of a show and at the end of a recall, the HTTP status
// following the link, and the event stream following recalls and changes made at the
// switcher's own panel. Waits are for events (the simulator's log, the status, the
// stream) with generous bounds, never for a time.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>

#include "tests/daemon/DaemonProcess.h"
#include "tests/daemon/EventClient.h"
#include "tests/daemon/Layouts.h"
#include "tests/daemon/SimProcess.h"

namespace {

using namespace orvane::daemon::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Json otherLayout() {
    return Json{{"id", 0},
                {"boxes", Json::array({box(0, true, 1, 0, 0, 600, 3200), box(1, false, 2, 800, 450, 500),
                                       box(2, true, 3010, -2400, -450, 300), box(3, true, 4, 1600, 900, 250)})}};
}

Json motionBlock(int durationMs) {
    Json boxes = Json::array();
    for (int i = 0; i < 4; ++i) {
        Json live = box(i, true, 1, 0, 0, 400);
        boxes.push_back(Json{{"entry", live}, {"live", live}, {"exit", live}, {"delayMs", 0},
                             {"durationMs", durationMs}, {"easing", "ease-in-out-cubic"},
                             {"sourceTransition", "cut-midpoint"}, {"cutPoint", 0.5},
                             {"entryBehavior", "nearest-edge"}, {"exitBehavior", "nearest-corner"},
                             {"entryScaleFromZero", false}, {"exitScaleToZero", true},
                             {"cropAspect", {{"width", 16}, {"height", 9}, {"linked", false}}}});
    }
    return Json{{"masterDurationMs", durationMs}, {"boxes", boxes}};
}

std::string connectionOf(const DaemonProcess& d) {
    const Json status = d.get("/api/v1/status").json();
    return status.is_object() ? status.value("connection", "") : "";
}

Json switcherLayout(const DaemonProcess& d) {
    const Json state = d.get("/api/v1/state").json();
    if (!state.is_object() || !state.contains("superSources") || state["superSources"].empty()) return {};
    return shownLayout(state["superSources"][0]);
}

class DaemonWithSimulator : public ::testing::Test {
protected:
    TempFolder folder;
    SimProcess sim{folder.path()};
    DaemonProcess daemon{folder.path() / "data", folder.path() / "settings.json"};

    void startBoth(std::vector<std::string> simArgs = {}) {
        ASSERT_TRUE(sim.start(std::move(simArgs)));
        setenv("ORVANE_ATEM_PORT", std::to_string(sim.port()).c_str(), 1);
        ASSERT_TRUE(daemon.start());
    }

    void connect() {
        const Reply r = daemon.send("POST", "/api/v1/connection", {{"host", "127.0.0.1"}});
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.json()["mode"], "atem");
        EXPECT_NE(r.json()["connection"], "disconnected");
        ASSERT_TRUE(waitFor([&] { return connectionOf(daemon) == "connected"; }, 15s));
    }

    Reply recall(const Json& layout, int durationMs) const {
        return daemon.send("POST", "/api/v1/recalls",
                           {{"live", true}, {"superSource", layout}, {"motion", motionBlock(durationMs)}});
    }

    // A recall of 1 s to otherLayout(), with the simulator restarted once the packets it
    // took show the recall in its last 200 ms; the recall's answer.
    Reply recallRestartedAtTheEnd() {
        const std::size_t before = sim.changePackets().size();
        auto answer = std::async(std::launch::async, [&] { return recall(otherLayout(), 1000); });
        const bool late = waitFor(
            [&] {
                const auto packets = sim.changePackets();
                return packets.size() > before && packets.back().us - packets[before].us >= 800'000;
            },
            20s);
        sim.signal(SIGUSR1);
        EXPECT_TRUE(late);
        return answer.get();
    }
};

TEST_F(DaemonWithSimulator, ConnectsReadsTheSwitcherAndFollowsTheLink) {
    startBoth();
    connect();
    const Json status = daemon.get("/api/v1/status").json();
    EXPECT_EQ(status["mode"], "atem");
    EXPECT_EQ(status["productIdentifier"], "ATEM Simulated 4 M/E");
    const Json state = daemon.get("/api/v1/state").json();
    ASSERT_EQ(state["inputs"].size(), 16u);
    EXPECT_EQ(state["inputs"][11], (Json{{"id", 3010}, {"shortName", "MP1"}, {"longName", "Media Player 1"},
                                         {"allowedInSuperSourceBox", true}, {"allowedAsSuperSourceArt", true}}));
    EXPECT_EQ(state["inputs"][13], (Json{{"id", 6000}, {"shortName", "SSRC"}, {"longName", "SuperSource"},
                                         {"allowedInSuperSourceBox", false}, {"allowedAsSuperSourceArt", false}}));
    EXPECT_EQ(switcherLayout(daemon), startLayout());

    // A source the switcher refuses in a box, or an id it does not list, never goes out.
    for (const int refused : {6000, 70000}) {
        Json layout = otherLayout();
        layout["boxes"][1]["source"] = refused;
        const Reply r = recall(layout, 0);
        EXPECT_EQ(r.status, 409) << r.body;
        EXPECT_EQ(r.error().rfind("Box 2: ", 0), 0u) << r.body;
    }
    EXPECT_TRUE(sim.changePackets().empty()) << "the switcher took no change";
    std::ifstream settings(folder.path() / "settings.json");
    EXPECT_EQ(Json::parse(settings, nullptr, false)["atemHost"], "127.0.0.1");

    // The switcher goes away: connecting while the link retries, disconnected after 3 s.
    sim.stop();
    ASSERT_TRUE(waitFor([&] { return connectionOf(daemon) == "connecting"; }, 15s));
    ASSERT_TRUE(waitFor([&] { return connectionOf(daemon) == "disconnected"; }, 15s));
    EXPECT_EQ(daemon.get("/api/v1/state").status, 409);
    // It comes back on the same port: the link finds it by itself.
    const int port = sim.port();
    ASSERT_TRUE(sim.start({}, port));
    EXPECT_TRUE(waitFor([&] { return connectionOf(daemon) == "connected"; }, 15s));

    // A daemon that starts with the saved address connects by itself.
    EXPECT_EQ(daemon.stop(SIGTERM), 0);
    ASSERT_TRUE(daemon.start());
    EXPECT_TRUE(waitFor([&] { return connectionOf(daemon) == "connected"; }, 15s));
    EXPECT_EQ(daemon.get("/api/v1/status").json()["mode"], "atem");

    const Reply mock = daemon.send("POST", "/api/v1/connection", {{"host", "mock"}});
    ASSERT_EQ(mock.status, 200);
    EXPECT_EQ(mock.json()["mode"], "mock");
    EXPECT_EQ(mock.json()["connection"], "connected");
}

TEST_F(DaemonWithSimulator, ARecallByIdMovesTheSwitcherToTheStoredLayout) {
    startBoth();
    connect();
    const Reply created = daemon.send("POST", "/api/v1/presets",
                                      {{"name", "Wide"}, {"superSource", otherLayout()}, {"motion", motionBlock(300)}});
    ASSERT_EQ(created.status, 201) << created.body;
    const std::string path = "/api/v1/presets/" + created.json()["id"].get<std::string>() + "/recalls";

    // Refused before anything reaches the switcher: an unknown id, a page's forged Origin.
    const Reply unknown =
        daemon.send("POST", "/api/v1/presets/00000000-0000-4000-8000-000000000000/recalls", {{"live", true}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.error(), "Preset not found");
    Headers forged = standardHeaders(daemon.port(), true);
    forged.emplace_back("Origin", "http://evil.example");
    EXPECT_EQ(httpRequest(daemon.port(), "POST", path, forged, R"({"live":true})").status, 403);
    EXPECT_TRUE(sim.changePackets().empty());

    const Reply r = daemon.send("POST", path, {{"live", true}});
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json()["presetId"], created.json()["id"]);
    EXPECT_EQ(r.json()["playback"]["completed"], true);
    EXPECT_EQ(sim.boxes(), otherLayout()["boxes"]);
    EXPECT_TRUE(waitFor([&] { return switcherLayout(daemon) == otherLayout(); }, 15s)) << switcherLayout(daemon);
}

TEST_F(DaemonWithSimulator, ANoAnswerReadsDisconnectedAfterThreeSeconds) {
    // A port where nothing answers: the simulator is started only to learn a free port.
    startBoth();
    sim.stop();
    const auto started = Clock::now();
    const Reply r = daemon.send("POST", "/api/v1/connection", {{"host", "127.0.0.1"}});
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.json()["connection"], "connecting");
    ASSERT_TRUE(waitFor([&] { return connectionOf(daemon) == "disconnected"; }, 15s));
    EXPECT_GE(Clock::now() - started, 2900ms);
}

struct RecallCase {
    const char* name;
    std::string generation;
    int frameRateHz;
    std::string lossPercent;
};

class LiveRecall : public DaemonWithSimulator, public ::testing::WithParamInterface<RecallCase> {};

TEST_P(LiveRecall, EachRecallAnswersOnceTheSwitcherShowsItsLayoutWithOnePacketPerFrame) {
    const RecallCase c = GetParam();
    startBoth({"--generation", c.generation, "--loss", c.lossPercent, "--seed", "3"});
    connect();
    ASSERT_EQ(daemon.send("PUT", "/api/v1/settings", {{"frameRateHz", c.frameRateHz}}).status, 200);
    // Back to back, each starting as soon as the one before has answered.
    const int recalls = c.lossPercent == "0" ? 2 : 6;
    for (int run = 0; run < recalls; ++run) {
        const Json layout = run % 2 == 0 ? otherLayout() : startLayout();
        const std::size_t before = sim.changePackets().size();
        const Reply r = recall(layout, 1000);
        ASSERT_EQ(r.status, 200) << r.body;
        const Json playback = r.json()["playback"];
        EXPECT_EQ(playback["completed"], true);
        EXPECT_FALSE(playback.contains("linkLost")) << playback;
        // Complete means the switcher has taken the last frame: it shows the layout now.
        EXPECT_EQ(sim.boxes(), layout["boxes"]) << run;
        const int frames = playback["framesSent"].get<int>();
        EXPECT_LE(frames, c.frameRateHz);
        EXPECT_GE(frames, c.frameRateHz / 4);  // late frames under sanitizers skip ahead
        // framesSent counts the packets that went out, and the switcher took each once. A
        // frame in which rounding left every box where it was sends nothing, and frames held
        // back while lost packets are resent go out together.
        const auto packets = sim.changePackets();
        EXPECT_EQ(static_cast<int>(packets.size() - before), frames) << run;
        for (std::size_t i = before; i < packets.size(); ++i) EXPECT_LE(packets[i].commands, 4);
        EXPECT_TRUE(waitFor([&] { return switcherLayout(daemon) == layout; }, 15s)) << switcherLayout(daemon);
    }
    EXPECT_EQ(connectionOf(daemon), "connected");
}

INSTANTIATE_TEST_SUITE_P(
    AtRates, LiveRecall,
    ::testing::Values(RecallCase{"from_8_0_at_50_hz", "8", 50, "0"}, RecallCase{"from_8_0_at_60_hz", "8", 60, "0"},
                      RecallCase{"before_8_0_at_50_hz", "7", 50, "0"},
                      RecallCase{"five_percent_loss_each_way_at_50_hz", "8", 50, "5"},
                      RecallCase{"twenty_percent_loss_each_way_at_50_hz", "8", 50, "20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaemonWithSimulator, ARestartMidShowIsNoticedAndTheShowEndsOnItsLayout) {
    startBoth({"--reboot-silence", "1500"});
    connect();
    auto show = std::async(std::launch::async, [&] { return recall(otherLayout(), 3000); });
    // The show is under way once the simulator has taken some of its frames.
    ASSERT_TRUE(waitFor([&] { return sim.changePackets().size() >= 10; }, 20s));
    sim.signal(SIGUSR1);
    ASSERT_TRUE(waitFor([&] { return !sim.logLines("reboot").empty(); }, 20s));
    EXPECT_TRUE(waitFor([&] { return connectionOf(daemon) != "connected"; }, 20s));
    // Back by itself: a new session after the restart, and the status follows.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto sessions = sim.logLines("session");
            return !sessions.empty() && sessions.back().at(0) > sim.logLines("reboot").back().at(0);
        },
        20s));
    EXPECT_TRUE(waitFor([&] { return connectionOf(daemon) == "connected"; }, 20s));

    // Frames during the outage were kept; once back the show went on to its layout.
    const Reply cut = show.get();
    ASSERT_EQ(cut.status, 200) << cut.body;
    EXPECT_EQ(cut.json()["playback"]["completed"], true);
    EXPECT_EQ(cut.json()["playback"]["linkLost"], true);
    EXPECT_EQ(sim.boxes(), otherLayout()["boxes"]);

    // The show goes on: the next recall ends on its layout.
    const Reply again = recall(startLayout(), 300);
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(sim.boxes(), startLayout()["boxes"]);
}

TEST_F(DaemonWithSimulator, ARestartInTheLastMomentsOfARecallEndsWithTheRecalledLayout) {
    startBoth({"--reboot-silence", "800"});
    connect();
    const Reply r = recallRestartedAtTheEnd();
    // The switcher is back within the recall's reach: the last frames go again and the
    // answer comes once it has taken them.
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json()["playback"]["completed"], true);
    EXPECT_EQ(sim.boxes(), otherLayout()["boxes"]);
    EXPECT_TRUE(waitFor([&] { return switcherLayout(daemon) == otherLayout(); }, 15s)) << switcherLayout(daemon);
}

TEST_F(DaemonWithSimulator, ASwitcherGoneAtTheEndOfARecallIsNoCompletionAndGetsTheLayoutWhenBack) {
    startBoth({"--reboot-silence", "6000"});
    connect();
    const Reply r = recallRestartedAtTheEnd();
    // The link reads disconnected before the switcher returns: the answer says the layout
    // is not shown.
    EXPECT_EQ(r.status, 503) << r.body;
    EXPECT_NE(r.error().find("sent again as soon as the link is back"), std::string::npos) << r.body;
    EXPECT_NE(sim.boxes(), otherLayout()["boxes"]);
    // Once the switcher is back, the daemon sends the layout without being asked again.
    EXPECT_TRUE(waitFor([&] { return sim.boxes() == otherLayout()["boxes"]; }, 30s)) << sim.boxes();
    EXPECT_TRUE(waitFor([&] { return switcherLayout(daemon) == otherLayout(); }, 15s)) << switcherLayout(daemon);
}

// The snapshot a stream client gets first: status, boxes (of each of superSources) and
// verified presets.
std::vector<StreamEvent> snapshotOf(EventClient& client, int superSources = 1) {
    std::vector<StreamEvent> events;
    for (int i = 0; i < superSources + 2; ++i) {
        if (auto event = client.next(20s)) events.push_back(std::move(*event));
    }
    return events;
}

TEST_F(DaemonWithSimulator, AStreamClientSeesARecallStartItsBoxesAndItsEnd) {
    startBoth();
    connect();
    const Reply created = daemon.send("POST", "/api/v1/presets",
                                      {{"name", "Wide"}, {"superSource", otherLayout()}, {"motion", motionBlock(500)}});
    ASSERT_EQ(created.status, 201) << created.body;
    const Json id = created.json()["id"];
    EventClient client;
    ASSERT_TRUE(client.open(daemon.port(), standardHeaders(daemon.port(), false)));
    ASSERT_EQ(client.status(), 200);
    const auto snapshot = snapshotOf(client);
    ASSERT_EQ(namesOf(snapshot), (std::vector<std::string>{"status", "boxes", "companion"}));
    EXPECT_EQ(snapshot[0].json()["connection"], "connected");
    EXPECT_EQ(snapshot[0].json()["productIdentifier"], "ATEM Simulated 4 M/E");
    EXPECT_EQ(snapshot[1].json(), boxesEvent(startLayout()));
    EXPECT_EQ(snapshot[2].json(), (Json{{"verifiedPresetIds", Json::array()}}));

    auto answer = std::async(std::launch::async, [&] {
        return daemon.send("POST", "/api/v1/presets/" + id.get<std::string>() + "/recalls", {{"live", true}});
    });
    // Until the switcher's boxes, as it reports them, make the preset verified.
    std::vector<StreamEvent> events;
    while (auto event = client.next(20s)) {
        events.push_back(*event);
        if (event->name == "companion" && event->json()["verifiedPresetIds"] == Json::array({id})) break;
    }
    const Reply r = answer.get();
    ASSERT_EQ(r.status, 200) << r.body;
    const auto names = namesOf(events);
    ASSERT_EQ(names.back(), "companion") << ::testing::PrintToString(names);
    const auto finished = std::find(names.begin(), names.end(), "recall-finished") - names.begin();
    ASSERT_LT(finished, static_cast<long>(names.size()));
    EXPECT_EQ(names.front(), "recall-started");
    const Json timing{{"presetId", id}, {"live", true}, {"durationMs", 500}};
    EXPECT_EQ(events.front().json(), timing);
    EXPECT_EQ(events[finished].json(), timing);
    // The boxes as the switcher reported them, at most once per frame it took; the last
    // may come after the end, once the switcher has echoed the recall's last frame.
    const auto boxes = std::count(names.begin(), names.end(), "boxes");
    EXPECT_GE(std::count(names.begin(), names.begin() + finished, "boxes"), 1);
    EXPECT_LE(boxes, r.json()["playback"]["framesSent"].get<int>());
    EXPECT_EQ(boxes + 3, static_cast<long>(names.size())) << ::testing::PrintToString(names);
    const auto last = std::find(names.rbegin(), names.rend(), "boxes");
    EXPECT_EQ(events[static_cast<std::size_t>(names.rend() - last - 1)].json(), boxesEvent(otherLayout()));
}

TEST_F(DaemonWithSimulator, ABoxChangedAtTheSwitchersOwnPanelReachesAStreamClient) {
    startBoth();
    connect();
    Json changed = startLayout();
    changed["boxes"][1] = box(1, false, 5, 100, -200, 300);
    const Reply created = daemon.send("POST", "/api/v1/presets", {{"name", "Panel"}, {"superSource", changed}});
    ASSERT_EQ(created.status, 201) << created.body;
    EventClient client;
    ASSERT_TRUE(client.open(daemon.port(), standardHeaders(daemon.port(), false)));
    ASSERT_EQ(snapshotOf(client).size(), 3u);

    const auto typed = Clock::now();
    ASSERT_TRUE(sim.command("box 1 0 5 100 -200 300"));
    const auto boxes = client.next(20s);
    const auto arrived = Clock::now();
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->name, "boxes");
    EXPECT_EQ(boxes->json(), boxesEvent(changed));
    const auto companion = client.next(20s);
    ASSERT_TRUE(companion);
    EXPECT_EQ(companion->json(), (Json{{"verifiedPresetIds", Json::array({created.json()["id"]})}}));
    RecordProperty("panelToStreamMs",
                   std::to_string(std::chrono::duration<double, std::milli>(arrived - typed).count()));
}

// Cuts at the switcher's own panel on its second M/E: the status and the stream say where
// the SuperSource is and which inputs are on air through it, and a recall while it is on
// program says the audience saw it.
TEST_F(DaemonWithSimulator, TheStatusAndTheStreamFollowWhatTheSwitcherPutsOnAir) {
    startBoth({"--mes", "2"});
    connect();
    const Json start = daemon.get("/api/v1/status").json()["onAir"];
    EXPECT_EQ(start["mixEffects"], (Json::array({Json{{"id", 0}, {"program", 1}, {"preview", 2}},
                                                 Json{{"id", 1}, {"program", 1}, {"preview", 2}}})));
    EXPECT_EQ(start["superSources"], (Json::array({Json{{"id", 0}, {"onProgram", false}, {"onPreview", false},
                                                         {"inputs", Json::array()}}})));
    EventClient client;
    ASSERT_TRUE(client.open(daemon.port(), standardHeaders(daemon.port(), false)));
    ASSERT_EQ(snapshotOf(client).front().json()["onAir"], start);

    // Each tally event until one shows what is wanted.
    const auto tallyUntil = [&](const std::function<bool(const Json&)>& wanted) {
        while (const auto event = client.nextNamed("tally", 20s)) {
            if (wanted(event->json())) return true;
        }
        return false;
    };
    const auto superSource = [](const Json& onAir) { return onAir["superSources"][0]; };
    const auto onProgram = [](const Json& onAir) { return onAir["tally"]["program"]; };

    ASSERT_TRUE(sim.command("program 1 6000"));
    EXPECT_TRUE(tallyUntil([&](const Json& a) {
        return superSource(a)["onProgram"] == true && superSource(a)["inputs"] == Json::array({1, 2, 3, 4}) &&
               onProgram(a) == Json::array({1, 2, 3, 4, 6000});
    }));
    // Box 0 shows camera 7 while on air: camera 7 is on air through the SuperSource, camera 1
    // no longer is (though M/E 0 keeps it on program).
    ASSERT_TRUE(sim.command("box 0 1 7 -800 450 500"));
    EXPECT_TRUE(tallyUntil([&](const Json& a) {
        return superSource(a)["inputs"] == Json::array({2, 3, 4, 7}) &&
               onProgram(a) == Json::array({1, 2, 3, 4, 7, 6000});
    }));
    EXPECT_EQ(superSource(daemon.get("/api/v1/status").json()["onAir"])["inputs"], Json::array({2, 3, 4, 7}));

    const Reply onAir = recall(otherLayout(), 200);
    ASSERT_EQ(onAir.status, 200) << onAir.body;
    EXPECT_EQ(onAir.json()["onAir"], true);

    ASSERT_TRUE(sim.command("program 1 1"));
    EXPECT_TRUE(tallyUntil([&](const Json& a) { return superSource(a)["onProgram"] == false; }));
    const Reply offAir = recall(startLayout(), 200);
    ASSERT_EQ(offAir.status, 200) << offAir.body;
    EXPECT_EQ(offAir.json()["onAir"], false);
}

// Recalls that each interrupt the one before, on a lossy link where the switcher's reports
// lag behind the frames sent: each takes over from where the one before left the boxes.
// Frames can be late or skipped on a busy machine, so the packets are held against time:
// a move that starts at rest from the handed-over place can only have gone as far as its
// easing allows in the time since it was asked for, while one that started from a lagging
// report jumps back at once.
TEST_F(DaemonWithSimulator, ARecallInterruptingARecallTakesOverWithoutAJumpOnTheWire) {
    startBoth({"--loss", "20", "--seed", "11"});
    connect();
    // Each moves box 0 the other way from the one before: the turns of its x part the log.
    const int targets[] = {2400, -2400, 1800, -1800};
    constexpr long long kDurationUs = 1'000'000;
    const auto micros = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
    };
    std::vector<long long> takeOvers;  // when each recall after the first was asked for
    std::vector<std::future<Reply>> answers;
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        const std::size_t before = sim.changePackets().size();
        if (i > 0) takeOvers.push_back(micros());
        Json layout = startLayout();
        layout["boxes"][0]["x"] = targets[i];
        answers.push_back(std::async(std::launch::async, [this, layout] { return recall(layout, 1000); }));
        // Each but the last is cut short a little before halfway through, by the switcher's
        // own times: late frames are skipped, so their count says little.
        if (i + 1 < std::size(targets)) {
            ASSERT_TRUE(waitFor(
                [&] {
                    const auto packets = sim.changePackets();
                    return packets.size() > before + 1 && packets.back().us - packets[before].us >= kDurationUs * 2 / 5;
                },
                20s));
        }
    }
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const Reply r = answers[i].get();
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.json()["playback"]["completed"], i + 1 == answers.size()) << i << ": " << r.body;
    }

    // Box 0's x as the switcher took each packet, and when.
    std::vector<long long> at;
    std::vector<long long> x;
    for (const auto& fields : sim.logLines("layout")) {
        at.push_back(fields[0]);
        x.push_back(fields[3]);
    }
    ASSERT_FALSE(x.empty());
    const auto way = [&](std::size_t recall) { return targets[recall] > 0 ? 1 : -1; };
    const auto moves = [&](std::size_t k, std::size_t recall) { return (x[k] - x[k - 1]) * way(recall) > 0; };
    std::size_t handed = 0;  // the last packet of the recall taken over
    for (std::size_t i = 1; i < std::size(targets); ++i) {
        std::size_t first = handed + 1;  // the first packet that moves the new way
        while (first < x.size() && !moves(first, i)) ++first;
        ASSERT_LT(first, x.size()) << "recall " << i << " never moved box 0";
        handed = first - 1;
        while (handed > 0 && !moves(handed, i - 1)) --handed;
        std::size_t last = first;  // this recall's last packet: the next one turns back
        while (last + 1 < x.size() && !moves(last + 1, i - 1)) ++last;
        const long long from = x[handed];
        const auto distance = static_cast<double>(std::llabs(targets[i] - from));
        for (std::size_t k = handed + 1; k <= last; ++k) {
            // An eased move from rest has covered at most 4u^3 of the way after a share u of
            // its time (the in-out cubic's first half is exactly that).
            const double u = std::clamp(static_cast<double>(at[k] - takeOvers[i - 1]) / kDurationUs, 0.0, 1.0);
            const double reach = std::min(1.0, 4 * u * u * u) * distance + 1;  // +1: rounding to whole units
            EXPECT_LE(std::llabs(x[k] - from), reach)
                << "recall " << i << " from x " << from << ": packet " << k - handed << " at x " << x[k] << ", "
                << (at[k] - takeOvers[i - 1]) / 1000 << " ms after it was asked for";
        }
        handed = last;
    }
    EXPECT_EQ(x.back(), targets[std::size(targets) - 1]);
}

// With two SuperSources the stream tells the boxes of each, by its id, and a preset is on
// air while the SuperSource it was last recalled on shows its layout (one never recalled, on
// any): the same layout on the other SuperSource does not count.
TEST_F(DaemonWithSimulator, EverySuperSourceIsFollowedAndAPresetIsOnAirWhereItWasLastRecalled) {
    startBoth({"--supersources", "2"});
    connect();
    EventClient client;
    ASSERT_TRUE(client.open(daemon.port(), standardHeaders(daemon.port(), false)));
    ASSERT_EQ(client.status(), 200);
    const auto snapshot = snapshotOf(client, 2);
    ASSERT_EQ(namesOf(snapshot), (std::vector<std::string>{"status", "boxes", "boxes", "companion"}));
    EXPECT_EQ(snapshot[1].json()["superSourceId"], 0);
    EXPECT_EQ(snapshot[1].json()["id"], 0);
    EXPECT_EQ(snapshot[2].json()["superSourceId"], 1);
    EXPECT_EQ(snapshot[2].json()["id"], 1);

    const auto created = [&](const char* name) {
        const Reply r = daemon.send("POST", "/api/v1/presets",
                                    {{"name", name}, {"superSource", otherLayout()}, {"motion", motionBlock(300)}});
        EXPECT_EQ(r.status, 201) << r.body;
        return r.json()["id"];
    };
    const Json recalled = created("Recalled");
    const Json never = created("Never recalled");
    const auto verified = [&] { return daemon.get("/api/v1/companion/status").json()["verifiedPresetIds"]; };
    EXPECT_EQ(verified(), Json::array());

    const Reply second = daemon.send("POST", "/api/v1/presets/" + recalled.get<std::string>() + "/recalls",
                                     {{"live", true}, {"superSourceId", 1}});
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_TRUE(waitFor([&] { return verified() == Json::array({never, recalled}); }, 15s)) << verified();
    // The stream said so, and showed the second SuperSource's boxes as they moved.
    std::vector<StreamEvent> events;
    while (auto event = client.next(20s)) {
        events.push_back(*event);
        if (event->name == "companion" && event->json()["verifiedPresetIds"] == Json::array({never, recalled})) break;
    }
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().name, "companion") << ::testing::PrintToString(namesOf(events));
    const auto last = std::find_if(events.rbegin(), events.rend(), [](const StreamEvent& e) { return e.name == "boxes"; });
    ASSERT_NE(last, events.rend());
    EXPECT_EQ(last->json(), boxesEvent(otherLayout(), 1));
    for (const StreamEvent& event : events) {
        if (event.name == "boxes") {
            EXPECT_EQ(event.json()["superSourceId"], 1) << "the first SuperSource did not move";
        }
    }

    // The layout leaves the second SuperSource and comes onto the first, by recalls of no preset.
    const auto play = [&](int superSource, const Json& layout) {
        const Reply r = daemon.send("POST", "/api/v1/recalls",
                                    {{"live", true}, {"superSourceId", superSource}, {"superSource", layout}, {"motion", motionBlock(300)}});
        EXPECT_EQ(r.status, 200) << r.body;
    };
    play(1, startLayout());
    EXPECT_TRUE(waitFor([&] { return verified() == Json::array(); }, 15s)) << verified();
    play(0, otherLayout());
    EXPECT_TRUE(waitFor([&] { return verified() == Json::array({never}); }, 15s))
        << "only the preset never recalled is on air on the first SuperSource: " << verified();
}

}  // namespace
