// The real orvane-daemon process over HTTP, on a free port with temporary folders.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "DaemonProcess.h"
#include "EventClient.h"
#include "Layouts.h"

namespace {

using namespace orvane::daemon::testing;
using namespace std::chrono_literals;

// A layout in which every box changes in another way: move, exit, source, enter-ready.
Json otherLayout() {
    // Planned from startLayout(), these boxes give the actions move, exit, source and unchanged,
    // in box order, and the recall tests assert that list. Box 1 is switched off here, so a recall
    // back to startLayout() makes it enter. A change to any number here has to keep those results.
    return Json{{"id", 0},
                {"boxes", Json::array({box(0, true, 1, 0, 0, 600, 3200), box(1, false, 2, 800, 450, 500),
                                       box(2, true, 5, -800, -450, 500), box(3, true, 4, 800, -450, 500)})}};
}

// Gives all four boxes the same timing: no delay, and durationMs both for the box and for the
// whole move, so motionBlock(400) ends after 400 ms. Box 2, the one whose source changes in
// otherLayout(), gets "hide-cut"; the others get "cut-midpoint". The whole numbers in cropAspect
// matter to the preset test, which looks for them in the stored text.
Json motionBlock(int durationMs) {
    Json boxes = Json::array();
    for (int i = 0; i < 4; ++i) {
        Json live = box(i, true, 1, 0, 0, 400);
        boxes.push_back(Json{{"entry", live}, {"live", live}, {"exit", live}, {"delayMs", 0},
                             {"durationMs", durationMs}, {"easing", "ease-in-out-cubic"},
                             {"sourceTransition", i == 2 ? "hide-cut" : "cut-midpoint"}, {"cutPoint", 0.5},
                             {"entryBehavior", "nearest-edge"}, {"exitBehavior", "nearest-corner"},
                             {"entryScaleFromZero", false}, {"exitScaleToZero", true},
                             {"cropAspect", {{"width", 16}, {"height", 9}, {"linked", false}}}});
    }
    return Json{{"masterDurationMs", durationMs}, {"boxes", boxes}};
}

// Reads the layout back over HTTP and passes it through shownLayout(), so that it can be compared
// directly with startLayout() and otherLayout(). The state must be readable: while the link to a
// real switcher is still connecting, this path answers 409 and has no superSources.
Json switcherBoxes(const DaemonProcess& d) {
    const Reply state = d.get("/api/v1/state");
    return shownLayout(state.json()["superSources"][0]);
}

// The actions come back in box order, so index 1 is box 1. The answer must hold plan.actions:
// operator[] on a const Json may not be used with a member that is absent, so check the status
// first wherever a recall could be refused.
std::vector<std::string> actionsOf(const Json& answer) {
    std::vector<std::string> out;
    for (const Json& a : answer["plan"]["actions"]) out.push_back(a["action"].get<std::string>());
    return out;
}

// GoogleTest builds a new fixture for each test, so each one gets its own process, port, empty
// library and default settings. Nothing stored or recalled in one test reaches the next.
class DaemonService : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the bodies can take a
    // listening daemon for granted.
    void SetUp() override { ASSERT_TRUE(daemon.start()) << "the daemon did not print its port"; }

    // Must name the same file as the second argument given to daemon below, since
    // SettingsClampRefuseAndPersist reads the file from here after the daemon has written it.
    std::filesystem::path settingsPath() const { return folder.path() / "settings.json"; }
    // A status other than 201 is reported, but the test goes on with whatever body came back. On
    // success the result is the record as the daemon stored it, with the id and times it assigned,
    // not the body that was sent.
    Json create(const Json& body) {
        const Reply r = daemon.send("POST", "/api/v1/presets", body);
        EXPECT_EQ(r.status, 201) << r.body;
        return r.json();
    }

    // Declared before daemon, whose paths are taken from it. Members are destroyed in reverse
    // order, so the process has ended before its folder is removed; swapping the two would break
    // both.
    TempFolder folder;
    DaemonProcess daemon{folder.path() / "presets", folder.path() / "settings.json"};
};

TEST_F(DaemonService, StatusStateAndSimulatedSwitcher) {
    const Json status = daemon.get("/api/v1/status").json();
    EXPECT_EQ(status["mode"], "mock");
    EXPECT_EQ(status["connection"], "connected");
    EXPECT_EQ(status["productIdentifier"], "Mock ATEM");
    // The length of a time written like 2025-01-31T14:03:27.512Z: 10 for the date, 1 for the T, 12
    // for the time with milliseconds and 1 for the Z.
    EXPECT_EQ(status["updatedAt"].get<std::string>().size(), 24u);

    const Json state = daemon.get("/api/v1/state").json();
    std::vector<int> ids;
    for (const Json& input : state["inputs"]) ids.push_back(input["id"].get<int>());
    // Compared as a vector, so the order counts as well as the ids. The next check relies on it:
    // position 1 holds id 1.
    const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 1000, 2001, 2002, 3010, 3011, 3020, 3021, 6000, 7001, 7002, 10010, 10011};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(state["inputs"][1]["shortName"], "CAM1");
    EXPECT_EQ(state["superSources"].size(), 1u);
    EXPECT_EQ(shownLayout(state["superSources"][0]), startLayout());
    // No preset has been created yet, so the library file is made at the start and not at the
    // first write.
    EXPECT_TRUE(std::filesystem::exists(daemon.dataDir() / "library.sqlite3"));
}

TEST_F(DaemonService, PresetCrudKeepsOrderAndUnknownMembers) {
    EXPECT_EQ(daemon.get("/api/v1/presets").body, "[]");
    // The members are sent in another order than the daemon gives back, and the name has spaces
    // around it, so the checks below show both the reordering and the trimming. notes and extra
    // are unknown to the daemon and must come through untouched.
    const Json a = create({{"name", "  First  "}, {"superSource", startLayout()}, {"notes", "keep me"},
                           {"widescreenGridSubdivisions", 8}, {"squareGrid", false}, {"motion", motionBlock(1000)},
                           {"extra", {{"nested", true}}}});
    const Json b = create({{"name", "Second"}, {"superSource", otherLayout()}});

    // The record's members, in order, then the unknown ones in theirs.
    std::vector<std::string> keys;
    // Walking the members gives their order in the answer because Json is ordered_json; a plain
    // nlohmann::json would sort them by name and hide a change of order.
    for (auto it = a.begin(); it != a.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expectedKeys{"schemaVersion", "id", "name", "createdAt", "updatedAt", "source",
                                                "widescreenGridSubdivisions", "squareGrid", "superSource", "motion",
                                                "notes", "extra"};
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(a["name"], "First");
    EXPECT_EQ(a["schemaVersion"], 1);
    // Objects of ordered_json compare as sequences, so this also fails if the members are right
    // but in another order. The same holds for the other whole-object comparisons here.
    EXPECT_EQ(a["source"], Json({{"mode", "mock"}, {"productIdentifier", "Mock ATEM"}, {"apiVersion", "v1"}}));
    EXPECT_EQ(a["createdAt"], a["updatedAt"]);
    EXPECT_EQ(a["id"].get<std::string>().size(), 36u);
    // Looks at the text because comparing values would not tell: 16 and 16.0 are equal as Json
    // numbers, but a width turned into a floating-point number would be written 16.0.
    EXPECT_NE(a.dump().find("\"cropAspect\":{\"width\":16,\"height\":9"), std::string::npos) << "integers stay integers";

    // Newest first, as summaries.
    const Json list = daemon.get("/api/v1/presets").json();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], b["id"]);
    EXPECT_EQ(list[1]["id"], a["id"]);
    // In a summary the boxes stand at the top level, lifted out of superSource, and updatedAt,
    // motion and the unknown members are left out.
    EXPECT_EQ(list[1], Json({{"id", a["id"]}, {"name", "First"}, {"createdAt", a["createdAt"]}, {"source", a["source"]},
                             {"boxes", startLayout()["boxes"]}}));

    // Full record, exactly as created.
    const std::string idA = a["id"].get<std::string>();
    EXPECT_EQ(daemon.get("/api/v1/presets/" + idA).json(), a);

    // Update: content replaced in place, unknown members kept, motion kept when not given.
    std::this_thread::sleep_for(5ms);
    // The body leaves out motion and notes and adds later, so one request covers a replaced, a
    // kept and a new member.
    const Reply updated = daemon.send("PUT", "/api/v1/presets/" + idA,
                                      {{"name", "Renamed"}, {"superSource", otherLayout()}, {"later", 3}});
    ASSERT_EQ(updated.status, 200) << updated.body;
    const Json u = updated.json();
    EXPECT_EQ(u["name"], "Renamed");
    EXPECT_EQ(u["createdAt"], a["createdAt"]);
    // Times go down to the millisecond, so an update in the same millisecond as the creation would
    // carry the same text. The 5 ms pause before the request rules that out.
    EXPECT_NE(u["updatedAt"], a["updatedAt"]);
    EXPECT_EQ(u["superSource"], otherLayout());
    EXPECT_EQ(u["motion"], a["motion"]);
    EXPECT_EQ(u["notes"], "keep me");
    EXPECT_EQ(u["later"], 3);
    EXPECT_EQ(daemon.get("/api/v1/presets/" + idA).json(), u);
    // The list follows the order of creation: the preset just updated stays at index 1, behind the
    // newer one.
    EXPECT_EQ(daemon.get("/api/v1/presets").json()[1]["name"], "Renamed") << "an update keeps the place";

    // Delete.
    EXPECT_EQ(daemon.send("DELETE", "/api/v1/presets/" + idA, Json()).status, 204);
    const Reply gone = daemon.get("/api/v1/presets/" + idA);
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.error(), "Preset not found");
    EXPECT_EQ(daemon.get("/api/v1/presets").json().size(), 1u);
    // Updating a deleted id does not bring the preset back, and deleting it a second time is 404,
    // not another 204.
    EXPECT_EQ(daemon.send("PUT", "/api/v1/presets/" + idA, {{"name", "x"}}).status, 404);
    EXPECT_EQ(daemon.send("DELETE", "/api/v1/presets/" + idA, Json()).status, 404);

    // Survives a restart.
    EXPECT_EQ(daemon.stop(SIGTERM), 0);
    // The new process takes a free port again, perhaps another one; get() follows because it asks
    // for the current port. The data folder is the same, which is what carries the preset over.
    // The exit code 0 above shows a normal exit, since stop() gives -signal for a process that the
    // signal killed.
    ASSERT_TRUE(daemon.start());
    EXPECT_EQ(daemon.get("/api/v1/presets/" + b["id"].get<std::string>()).json(), b);
}

TEST_F(DaemonService, BulkReplaceKeepsRecordsAsGiven) {
    create({{"name", "Old"}, {"superSource", startLayout()}});
    // Each element treats its id in another way: a usable one, none at all, a number, and one
    // already taken by the first element. All four must be stored, so the daemon has to settle the
    // last three ids itself.
    const Json given = Json::array({
        Json{{"schemaVersion", 1}, {"id", "kept-id"}, {"name", "One"}, {"createdAt", "2025-01-31T14:03:27.512Z"},
             {"custom", {1, 2}}, {"superSource", startLayout()}},
        Json{{"schemaVersion", 1}, {"name", "No id"}, {"superSource", otherLayout()}},
        Json{{"id", 42}, {"name", "Number id"}},
        Json{{"id", "kept-id"}, {"name", "Repeated id"}},
    });
    const Reply r = daemon.send("PUT", "/api/v1/presets", {{"presets", given}});
    ASSERT_EQ(r.status, 200) << r.body;
    // The answer is the library's summaries, as the list gives them; the records are stored whole.
    const Json answer = r.json();
    ASSERT_EQ(answer.size(), 4u);
    EXPECT_EQ(r.body, daemon.get("/api/v1/presets").body);
    // The record has no source, so its summary has none either: a member that is absent is left
    // out, not filled in. The createdAt given by the client is kept too.
    EXPECT_EQ(answer[0], Json({{"id", "kept-id"}, {"name", "One"}, {"createdAt", "2025-01-31T14:03:27.512Z"},
                               {"boxes", startLayout()["boxes"]}}));
    EXPECT_FALSE(answer[1].contains("superSource"));
    EXPECT_EQ(answer[1]["id"].get<std::string>().size(), 36u);
    const Json second = daemon.get("/api/v1/presets/" + answer[1]["id"].get<std::string>()).json();
    std::vector<std::string> keys;
    for (auto it = second.begin(); it != second.end(); ++it) keys.push_back(it.key());
    // The assigned id goes in after schemaVersion, and nothing else is added: no createdAt,
    // updatedAt or source, unlike a preset made with POST.
    EXPECT_EQ(keys, (std::vector<std::string>{"schemaVersion", "id", "name", "superSource"}));
    // The number 42 is not kept as a number: ids are strings in the library. What text it becomes
    // is left open here.
    EXPECT_TRUE(answer[2]["id"].is_string());
    // Of two elements with the same id the first keeps it and the later one gets another, so both
    // can be fetched. The next check confirms that kept-id still leads to the first record, custom
    // member included.
    EXPECT_NE(answer[3]["id"], "kept-id");
    EXPECT_EQ(daemon.get("/api/v1/presets/kept-id").json(), given[0]);

    // One element that is not an object refuses everything.
    const std::string before = daemon.get("/api/v1/presets").body;
    // The first element is good and the second is not, so a daemon that stored elements as it went
    // would have changed the library before reaching the 7. The unchanged list afterwards shows
    // that checking comes before writing.
    const Reply bad = daemon.send("PUT", "/api/v1/presets", {{"presets", Json::array({given[0], 7})}});
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.error(), "presets[1] must be an object");
    EXPECT_EQ(daemon.get("/api/v1/presets").body, before);

    // An empty list empties the library.
    EXPECT_EQ(daemon.send("PUT", "/api/v1/presets", {{"presets", Json::array()}}).status, 200);
    EXPECT_EQ(daemon.get("/api/v1/presets").body, "[]");
}

TEST_F(DaemonService, SettingsClampRefuseAndPersist) {
    // With no settings file yet, the rate is 50 and atemHost is absent rather than empty.
    EXPECT_EQ(daemon.get("/api/v1/settings").json(), Json({{"frameRateHz", 50}}));
    struct Row {
        Json body;
        int status;
        Json answer;
        const char* error;
    };
    // The rows run in turn against one daemon, so each accepted one changes the settings for those
    // after it. Rates are rounded to a whole number and held between 1 and 60: 75.4 gives 60, 29.5
    // gives 30, and 0.4 and -3 both give 1. Keep the accepted row with 45 and an address last,
    // because the file and the restart below are checked against it.
    const Row rows[] = {
        {{{"frameRateHz", 75.4}}, 200, {{"frameRateHz", 60}}, ""},
        {{{"frameRateHz", 0.4}}, 200, {{"frameRateHz", 1}}, ""},
        {{{"frameRateHz", 29.5}}, 200, {{"frameRateHz", 30}}, ""},
        {{{"frameRateHz", -3}}, 200, {{"frameRateHz", 1}}, ""},
        {{{"frameRateHz", "fast"}}, 400, nullptr, "frameRateHz must be a number"},
        {{{"frameRateHz", nullptr}}, 400, nullptr, "frameRateHz must be a number"},
        {{{"atemHost", "switcher.local"}}, 400, nullptr, "atemHost must be an IPv4 address such as 192.168.1.100, or empty"},
        {{{"atemHost", 10}}, 400, nullptr, "atemHost must be a string holding an IPv4 address, or empty"},
        {{{"atemHost", "192.168.1.256"}}, 400, nullptr, "atemHost must be an IPv4 address such as 192.168.1.100, or empty"},
        {{{"frameRateHz", 45}, {"atemHost", "127.0.0.1"}, {"other", true}}, 200,
         {{"frameRateHz", 45}, {"atemHost", "127.0.0.1"}}, ""},
    };
    for (const Row& row : rows) {
        const Reply r = daemon.send("PUT", "/api/v1/settings", row.body);
        EXPECT_EQ(r.status, row.status) << row.body.dump();
        // An accepted answer must be the complete settings after the change, so the unknown member
        // "other" in the last row may not show up in it.
        if (row.status == 200) EXPECT_EQ(r.json(), row.answer) << row.body.dump();
        else EXPECT_EQ(r.error(), row.error) << row.body.dump();
    }
    EXPECT_EQ(daemon.stop(SIGTERM), 0);
    std::ifstream file(settingsPath());
    std::stringstream text;
    text << file.rdbuf();
    // The file must hold exactly these two members; the refused rows and the unknown member leave
    // no trace in it. It is read after the daemon has exited, when no write can be under way.
    EXPECT_EQ(Json::parse(text.str()), Json({{"frameRateHz", 45}, {"atemHost", "127.0.0.1"}}));
    EXPECT_FALSE(std::filesystem::exists(settingsPath().string() + ".tmp"));

    ASSERT_TRUE(daemon.start());
    EXPECT_EQ(daemon.get("/api/v1/settings").json(), Json({{"frameRateHz", 45}, {"atemHost", "127.0.0.1"}}));
    // The stored address is a switcher on the network: the daemon starts connecting to it.
    EXPECT_EQ(daemon.get("/api/v1/status").json()["mode"], "atem");
    // An empty address removes the member instead of storing an empty string, and the rate, which
    // was not sent, stays at 45.
    EXPECT_EQ(daemon.send("PUT", "/api/v1/settings", {{"atemHost", ""}}).json(), Json({{"frameRateHz", 45}}));
}

TEST_F(DaemonService, ConnectionSelectsTheSwitcher) {
    // Four numbers with dots are not enough: 300 is above 255, the most that one part of an IPv4
    // address can hold.
    const Reply bad = daemon.send("POST", "/api/v1/connection", {{"host", "10.0.0.300"}});
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.error(), "Invalid ATEM IP address");

    // Nothing answers on loopback: the link is connecting and nothing can be read.
    const Reply real = daemon.send("POST", "/api/v1/connection", {{"host", "127.0.0.1"}});
    EXPECT_EQ(real.status, 200);
    EXPECT_EQ(real.json()["mode"], "atem");
    // Checks what the link is not, since which of the other states it is in at this moment depends
    // on timing.
    EXPECT_NE(daemon.get("/api/v1/status").json()["connection"], "connected");
    EXPECT_EQ(daemon.get("/api/v1/state").status, 409);
    const Reply capture = daemon.send("POST", "/api/v1/presets/capture", {{"name", "x"}});
    EXPECT_EQ(capture.status, 409);
    EXPECT_FALSE(capture.error().empty());
    // Without a readable switcher this path still answers, with an empty list, where state and
    // capture give 409.
    EXPECT_EQ(daemon.get("/api/v1/companion/status").json(), Json({{"verifiedPresetIds", Json::array()}}));

    // Spaces around the host are ignored. Both "mock" and an empty host, as in the last check,
    // lead back to the simulated switcher, which is connected by the time the answer comes.
    const Reply mock = daemon.send("POST", "/api/v1/connection", {{"host", " mock "}});
    EXPECT_EQ(mock.status, 200);
    EXPECT_EQ(mock.json()["connection"], "connected");
    EXPECT_EQ(daemon.send("POST", "/api/v1/connection", {{"host", ""}}).json()["mode"], "mock");
}

TEST_F(DaemonService, CaptureAndVerifiedIds) {
    const Reply r = daemon.send("POST", "/api/v1/presets/capture",
                                {{"name", "Captured 14:03:27"}, {"widescreenGridSubdivisions", 12},
                                 {"squareGridSubdivisions", 6}, {"squareGrid", true}});
    ASSERT_EQ(r.status, 201) << r.body;
    const Json captured = r.json();
    EXPECT_EQ(captured["name"], "Captured 14:03:27");
    EXPECT_EQ(shownLayout(captured["superSource"]), startLayout());
    // A capture stores more than the boxes: art and border come along. The comparison above goes
    // through shownLayout(), which is why they are checked separately.
    EXPECT_TRUE(captured["superSource"].contains("art") && captured["superSource"].contains("border"));
    EXPECT_FALSE(captured.contains("motion"));
    EXPECT_EQ(captured["squareGridSubdivisions"], 6);
    const Json other = create({{"name", "Other"}, {"superSource", otherLayout()}});
    // The captured preset is the older of the two and the list is newest first, so it stands at
    // index 1.
    EXPECT_EQ(daemon.get("/api/v1/presets").json()[1]["id"], captured["id"]);

    // Verified means that the preset's layout is the one the switcher shows now. Creating a newer
    // preset with another layout therefore changes nothing here.
    EXPECT_EQ(daemon.get("/api/v1/companion/status").json()["verifiedPresetIds"], Json::array({captured["id"]}));
    // Playing the other layout verifies the other preset instead.
    const Reply played = daemon.send("POST", "/api/v1/recalls", {{"live", true}, {"superSource", otherLayout()}});
    ASSERT_EQ(played.status, 200) << played.body;
    EXPECT_EQ(daemon.get("/api/v1/companion/status").json()["verifiedPresetIds"], Json::array({other["id"]}));
}

TEST_F(DaemonService, RecallPlansAndMockRunsChangeNothing) {
    const Reply same = daemon.send("POST", "/api/v1/recalls",
                                   {{"presetId", "p1"}, {"live", false}, {"superSource", startLayout()},
                                    {"motion", motionBlock(1000)}});
    ASSERT_EQ(same.status, 200) << same.body;
    EXPECT_EQ(same.json()["presetId"], "p1");
    EXPECT_EQ(actionsOf(same.json()), (std::vector<std::string>{"unchanged", "unchanged", "unchanged", "unchanged"}));

    Json layout = otherLayout();
    layout["boxes"][3] = box(3, true, 4, 800, -450, 500);
    // live is left out on purpose: a recall without it is a mock run, and the answer says so with
    // live false.
    const Reply plan = daemon.send("POST", "/api/v1/recalls", {{"superSource", layout}});
    ASSERT_EQ(plan.status, 200) << plan.body;
    EXPECT_EQ(actionsOf(plan.json()), (std::vector<std::string>{"move", "exit", "source", "unchanged"}));
    EXPECT_EQ(plan.json()["live"], false);
    EXPECT_EQ(switcherBoxes(daemon), startLayout()) << "a mock run changes nothing";

    // Entering: box 1 off, then on again.
    ASSERT_EQ(daemon.send("POST", "/api/v1/recalls", {{"live", true}, {"superSource", otherLayout()}}).status, 200);
    // The live recall just before left box 1 off, and this plan is made from that state. The same
    // layout planned from the start would give unchanged for box 1.
    const Reply enter = daemon.send("POST", "/api/v1/recalls", {{"superSource", startLayout()}});
    EXPECT_EQ(actionsOf(enter.json())[1], "enter");
}

// Each input says where the switcher lets it be shown; a recall that would put a source
// anywhere the switcher does not list or allow it is refused, naming the box or the art's
// member, and the switcher keeps its layout: nothing is sent, not even an id in range.
TEST_F(DaemonService, SourcesTheSwitcherRefusesAreMarkedAndNeverRecalled) {
    const Json state = daemon.get("/api/v1/state").json();
    std::map<int, Json> inputs;
    for (const Json& input : state["inputs"]) inputs[input["id"].get<int>()] = input;
    // The fallback given to value() is the opposite of what is expected, here false and in the
    // next loop true, so an input that lacks the member fails the check instead of passing by
    // default.
    for (const int id : {0, 1, 8, 1000, 2001, 3010, 3011, 3021}) {
        EXPECT_EQ(inputs.at(id).value("allowedInSuperSourceBox", false), true) << id;
        EXPECT_EQ(inputs.at(id).value("allowedAsSuperSourceArt", false), true) << id;
    }
    for (const int id : {6000, 7001, 7002, 10010, 10011}) {
        EXPECT_EQ(inputs.at(id).value("allowedInSuperSourceBox", true), false) << id;
        EXPECT_EQ(inputs.at(id).value("allowedAsSuperSourceArt", true), false) << id;
    }
    EXPECT_EQ(inputs.at(3010)["longName"], "Media Player 1") << "the members before stay";

    // otherLayout() has no art, so the switcher's own is added to each layout. Every art source is
    // then one the switcher already uses, except the single member that a case replaces.
    const Json art = state["superSources"][0]["art"];
    // box counts from 0 while the messages count from 1, so box 1 is expected to be reported as
    // Box 2. A box of -1 means that the case changes the art instead.
    struct Case {
        const char* name;
        const char* member;  // "source" of a box, or "fillSource" / "keySource" of the art
        int box;
        int source;
        const char* error;
    };
    const Case cases[] = {
        {"SuperSource in box 2", "source", 1, 6000,
         "Box 2: the switcher does not allow input 6000 (SuperSource) in a SuperSource box"},
        {"program in box 1", "source", 0, 10010,
         "Box 1: the switcher does not allow input 10010 (Program) in a SuperSource box"},
        {"an id past the range in box 3", "source", 2, 70000, "Box 3: the switcher has no input 70000"},
        {"the last id, unlisted, in box 4", "source", 3, 65535, "Box 4: the switcher has no input 65535"},
        {"preview as art fill", "fillSource", -1, 10011,
         "Art fill source: the switcher does not allow input 10011 (Preview) as SuperSource art"},
        {"an unlisted art key", "keySource", -1, 99, "Art key source: the switcher has no input 99"},
    };
    for (const Case& c : cases) {
        Json layout = otherLayout();
        layout["art"] = art;
        if (c.box >= 0) layout["boxes"][c.box][c.member] = c.source;
        else layout["art"][c.member] = c.source;
        // A mock run is refused just like a live one, so a plan that succeeds is not one that
        // would be turned down for its sources when played.
        for (const bool live : {false, true}) {
            const Reply r = daemon.send("POST", "/api/v1/recalls", {{"live", live}, {"superSource", layout}});
            EXPECT_EQ(r.status, 409) << c.name << " live " << live << ": " << r.body;
            EXPECT_EQ(r.error(), c.error) << c.name << " live " << live;
        }
        EXPECT_EQ(switcherBoxes(daemon), startLayout()) << c.name;
    }
    // A disabled box's source goes to the switcher too.
    Json hidden = otherLayout();
    // Box 1 is switched off in otherLayout(), yet its source is checked like the others.
    hidden["boxes"][1]["source"] = 7001;
    EXPECT_EQ(daemon.send("POST", "/api/v1/recalls", {{"live", true}, {"superSource", hidden}}).error(),
              "Box 2: the switcher does not allow input 7001 (Clean Feed 1) in a SuperSource box");

    // A stored preset naming a refused source is refused the same way, when recalled by id.
    Json stored = otherLayout();
    stored["boxes"][3]["source"] = 6000;
    // Storing such a preset succeeds, as create() expects 201; the sources are checked when it is
    // recalled. The recall by id sends only live, so the layout that is refused comes from the
    // library.
    const Json preset = create({{"name", "Inside itself"}, {"superSource", stored}});
    const Reply byId = daemon.send("POST", "/api/v1/presets/" + preset["id"].get<std::string>() + "/recalls", {{"live", true}});
    EXPECT_EQ(byId.status, 409) << byId.body;
    EXPECT_EQ(byId.error(), "Box 4: the switcher does not allow input 6000 (SuperSource) in a SuperSource box");
    EXPECT_EQ(switcherBoxes(daemon), startLayout());

    // With every source allowed the same recall plays.
    EXPECT_EQ(daemon.send("POST", "/api/v1/recalls", {{"live", true}, {"superSource", otherLayout()}}).status, 200);
    EXPECT_EQ(switcherBoxes(daemon)["boxes"][2]["source"], 5);
}

TEST_F(DaemonService, LivePlaybackEndsExactlyOnTheLayout) {
    // 50 is also the default, but the frame count below depends on it, so the test sets it itself.
    ASSERT_EQ(daemon.send("PUT", "/api/v1/settings", {{"frameRateHz", 50}}).status, 200);
    // The time is taken on the client around the whole request, so it includes the move and any
    // delay of the machine. That is why only a lower bound is checked further down.
    const auto started = std::chrono::steady_clock::now();
    const Reply r = daemon.send("POST", "/api/v1/recalls",
                                {{"presetId", "p"}, {"live", true}, {"superSource", otherLayout()},
                                 {"motion", motionBlock(400)}});
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(r.status, 200) << r.body;
    const Json answer = r.json();
    EXPECT_EQ(actionsOf(answer), (std::vector<std::string>{"move", "exit", "source", "unchanged"}));
    EXPECT_EQ(answer["playback"]["completed"], true);
    EXPECT_EQ(answer["playback"]["frameRateHz"], 50);
    EXPECT_EQ(answer["playback"]["durationMs"], 400);
    // 20 frames at 50 Hz when every frame is on time; a late one skips ahead, never adds.
    EXPECT_LE(answer["playback"]["framesSent"].get<int>(), 20);
    // At 50 Hz a frame lasts 20 ms, so 400 ms hold 20 frames. The lower bound of 2 asks for at
    // least one step besides the final frame, and leaves room for a slow machine to skip the rest.
    EXPECT_GE(answer["playback"]["framesSent"].get<int>(), 2);
    // The answer comes when the move has ended, never before (a loaded machine only delays it).
    EXPECT_GE(took, 400ms);
    EXPECT_EQ(switcherBoxes(daemon), otherLayout());

    // Again: nothing left to change.
    const Reply again = daemon.send("POST", "/api/v1/recalls",
                                    {{"live", true}, {"superSource", otherLayout()}, {"motion", motionBlock(400)}});
    EXPECT_EQ(actionsOf(again.json()), (std::vector<std::string>{"unchanged", "unchanged", "unchanged", "unchanged"}));
}

TEST_F(DaemonService, ARecallSupersedesTheOneInProgress) {
    // A long linear move: its boxes leave the start at once and are far from the end for
    // as long as any loaded machine takes to send the next recall.
    Json slowMotion = motionBlock(60000);
    // The cubic easing of motionBlock() starts too slowly for this test: one second into 60, a
    // linear move is 1/60 of the way, about 1.7 percent, while ease-in-out-cubic is at 4 *
    // (1/60)^3, about 0.002 percent, which might not yet show in the layout.
    for (Json& entry : slowMotion["boxes"]) entry["easing"] = "linear";
    const Json slowBody{{"presetId", "slow"}, {"live", true}, {"superSource", otherLayout()}, {"motion", slowMotion}};
    // A live recall answers when its move is over, so this one needs a thread of its own. Its
    // timeout of 120 s is longer than the 60 s move; the usual 10 s could run out before the
    // second recall ends it.
    auto first = std::async(std::launch::async, [&] {
        return httpRequest(daemon.port(), "POST", "/api/v1/recalls", standardHeaders(daemon.port(), true),
                           slowBody.dump(), 120s);
    });
    // Under way once the switcher's layout has left the start.
    Json midway = switcherBoxes(daemon);
    // Polls until the layout differs from the start, and gives up after 60 s so that a recall that
    // moves nothing ends in a failed check below instead of a hang. The last layout read stays in
    // midway for those checks.
    for (const auto bound = std::chrono::steady_clock::now() + 60s;
         midway == startLayout() && std::chrono::steady_clock::now() < bound;
         midway = switcherBoxes(daemon)) {
        std::this_thread::sleep_for(10ms);
    }
    // Meanwhile the daemon keeps serving.
    EXPECT_EQ(daemon.get("/api/v1/status").status, 200);
    EXPECT_NE(midway, startLayout());
    EXPECT_NE(midway, otherLayout());

    const Reply second = daemon.send("POST", "/api/v1/recalls",
                                     {{"presetId", "fast"}, {"live", true}, {"superSource", startLayout()},
                                      {"motion", motionBlock(200)}});
    // The first request returns because the second one replaced it, long before its 60 s are over.
    // It is still a success with its full plan; completed false is what tells the client that the
    // move was cut short.
    const Reply earlier = first.get();
    ASSERT_EQ(earlier.status, 200) << earlier.body;
    EXPECT_EQ(earlier.json()["presetId"], "slow");
    EXPECT_EQ(earlier.json()["playback"]["completed"], false);
    EXPECT_EQ(actionsOf(earlier.json()), (std::vector<std::string>{"move", "exit", "source", "unchanged"}));
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(second.json()["playback"]["completed"], true);
    // Planned from where the boxes were when it arrived.
    EXPECT_EQ(actionsOf(second.json())[3], "unchanged");
    // Box 0 differs between the two layouts and was on its way, so it has to move back. Box 3 is
    // the same in both and had nothing to do in either recall. Had the second plan been made from
    // the start layout, box 0 would be unchanged too.
    EXPECT_NE(actionsOf(second.json())[0], "unchanged");
    EXPECT_EQ(switcherBoxes(daemon), startLayout());
}

struct BadRequest {
    const char* name;
    std::string method;
    std::string path;
    Headers headers;  // empty: the usual ones
    std::string body;
    int status;
    std::string error;
};

TEST_F(DaemonService, BadRequestsAreRefusedAndLeaveTheLibraryAlone) {
    const Json kept = create({{"name", "Kept"}, {"superSource", startLayout()}});
    const std::string id = kept["id"].get<std::string>();
    const int port = daemon.port();
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const Headers json{{"Host", host}, {"Content-Type", "application/json"}};
    // A complete, valid preset. In the rows that use it the refusal must come from the method, the
    // headers or what is appended to it, and if one were let through it would show as a new preset
    // in the library.
    const std::string goodBody = Json{{"name", "x"}, {"superSource", startLayout()}}.dump();

    const std::vector<BadRequest> rows = {
        {"invalid JSON", "POST", "/api/v1/presets", json, "{\"name\":", 400, "Request body is not valid JSON"},
        {"array body", "POST", "/api/v1/presets", json, "[1]", 400, "Request body must be a JSON object"},
        {"missing body", "POST", "/api/v1/presets", json, "", 400, "Request body is missing: a JSON object is expected"},
        {"name a number", "POST", "/api/v1/presets", json, R"({"name":5,"superSource":{"boxes":[]}})", 400, "name must be a string"},
        {"no layout", "POST", "/api/v1/presets", json, R"({"name":"n"})", 400, "superSource is missing"},
        {"box x text", "POST", "/api/v1/presets", json, R"({"name":"n","superSource":{"boxes":[{"x":"1"}]}})", 400,
         "superSource.boxes[0].x must be a number"},
        {"motion array", "PUT", "/api/v1/presets/" + id, json, R"({"motion":[]})", 400, "motion must be an object"},
        {"grid text", "POST", "/api/v1/presets", json, R"({"name":"n","superSource":{"boxes":[]},"squareGrid":"yes"})", 400,
         "squareGrid must be true or false"},
        {"presets not array", "PUT", "/api/v1/presets", json, R"({"presets":{}})", 400, "presets must be an array"},
        {"recall live text", "POST", "/api/v1/recalls", json, R"({"live":"yes","superSource":{}})", 400, "live must be true or false"},
        {"recall three boxes", "POST", "/api/v1/recalls", json, R"({"superSource":{"boxes":[{},{},{}]}})", 400,
         "superSource.boxes must hold four boxes, ids 0 to 3"},
        {"recall motion", "POST", "/api/v1/recalls", json,
         Json{{"superSource", startLayout()}, {"motion", {{"boxes", {{{"live", {{"id", 0}}}, {"easing", 1}}}}}}}.dump(), 400,
         "motion.boxes[0].easing must be a string"},
        {"connection host number", "POST", "/api/v1/connection", json, R"({"host":1})", 400, "host must be a string"},
        {"deep nesting", "POST", "/api/v1/presets", json, std::string(100000, '[') + std::string(100000, ']'), 400,
         "Request body is nested too deeply"},
        {"value, NUL, garbage", "POST", "/api/v1/presets", json, goodBody + std::string(1, '\0') + " not JSON {{{", 400,
         "Request body is not valid JSON"},
        {"unknown route", "GET", "/api/v1/nothing", {}, "", 404, "Not found"},
        {"outside api", "GET", "/", {}, "", 404, "Not found"},
        {"unknown preset", "GET", "/api/v1/presets/does-not-exist", {}, "", 404, "Preset not found"},
        {"injection id", "GET", "/api/v1/presets/x'%20OR%201=1--", {}, "", 404, "Preset not found"},
        {"wrong method", "DELETE", "/api/v1/status", {}, "", 405, "Method not allowed"},
        {"patch presets", "PATCH", "/api/v1/presets", json, goodBody, 405, "Method not allowed"},
        {"options preflight", "OPTIONS", "/api/v1/presets", {{"Host", host}}, "", 405,
         "Method not allowed: cross-origin requests are not served"},
        {"bad host", "GET", "/api/v1/presets", {{"Host", "evil.example:" + std::to_string(port)}}, "", 403,
         "Forbidden: the Host header must be " + host + " or localhost:" + std::to_string(port)},
        {"wrong port in host", "GET", "/api/v1/status", {{"Host", "127.0.0.1:1"}}, "", 403,
         "Forbidden: the Host header must be " + host + " or localhost:" + std::to_string(port)},
        {"origin", "POST", "/api/v1/presets", {{"Host", host}, {"Content-Type", "application/json"}, {"Origin", "http://evil.example"}},
         goodBody, 403, "Forbidden: requests from web pages are refused"},
        {"null origin", "PUT", "/api/v1/presets", {{"Host", host}, {"Content-Type", "application/json"}, {"Origin", "null"}},
         R"({"presets":[]})", 403, "Forbidden: requests from web pages are refused"},
        {"two hosts", "POST", "/api/v1/presets",
         {{"Host", host}, {"Host", "evil.example"}, {"Content-Type", "application/json"}}, goodBody, 400,
         "Bad request: more than one Host header"},
        {"fetch site", "GET", "/api/v1/presets", {{"Host", host}, {"Sec-Fetch-Site", "cross-site"}}, "", 403,
         "Forbidden: requests from web pages are refused"},
        {"text body", "POST", "/api/v1/presets", {{"Host", host}, {"Content-Type", "text/plain"}}, goodBody, 415,
         "Unsupported media type: the body must be sent as application/json"},
        {"form body", "PUT", "/api/v1/presets", {{"Host", host}, {"Content-Type", "application/x-www-form-urlencoded"}},
         R"({"presets":[]})", 415, "Unsupported media type: the body must be sent as application/json"},
        {"no content type", "DELETE", "/api/v1/presets/" + id, {{"Host", host}}, "{}", 415,
         "Unsupported media type: the body must be sent as application/json"},
        {"oversize body", "POST", "/api/v1/presets", json, std::string(1024 * 1024 + 10, ' '), 413,
         "Request body too large: at most 1048576 bytes are accepted"},
    };
    // Several rows would do damage if they were carried out: one deletes the kept preset, and two
    // replace the library with an empty list. Comparing the list before and after, and the full
    // record, catches that even where the status looks right.
    const std::string before = daemon.get("/api/v1/presets").body;
    for (const BadRequest& row : rows) {
        // Rows without headers get a correct Host, because a request with no Host is refused with
        // 403 and would not reach the routes these rows are about. The case of no Host at all is
        // in LocalhostHostAndHeaderLimits.
        const Reply r = httpRequest(port, row.method, row.path, row.headers.empty() ? Headers{{"Host", host}} : row.headers,
                                    row.body);
        EXPECT_EQ(r.status, row.status) << row.name << ": " << r.body;
        EXPECT_EQ(r.error(), row.error) << row.name;
        EXPECT_FALSE(r.hasHeader("access-control-allow-origin")) << row.name;
    }
    EXPECT_EQ(daemon.get("/api/v1/presets").body, before);
    EXPECT_EQ(daemon.get("/api/v1/presets/" + id).json(), kept);

    // An oversize bulk replace: refused from its Content-Length alone.
    Reply huge = httpRequest(port, "PUT", "/api/v1/presets",
                             {{"Host", host}, {"Content-Type", "application/json"}, {"Content-Length", "999999999"}}, "");
    // No body follows the headers, so a daemon that waited for the announced bytes would give no
    // answer and the status would be 0.
    EXPECT_EQ(huge.status, 413) << huge.body;
    EXPECT_EQ(daemon.get("/api/v1/presets").body, before);
    EXPECT_EQ(daemon.get("/api/v1/status").status, 200) << "still serving";
}

TEST_F(DaemonService, LocalhostHostAndHeaderLimits) {
    const int port = daemon.port();
    EXPECT_EQ(httpRequest(port, "GET", "/api/v1/status", {{"Host", "localhost:" + std::to_string(port)}}, "").status, 200);
    // The empty list goes straight to httpRequest(), which sends headers as given, so there really
    // is no Host here, unlike in the rows of the test above.
    EXPECT_EQ(httpRequest(port, "GET", "/api/v1/status", {}, "").status, 403) << "no Host at all";
    const Reply big = httpRequest(port, "GET", "/api/v1/status",
                                  {{"Host", "127.0.0.1:" + std::to_string(port)}, {"X-Filler", std::string(40000, 'a')}}, "");
    EXPECT_EQ(big.status, 431);
    EXPECT_FALSE(big.error().empty());
}

// The answers' bytes, head and body, for each way a connection ends and for an answer
// without a body, exactly as clients have always had them.
TEST_F(DaemonService, AnswersKeepTheirExactBytes) {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(daemon.port()) + "\r\n";
    const std::string common = "Server: orvane-daemon\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    // These are the 21 bytes that Content-Length states in the answers below. Changing the text
    // means changing that number too, as with the 70 of the size message.
    const std::string notFound = R"({"error":"Not found"})";
    // Kept apart from common because the 204 at the end has no body and therefore neither
    // Content-Type nor Content-Length.
    const std::string notFoundFields = common + "Content-Type: application/json\r\n";
    struct Case {
        const char* name;
        std::string request;
        std::string answer;
    };
    // The first two cases send two requests at once on one connection: the first keeps it open and
    // the second ends it, so both answers arrive in order and then the connection ends. Connection
    // is written only where it departs from the version's default: close for HTTP/1.1, keep-alive
    // for HTTP/1.0.
    const Case cases[] = {
        {"HTTP/1.1 kept alive, then closed",
         "GET /api/v1/none HTTP/1.1\r\n" + host + "\r\nGET /api/v1/none HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n",
         "HTTP/1.1 404 Not Found\r\n" + notFoundFields + "Content-Length: 21\r\n\r\n" + notFound +
             "HTTP/1.1 404 Not Found\r\n" + notFoundFields + "Connection: close\r\nContent-Length: 21\r\n\r\n" + notFound},
        {"HTTP/1.0 kept alive, then closed",
         "GET /api/v1/none HTTP/1.0\r\n" + host + "Connection: keep-alive\r\n\r\nGET /api/v1/none HTTP/1.0\r\n" + host + "\r\n",
         "HTTP/1.0 404 Not Found\r\n" + notFoundFields + "Connection: keep-alive\r\nContent-Length: 21\r\n\r\n" + notFound +
             "HTTP/1.0 404 Not Found\r\n" + notFoundFields + "Content-Length: 21\r\n\r\n" + notFound},
        {"too large", "PUT /api/v1/settings HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 99999999\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large\r\n" + notFoundFields +
             "Connection: close\r\nContent-Length: 70\r\n\r\n{\"error\":\"Request body too large: at most 1048576 bytes are accepted\"}"},
    };
    for (const Case& c : cases) {
        RequestInParts request(daemon.port());
        request.send(c.request);
        // received() reads to the end of the connection, so each case must end with an answer
        // after which the daemon closes. Any extra byte, or a header in another place, fails the
        // comparison.
        EXPECT_EQ(request.received(), c.answer) << c.name;
    }
    // A preset may be stored with no boxes at all, although a recall insists on four; here it
    // serves only as something to delete.
    const std::string id = create({{"name", "A"}, {"superSource", {{"boxes", Json::array()}}}})["id"].get<std::string>();
    RequestInParts removal(daemon.port());
    removal.send("DELETE /api/v1/presets/" + id + " HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
    EXPECT_EQ(removal.received(), "HTTP/1.1 204 No Content\r\n" + common + "Connection: close\r\n\r\n");
}

// Two thousand connections that each sent one byte of a head (far beyond the old fixed
// limit of 64) leave the status answering; the daemon sizes its limit from its descriptors.
TEST_F(DaemonService, StatusAnswersWhileTwoThousandSlowConnectionsAreHeld) {
    const int port = daemon.port();
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    // Raises this test program's own soft limit to its hard limit, since it must hold 2000 sockets
    // itself. The daemon is already running and a process takes its limits over when it is
    // started, so this does not reach it.
    files.rlim_cur = files.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    // 2000 held sockets, with about a hundred descriptors to spare for the program's other files
    // and the status requests.
    ASSERT_GT(files.rlim_cur, 2100u) << "this machine's descriptor limit is too small for the test";

    std::vector<int> slow;
    for (int i = 0; i < 2000; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << i;
        // One byte is not a complete request line, so the daemon has to keep waiting on each
        // connection. MSG_NOSIGNAL turns a connection already closed by the daemon into a failed
        // check, where SIGPIPE would end the whole test program.
        ASSERT_EQ(::send(fd, "G", 1, MSG_NOSIGNAL), 1);
        slow.push_back(fd);
    }
    // Each request opens a new connection while all 2000 are still held, so the sockets may be
    // closed only after this loop.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(daemon.get("/api/v1/status").status, 200) << i;
    for (const int fd : slow) close(fd);
}

TEST_F(DaemonService, SecondInstanceFindsTheFirstAndExitsZero) {
    TempFolder other;
    // The second daemon gets the port of the running one but folders of its own, so it can learn
    // of the first only through the port. Finding a daemon there counts as success, hence 0.
    EXPECT_EQ(runDaemonToExit({"--port", std::to_string(daemon.port())}, other.path() / "p", other.path() / "s.json", 20s), 0);
    EXPECT_EQ(daemon.get("/api/v1/status").status, 200);
}

TEST(DaemonLife, PortHeldByAnotherProgramFailsAndSigintEndsCleanly) {
    // A listener that is not a daemon: it accepts connections and never answers.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind() picks a free one, and getsockname() below reads back which it
    // was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Nothing here calls accept(): the system completes up to about eight waiting connections by
    // itself. The daemon can therefore connect and send its question, but gets no answer.
    ASSERT_EQ(listen(fd, 8), 0);
    socklen_t length = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    TempFolder folder;
    // Compare SecondInstanceFindsTheFirstAndExitsZero: the port is taken in both, but here no
    // daemon answers on it, so the exit code is 1 and not 0. A port that is not a number is a
    // third case, with exit code 2.
    EXPECT_EQ(runDaemonToExit({"--port", std::to_string(ntohs(addr.sin_port))}, folder.path() / "p",
                              folder.path() / "s.json", 20s),
              1);
    close(fd);
    EXPECT_EQ(runDaemonToExit({"--port", "notanumber"}, folder.path() / "p", folder.path() / "s.json", 20s), 2);

    DaemonProcess daemon(folder.path() / "p", folder.path() / "s.json");
    ASSERT_TRUE(daemon.start());
    // An exit code of 0 and not -SIGINT: the daemon handles the signal and leaves by itself, as it
    // does for SIGTERM.
    EXPECT_EQ(daemon.stop(SIGINT), 0);
}

TEST_F(DaemonService, SixteenEventStreamsAtMostAPlaceFreesWhenOneClosesAndTheDaemonStillEndsCleanly) {
    const int port = daemon.port();
    Headers forged = standardHeaders(port, false);
    // Everything else in these headers is as usual, so the 403 is due to Origin: event streams
    // refuse web pages just as the other paths do.
    forged.emplace_back("Origin", "http://evil.example");
    EventClient page;
    ASSERT_TRUE(page.open(port, forged));
    EXPECT_EQ(page.status(), 403);

    std::vector<std::unique_ptr<EventClient>> clients;
    // The refused page above is still in scope and yet all 16 streams must open, so a refused
    // request takes no place. Waiting for the companion event makes sure that each stream has sent
    // its whole snapshot before the next one is opened.
    for (int i = 0; i < 16; ++i) {
        clients.push_back(std::make_unique<EventClient>());
        ASSERT_TRUE(clients.back()->open(port, standardHeaders(port, false))) << i;
        ASSERT_EQ(clients.back()->status(), 200) << i;
        ASSERT_TRUE(clients.back()->nextNamed("companion", 10s)) << i << ": the snapshot's last event";
    }
    EventClient refused;
    ASSERT_TRUE(refused.open(port, standardHeaders(port, false)));
    // The seventeenth stream is turned away with a status and a JSON body, not left waiting for a
    // place.
    EXPECT_EQ(refused.status(), 503);
    EXPECT_EQ(refused.body(10s), R"({"error":"Too many event clients"})");

    clients[7]->close();
    // Tried repeatedly because the daemon learns of the closed stream in its own time, so the
    // first attempts may still get 503. Each try uses a new client, and one that gets 200 ends the
    // wait.
    EXPECT_TRUE(waitFor(
        [&] {
            EventClient again;
            return again.open(port, standardHeaders(port, false)) && again.status() == 200;
        },
        20s));
    // Streams open do not hold up the end.
    EXPECT_EQ(daemon.stop(SIGTERM), 0);
}

}  // namespace
