// The request path in memory: storage failures, frame timing of a live recall, and the
// pieces the handlers are made of.

#include <gtest/gtest.h>

#include <vector>

#include "InMemoryDaemon.h"
#include "Layouts.h"
#include "daemon/api/RequestGuard.h"
#include "daemon/switcher/SwitcherHub.h"

namespace {

using namespace orvane::daemon;
using namespace orvane::daemon::testing;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The good list holds the smallest and largest value an octet can take, 0 and 255. Each bad entry
// breaks one rule: too few or too many parts, 256 beyond the range, a leading zero, a trailing
// space, letters, an empty part and a sign. The word "mock" must fail too, because the connection
// endpoint takes it as a host of its own.
TEST(Ipv4Address, AcceptsOnlyFourDecimalOctets) {
    for (const char* good : {"0.0.0.0", "192.168.1.100", "255.255.255.255", "10.0.0.1"}) EXPECT_TRUE(isIpv4Address(good)) << good;
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "01.2.3.4", "1.2.3.4 ", "a.b.c.d", "1..2.3", "1.2.3.-4", "mock"}) {
        EXPECT_FALSE(isIpv4Address(bad)) << bad;
    }
}

// guardRequest returns an empty optional when the request may go on, and otherwise the finished
// response that refuses it. One request object is reused, so each step replaces the whole header
// list and leaves nothing over from the step before.
TEST(RequestGuard, AllowsOnlyLoopbackHostsWithoutBrowserMarks) {
    HttpRequest r;
    r.method = "GET";
    r.target = "/api/v1/status";
    // The host name is matched without regard to case, and a request with no browser headers at
    // all passes.
    r.headers = {{"host", "LOCALHOST:8090"}};
    EXPECT_FALSE(guardRequest(r, 8090).has_value());
    r.headers = {{"host", "127.0.0.1:8090"}, {"sec-fetch-site", "none"}};
    EXPECT_FALSE(guardRequest(r, 8090).has_value());
    // A loopback name is not enough: the port in the Host header must be the one given to the
    // guard, so 8091 against 8090 is refused.
    r.headers = {{"host", "127.0.0.1:8091"}};
    EXPECT_EQ(guardRequest(r, 8090)->status, 403);
    // Only the value "none" was let through above. Even "same-origin" is refused, since it marks a
    // request sent by a page.
    r.headers = {{"host", "127.0.0.1:8090"}, {"sec-fetch-site", "same-origin"}};
    EXPECT_EQ(guardRequest(r, 8090)->status, 403);
    r.headers = {{"host", "127.0.0.1:8090"}, {"content-type", "application/json; charset=utf-8"}};
    // With a body the content type matters, and a charset parameter after application/json does
    // not spoil the match.
    r.hasBody = true;
    EXPECT_FALSE(guardRequest(r, 8090).has_value());
    // The next headers carry no content type, so the body flag is cleared to leave the Host
    // headers as the only thing under test.
    r.hasBody = false;
    // A second Host header is refused even when it repeats the valid first one. The answer is 400
    // rather than 403, because the request itself is malformed whatever the hosts say.
    for (const char* second : {"evil.example", "127.0.0.1:8090"}) {
        r.headers = {{"host", "127.0.0.1:8090"}, {"host", second}};
        ASSERT_TRUE(guardRequest(r, 8090).has_value()) << second;
        EXPECT_EQ(guardRequest(r, 8090)->status, 400) << second;
        EXPECT_EQ(guardRequest(r, 8090)->body, R"({"error":"Bad request: more than one Host header"})") << second;
    }
}

// Request bodies keep a bound far below the one of stored records.
TEST(InMemoryApi, ARequestBodyNestedPast64LevelsIsRefused) {
    InMemoryDaemon d;
    // The surrounding object counts as the first level, so depth - 1 arrays go inside it: 64 gives
    // one object and 63 arrays.
    const auto nestedName = [](int depth) {
        return R"({"name":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    // The complaint about the name's type proves that 64 levels got past the depth check. One
    // level more is refused for its depth, before the name is looked at.
    EXPECT_EQ(d.call("POST", "/api/v1/presets", nestedName(64)).body, R"({"error":"name must be a string"})");
    EXPECT_EQ(d.call("POST", "/api/v1/presets", nestedName(65)).body, R"({"error":"Request body is nested too deeply"})");
}

TEST(InMemoryApi, AStorageFailureAnswers500AndChangesNothing) {
    InMemoryDaemon d;
    const std::string body = R"({"name":"A","superSource":{"id":0,"boxes":[]}})";
    ASSERT_EQ(d.call("POST", "/api/v1/presets", body).status, 201);
    // Kept as text so that the comparison after the failures also notices a changed order or a
    // changed member.
    const std::string before = d.call("GET", "/api/v1/presets").body;
    d.storage.failAfter = 0;
    const HttpResponse create = d.call("POST", "/api/v1/presets", body);
    EXPECT_EQ(create.status, 500);
    EXPECT_NE(create.body.find("\"error\""), std::string::npos);
    // Had this gone through, the empty list would have replaced every preset, so the single stored
    // record counted at the end also covers this request.
    EXPECT_EQ(d.call("PUT", "/api/v1/presets", R"({"presets":[]})").status, 500);
    EXPECT_EQ(d.call("DELETE", "/api/v1/presets/00000000-0000-4000-8000-000000000001").status, 500);
    // Both sides are checked, the list the API serves and the records in storage, so a failed
    // write may leave neither ahead of the other.
    EXPECT_EQ(d.call("GET", "/api/v1/presets").body, before);
    EXPECT_EQ(d.storage.presets.size(), 1u);
}

TEST(InMemoryApi, WholeNumbersWrittenWithADecimalPointAreWholeNumbers) {
    InMemoryDaemon d;
    const std::string layout = layoutText(0);
    const HttpResponse created = d.call(
        "POST", "/api/v1/presets",
        R"({"name":"A","widescreenGridSubdivisions":16.0,"squareGridSubdivisions":8,"superSource":)" + layout + "}");
    ASSERT_EQ(created.status, 201) << created.body;
    const Json record = Json::parse(created.body);
    // The text is compared because the JSON library holds 16 and 16.0 equal as numbers; only
    // dump() tells them apart.
    EXPECT_EQ(record["widescreenGridSubdivisions"].dump(), "16") << "kept as the whole number it is";
    EXPECT_EQ(record["squareGridSubdivisions"].dump(), "8");
    const std::string path = "/api/v1/presets/" + record["id"].get<std::string>();
    const HttpResponse updated = d.call("PUT", path, R"({"squareGridSubdivisions":12.0})");
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(Json::parse(updated.body)["squareGridSubdivisions"].dump(), "12");
    EXPECT_EQ(d.call("POST", "/api/v1/presets/capture", R"({"widescreenGridSubdivisions":6.0})").status, 201);
    Json zeroPointZero = Json::parse(layout);
    // Assigning a double makes the id go out as 0.0, which must still select SuperSource 0.
    zeroPointZero["id"] = 0.0;
    const HttpResponse recall = d.call("POST", "/api/v1/recalls", Json{{"superSource", zeroPointZero}}.dump());
    EXPECT_EQ(recall.status, 200) << recall.body;

    // 12.0 was taken for the same member above, so it is the fraction that is refused and not the
    // decimal point.
    const HttpResponse fraction = d.call("PUT", path, R"({"squareGridSubdivisions":12.5})");
    EXPECT_EQ(fraction.status, 400);
    EXPECT_EQ(Json::parse(fraction.body)["error"], "squareGridSubdivisions must be a whole number");
}

TEST(InMemoryApi, StoredValuesAreKeptAsGivenAndOnlyTheSwitcherGetsThemInRange) {
    InMemoryDaemon d;
    Json layout = Json::parse(layoutText(0));
    // Three ways to be out of line for the switcher: a fraction, a size above the largest and a
    // crop below zero. They sit in different boxes so that each result can be read on its own.
    layout["boxes"][0]["x"] = 10.5;
    layout["boxes"][1]["size"] = 5000;
    layout["boxes"][2]["cropLeft"] = -7;
    // Negative times are also stored unchanged, and the live recall below must still finish with
    // them.
    const Json motion{{"masterDurationMs", -300},
                      {"boxes", {{{"live", layout["boxes"][0]}, {"delayMs", -100}, {"durationMs", -20}}}}};
    const HttpResponse created =
        d.call("POST", "/api/v1/presets", Json{{"name", "Far"}, {"superSource", layout}, {"motion", motion}}.dump());
    ASSERT_EQ(created.status, 201) << created.body;
    const Json record = Json::parse(created.body);
    EXPECT_EQ(record["superSource"], layout);
    EXPECT_EQ(record["motion"], motion);

    const HttpResponse played = d.call(
        "POST", "/api/v1/recalls", Json{{"live", true}, {"superSource", layout}, {"motion", motion}}.dump());
    ASSERT_EQ(played.status, 200) << played.body;
    const Json shown = Json::parse(d.call("GET", "/api/v1/state").body)["superSources"][0]["boxes"];
    // What reached the switcher: 10.5 was rounded to 11, 5000 held to 1000 and -7 raised to 0,
    // while the stored record kept the given values.
    EXPECT_EQ(shown[0]["x"], 11);
    EXPECT_EQ(shown[1]["size"], 1000);
    EXPECT_EQ(shown[2]["cropLeft"], 0);
    // The switcher now shows the stored layout as far as it can: the preset counts as on air.
    EXPECT_EQ(Json::parse(d.call("GET", "/api/v1/companion/status").body)["verifiedPresetIds"],
              Json::array({record["id"]}));

    // A value of the wrong type has no nearest valid number, so unlike an out-of-range one it is
    // refused, with the path to the member in the message.
    Json text = layout;
    text["boxes"][3]["y"] = "low";
    const HttpResponse refused = d.call("POST", "/api/v1/recalls", Json{{"superSource", text}}.dump());
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(Json::parse(refused.body)["error"], "superSource.boxes[3].y must be a number");
}

TEST(InMemoryApi, LiveRecallSendsOneFramePerTickAndEndsOnTheLayout) {
    for (const int hz : {50, 60, 25}) {
        // A fresh daemon for each rate makes every move start from the same layout; a second
        // recall on the same daemon would start where the first ended.
        InMemoryDaemon d;
        ASSERT_EQ(d.call("PUT", "/api/v1/settings", R"({"frameRateHz":)" + std::to_string(hz) + "}").status, 200);
        const HttpResponse r = d.call("POST", "/api/v1/recalls", liveRecall(0));
        ASSERT_EQ(r.status, 200) << r.body;
        const Json answer = Json::parse(r.body);
        // The move lasts one second, so the number of frames equals the rate: 50 at 50 Hz, 25 at
        // 25 Hz.
        EXPECT_EQ(answer["playback"]["framesSent"], hz) << hz << " Hz";
        EXPECT_EQ(answer["playback"]["completed"], true);
        const Json state = Json::parse(d.call("GET", "/api/v1/state").body);
        EXPECT_EQ(shownLayout(state["superSources"][0]).dump(), layoutText(0));
    }
}

TEST(InMemoryApi, LateFramesSkipAheadAndNeverSlowTheMove) {
    InMemoryDaemon d;
    std::optional<HttpResponse> answer;
    const HttpRequest request = InMemoryDaemon::request("POST", "/api/v1/recalls", liveRecall(0));
    const auto start = d.frames.now();
    // The request goes to the handler directly, because call() returns only with the finished
    // answer. Here the answer arrives through the callback and the test itself decides when frames
    // run.
    d.api.handle(request, [&](HttpResponse r) { answer = std::move(r); });
    // Every frame arrives 45 ms late: at 50 Hz that skips two frames each time.
    const int frames = d.frames.runAll(45ms);
    ASSERT_TRUE(answer.has_value());
    // Frames are 20 ms apart, and with two skipped each time one is played every 60 ms, so a 1000
    // ms move takes about 17.
    EXPECT_LE(frames, 20);
    // The bound is the 1000 ms of the move plus the 45 ms by which its last frame is late.
    EXPECT_LE(d.frames.now() - start, 1045ms) << "the move ends on time, not 50 frames later";
    EXPECT_EQ(shownLayout(Json::parse(d.call("GET", "/api/v1/state").body)["superSources"][0]).dump(), layoutText(0));
}

TEST(InMemoryApi, RecallWithoutMotionAppliesInOneStep) {
    InMemoryDaemon d;
    const HttpResponse r = d.call("POST", "/api/v1/recalls", R"({"live":true,"superSource":)" + layoutText(100) + "}");
    ASSERT_EQ(r.status, 200);
    // Without motion there is nothing to spread over time: one frame carries the whole layout and
    // no further one is scheduled.
    EXPECT_EQ(Json::parse(r.body)["playback"]["framesSent"], 1);
    EXPECT_FALSE(d.frames.pending());
}

TEST(InMemoryApi, ARecallLongerThanTheClockHoldsKeepsPlaying) {
    // 1e300 ms does not fit a 64-bit count in any unit, so the duration must not be converted to
    // clock ticks unchecked.
    for (const double ms : {1e12, 1e300}) {
        InMemoryDaemon d;
        std::optional<HttpResponse> answer;
        const Json motion{{"masterDurationMs", ms}};
        const HttpRequest request = InMemoryDaemon::request(
            "POST", "/api/v1/recalls", R"({"live":true,"superSource":)" + layoutText(1200) + R"(,"motion":)" + motion.dump() + "}");
        d.api.handle(request, [&](HttpResponse r) { answer = std::move(r); });
        // The run is bounded to 50 frames because this move would go on practically without end.
        d.frames.runAll({}, 50);
        // The answer in the message is read only when the assertion fails, which is exactly when
        // it holds a value.
        ASSERT_FALSE(answer.has_value()) << ms << " ms: " << answer->body;
        EXPECT_TRUE(d.frames.pending()) << ms;
        // A duration that wrapped round or counted as already over would have put the boxes on the
        // target at once.
        EXPECT_NE(shownLayout(Json::parse(d.call("GET", "/api/v1/state").body)["superSources"][0]).dump(), layoutText(1200)) << ms;
        // A later recall takes over and answers the long one as cut short.
        ASSERT_EQ(d.call("POST", "/api/v1/recalls", liveRecall(0)).status, 200) << ms;
        ASSERT_TRUE(answer.has_value()) << ms;
        EXPECT_EQ(Json::parse(answer->body)["playback"]["completed"], false) << ms;
    }
}

TEST(InMemoryApi, ChangingTheSwitcherEndsARecallInProgress) {
    InMemoryDaemon d;
    std::optional<HttpResponse> answer;
    const HttpRequest request = InMemoryDaemon::request("POST", "/api/v1/recalls", liveRecall(0));
    d.api.handle(request, [&](HttpResponse r) { answer = std::move(r); });
    // No answer yet means the move is still under way, without which the rest would prove nothing.
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(d.call("POST", "/api/v1/connection", R"({"host":"mock"})").status, 200);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(Json::parse(answer->body)["playback"]["completed"], false);
    // The ended recall must leave no frame behind that could still reach a switcher after the
    // change.
    EXPECT_FALSE(d.frames.pending());
}

TEST(InMemoryApi, RecallByIdPlaysTheStoredLayoutAndMotionAsARecallOfThemWould) {
    InMemoryDaemon d;
    const Json layout = Json::parse(layoutText(1200));
    const Json motion{{"masterDurationMs", 400}};
    const HttpResponse created =
        d.call("POST", "/api/v1/presets", Json{{"name", "Wide"}, {"superSource", layout}, {"motion", motion}}.dump());
    ASSERT_EQ(created.status, 201);
    const std::string id = Json::parse(created.body)["id"];
    const std::string path = "/api/v1/presets/" + id + "/recalls";

    // A mock run plans against the switcher and changes nothing.
    const HttpResponse planned = d.call("POST", path, R"({"live":false})");
    ASSERT_EQ(planned.status, 200) << planned.body;
    // The plain recall names the preset id as well, so that the two answers can be equal as whole
    // texts.
    EXPECT_EQ(planned.body, d.call("POST", "/api/v1/recalls",
                                   Json{{"presetId", id}, {"live", false}, {"superSource", layout}}.dump()).body);
    // The simulated switcher starts out on layoutText(-800), so finding it here shows that
    // planning moved nothing.
    EXPECT_EQ(shownLayout(Json::parse(d.call("GET", "/api/v1/state").body)["superSources"][0]).dump(), layoutText(-800));

    const HttpResponse played = d.call("POST", path, R"({"live":true})");
    ASSERT_EQ(played.status, 200) << played.body;
    const Json answer = Json::parse(played.body);
    EXPECT_EQ(answer["presetId"], id);
    EXPECT_EQ(answer["plan"]["actions"][0]["action"], "move");
    EXPECT_EQ(answer["playback"]["durationMs"], 400);
    // 400 ms at 50 frames a second makes 20 frames.
    EXPECT_EQ(answer["playback"]["framesSent"], 20);
    EXPECT_EQ(shownLayout(Json::parse(d.call("GET", "/api/v1/state").body)["superSources"][0]).dump(), layoutText(1200));
}

// A stored preset is always usable: its boxes are placed by sorting their ids and members
// of the wrong type take their defaults, as the editor loads it.
TEST(InMemoryApi, ARecallByIdReadsTheStoredPresetAsTheEditorLoadsIt) {
    InMemoryDaemon d;
    // The simulated switcher's own layout, stored out of order with box 0 without its id:
    // placed by sorting, every box is unchanged.
    const auto current = d.switchers.simulated().superSourceBoxes(0).value();
    // If boxes 0 and 1 were alike, swapping them would go unnoticed and the test would pass
    // without sorting.
    ASSERT_NE(current[0], current[1]);
    Json boxes = Json::array();
    for (const int i : {3, 1, 0, 2}) boxes.push_back(orvane::motion::writeSuperSourceBox(current[static_cast<std::size_t>(i)]));
    // The boxes were pushed in the order 3, 1, 0, 2, so index 2 is box 0. Its missing id has to
    // default to 0 for it to sort back into first place.
    boxes[2].erase("id");
    const Json stored{{"id", "s1"}, {"name", 5}, {"widescreenGridSubdivisions", "8"},
                      {"superSource", {{"boxes", boxes}}},
                      {"motion", {{"masterDurationMs", "x"},
                                  {"boxes", {{{"live", {{"id", 0}}}, {"easing", 5}, {"delayMs", "250"},
                                              {"cropAspect", {{"linked", 1}}}}}}}}};
    // The record goes straight into storage and is then loaded, since the API would check a preset
    // sent to it.
    d.storage.presets.push_back({"s1", stored.dump()});
    ASSERT_TRUE(d.library.load());

    const HttpResponse byId = d.call("POST", "/api/v1/presets/s1/recalls", R"({"live":false})");
    ASSERT_EQ(byId.status, 200) << byId.body;
    const Json answer = Json::parse(byId.body);
    for (const Json& action : answer["plan"]["actions"]) EXPECT_EQ(action["action"], "unchanged") << byId.body;
    // The same layout as a request from outside is checked member by member.
    const HttpResponse request =
        d.call("POST", "/api/v1/recalls", Json{{"live", false}, {"superSource", stored["superSource"]}}.dump());
    EXPECT_EQ(request.status, 400) << request.body;
}

TEST(InMemoryApi, RecallByIdRefusalsSendNothing) {
    InMemoryDaemon d;
    const HttpResponse usable = d.call("POST", "/api/v1/presets", R"({"name":"A","superSource":)" + layoutText(0) + "}");
    // A layout without boxes may be stored, but recalling it is refused with 409 below.
    const HttpResponse empty = d.call("POST", "/api/v1/presets", R"({"name":"B","superSource":{"id":0,"boxes":[]}})");
    ASSERT_EQ(usable.status, 201);
    ASSERT_EQ(empty.status, 201);
    const std::string usableId = Json::parse(usable.body)["id"];
    const std::string emptyId = Json::parse(empty.body)["id"];
    int applied = 0;
    // Counts what reaches the simulated switcher during all the cases together; the total is
    // checked once after the loop.
    d.switchers.simulated().onApply = [&](auto) { ++applied; };
    struct Case {
        const char* name;
        std::string method;
        std::string target;
        std::string body;
        int status;
        std::string error;
    };
    // Each case has one thing wrong and the rest valid, so the status and message can only come
    // from that one thing. The unknown id, for instance, comes with a proper body.
    const Case cases[] = {
        {"unknown id", "POST", "/api/v1/presets/no-such-id/recalls", R"({"live":true})", 404, "Preset not found"},
        {"live missing", "POST", "/api/v1/presets/" + usableId + "/recalls", "{}", 400, "live must be true or false"},
        {"live not a boolean", "POST", "/api/v1/presets/" + usableId + "/recalls", R"({"live":"yes"})", 400,
         "live must be true or false"},
        {"no body", "POST", "/api/v1/presets/" + usableId + "/recalls", "", 400,
         "Request body is missing: a JSON object is expected"},
        {"a stored layout without boxes", "POST", "/api/v1/presets/" + emptyId + "/recalls", R"({"live":true})", 409,
         "The preset cannot be recalled: superSource.boxes must hold four boxes, ids 0 to 3"},
        {"wrong method", "GET", "/api/v1/presets/" + usableId + "/recalls", "", 405, "Method not allowed"},
        {"more path", "POST", "/api/v1/presets/" + usableId + "/recalls/x", R"({"live":true})", 404, "Not found"},
    };
    for (const Case& c : cases) {
        const HttpResponse r = d.call(c.method, c.target, c.body);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        EXPECT_EQ(Json::parse(r.body)["error"], c.error) << c.name;
    }
    EXPECT_EQ(applied, 0);
}

}  // namespace
