// Which SuperSource a recall, a recall by id and a capture work on: the one the request
// names, else the daemon's setting, and a clear refusal for one the switcher does not have.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Layouts.h"
#include "RecordingSwitcher.h"
#include "tests/daemon/DaemonProcess.h"

namespace orvane::daemon::testing {
namespace {

using Json = nlohmann::ordered_json;

// Puts each key of extra at the top level of the body, except "superSource.id", which goes inside
// the layout block. So {"superSourceId", 1} ends up beside "superSource", while {"superSource.id",
// 1} becomes the "id" of the block itself; the two are different ways of naming one, and the tests
// need both.
std::string recall(bool live, const Json& extra = Json::object()) {
    Json body = {{"live", live}, {"superSource", Json::parse(layoutText(0))}};
    for (const auto& [key, value] : extra.items()) {
        if (key == "superSource.id") body["superSource"]["id"] = value;
        else body[key] = value;
    }
    return body.dump();
}

TEST(SuperSourceChoice, TheNamedOneOrTheSettingIsTheOnePlayed) {
    struct Row {
        const char* name;
        int setting;
        Json extra;
        int played;
    };
    // In each row the setting differs from what the request names, or the request names none, so
    // the number played shows which of the two was used. Zero is treated differently in the two
    // places: a top-level superSourceId of 0 overrides a setting of 1, but an id of 0 in the block
    // leaves the setting's 1 in force.
    const Row rows[] = {
        {"named", 0, {{"superSourceId", 1}}, 1},
        {"named as the first", 1, {{"superSourceId", 0}}, 0},
        {"by the setting", 1, Json::object(), 1},
        {"by the block's own id", 0, {{"superSource.id", 1}}, 1},
        {"the block's id 0 names none", 1, {{"superSource.id", 0}}, 1},
        {"null names none", 1, {{"superSourceId", nullptr}}, 1},
    };
    for (const Row& row : rows) {
        RecordingDaemon t;
        ASSERT_EQ(t.d.call("PUT", "/api/v1/settings", Json{{"superSourceId", row.setting}}.dump()).status, 200);
        const HttpResponse r = t.d.call("POST", "/api/v1/recalls", recall(true, row.extra));
        ASSERT_EQ(r.status, 200) << row.name << ": " << r.body;
        // With no calls recorded, the loop below would pass without checking a thing.
        ASSERT_FALSE(t.switcher->calls.empty()) << row.name;
        for (const auto& call : t.switcher->calls) EXPECT_EQ(call.superSource, row.played) << row.name;
    }

    // A recall by id and a capture take the same choice.
    RecordingDaemon t;
    // Marks box 2 of SuperSource 1 with a source that SuperSource 0 does not show there, so the
    // captures below tell by this one value which of the two was read: 3010 for SuperSource 1, 3
    // for SuperSource 0.
    t.switcher->boxes[1][2].source = 3010;
    const HttpResponse created = t.d.call("POST", "/api/v1/presets", Json{{"name", "A"}, {"superSource", startLayout()}}.dump());
    const std::string id = Json::parse(created.body)["id"];
    ASSERT_EQ(t.d.call("POST", "/api/v1/presets/" + id + "/recalls", R"({"live":true,"superSourceId":1})").status, 200);
    for (const auto& call : t.switcher->calls) EXPECT_EQ(call.superSource, 1);

    const HttpResponse captured = t.d.call("POST", "/api/v1/presets/capture", R"({"name":"Second","superSourceId":1})");
    ASSERT_EQ(captured.status, 201) << captured.body;
    Json record = Json::parse(captured.body);
    EXPECT_EQ(record["superSource"]["boxes"][2]["source"], 3010);
    EXPECT_FALSE(record.contains("superSourceId")) << "which SuperSource was read is not part of the preset";
    // Names no SuperSource, and no setting was put on this daemon, so the capture reads
    // SuperSource 0.
    const HttpResponse first = t.d.call("POST", "/api/v1/presets/capture", R"({"name":"First"})");
    EXPECT_EQ(Json::parse(first.body)["superSource"]["boxes"][2]["source"], 3);
}

TEST(SuperSourceChoice, ARecallOnTheOtherSuperSourceStartsFromItsOwnBoxes) {
    RecordingDaemon t;
    std::optional<HttpResponse> first;
    // Handed to the API with a callback instead of through call(), so the test goes on while this
    // recall is still moving its box; its answer lands in first whenever it comes.
    t.d.api.handle(InMemoryDaemon::request("POST", "/api/v1/recalls", liveRecall(0)), [&](HttpResponse r) { first = r; });
    t.d.frames.runAll({}, 25);  // box 0 of SuperSource 0 half way to x 0

    // SuperSource 1 shows the start layout: a recall of it there moves nothing.
    Json body = Json::parse(liveRecall(-800));
    // Had the plan been made from the boxes of SuperSource 0, box 0 would be part of the way from
    // -800 to 0 and would need a move back, so its action would not be "unchanged".
    body["superSourceId"] = 1;
    const HttpResponse second = t.d.call("POST", "/api/v1/recalls", body.dump());
    ASSERT_EQ(second.status, 200) << second.body;
    // The first recall was only half way when the second came in, yet it must not be left without
    // an answer.
    ASSERT_TRUE(first.has_value());
    const Json answer = Json::parse(second.body);
    for (const Json& action : answer.at("plan").at("actions")) EXPECT_EQ(action.at("action"), "unchanged") << second.body;
}

TEST(SuperSourceChoice, AnIdTheSwitcherDoesNotHaveIsRefusedWithHowManyItHas) {
    const std::string hasOne = ": the switcher has 1 SuperSource";
    struct Row {
        const char* name;
        // True sends the row to the RecordingDaemon, whose switcher has SuperSources 0 and 1;
        // false sends it to the plain InMemoryDaemon, which has only SuperSource 0.
        bool twoSuperSources;
        int setting;
        std::string method;
        std::string path;  // "{id}" stands for a stored preset's id
        std::string body;
        int status;
        std::string error;
    };
    // The refusal does not depend on live: the mock run gets the same one. When the id comes from
    // the setting the message says so, since the request itself holds no id to correct. The last
    // row tries the first id past the end, 2 of 2, and the plural wording.
    const Row rows[] = {
        {"live recall", false, 0, "POST", "/api/v1/recalls", recall(true, {{"superSourceId", 1}}), 400,
         "superSourceId 1" + hasOne},
        {"mock run", false, 0, "POST", "/api/v1/recalls", recall(false, {{"superSourceId", 1}}), 400,
         "superSourceId 1" + hasOne},
        {"the block's own id", false, 0, "POST", "/api/v1/recalls", recall(true, {{"superSource.id", 1}}), 400,
         "superSourceId 1" + hasOne},
        {"below the first", false, 0, "POST", "/api/v1/recalls", recall(true, {{"superSourceId", -1}}), 400,
         "superSourceId -1" + hasOne},
        {"not a number", false, 0, "POST", "/api/v1/recalls", recall(true, {{"superSourceId", "1"}}), 400,
         "superSourceId must be a whole number"},
        {"recall by id", false, 0, "POST", "/api/v1/presets/{id}/recalls", R"({"live":true,"superSourceId":1})", 400,
         "superSourceId 1" + hasOne},
        {"capture", false, 0, "POST", "/api/v1/presets/capture", R"({"name":"C","superSourceId":1})", 400,
         "superSourceId 1" + hasOne},
        {"the setting, recall", false, 1, "POST", "/api/v1/recalls", recall(true), 400,
         "superSourceId 1 (the daemon's setting)" + hasOne},
        {"the setting, capture", false, 1, "POST", "/api/v1/presets/capture", R"({"name":"C"})", 400,
         "superSourceId 1 (the daemon's setting)" + hasOne},
        {"two SuperSources", true, 0, "POST", "/api/v1/recalls", recall(true, {{"superSourceId", 2}}), 400,
         "superSourceId 2: the switcher has 2 SuperSources"},
    };
    for (const Row& row : rows) {
        RecordingDaemon two;
        InMemoryDaemon one;
        InMemoryDaemon& d = row.twoSuperSources ? two.d : one;
        const HttpResponse created =
            d.call("POST", "/api/v1/presets", Json{{"name", "A"}, {"superSource", startLayout()}}.dump());
        ASSERT_EQ(created.status, 201);
        // A setting of 1 is accepted even where the switcher has one SuperSource: the setting is
        // checked against the switcher when a recall or capture uses it, not when it is stored.
        ASSERT_EQ(d.call("PUT", "/api/v1/settings", Json{{"superSourceId", row.setting}}.dump()).status, 200);
        // Taken after the preset and the setting are stored, so a later difference can only come
        // from the refused request.
        const std::string libraryBefore = d.call("GET", "/api/v1/presets").body;
        const std::string stateBefore = d.call("GET", "/api/v1/state").body;

        std::string path = row.path;
        // Replaces the four characters of "{id}" with the id the daemon gave the preset; paths
        // without the placeholder go out as written.
        if (const auto at = path.find("{id}"); at != std::string::npos) {
            path.replace(at, 4, Json::parse(created.body)["id"].get<std::string>());
        }
        const HttpResponse r = d.call(row.method, path, row.body);
        EXPECT_EQ(r.status, row.status) << row.name << ": " << r.body;
        EXPECT_EQ(Json::parse(r.body)["error"], row.error) << row.name;
        EXPECT_EQ(d.call("GET", "/api/v1/presets").body, libraryBefore) << row.name;
        EXPECT_EQ(d.call("GET", "/api/v1/state").body, stateBefore) << row.name;
        EXPECT_TRUE(two.switcher->calls.empty()) << row.name;
    }
}

TEST(SuperSourceChoice, TheSettingIsKeptWithTheOthers) {
    InMemoryDaemon d;
    struct Row {
        const char* body;
        int status;
        const char* answer;
    };
    // The rows run in order on one daemon, so each answer builds on those before it. The second
    // sends only the frame rate and keeps superSourceId 1; the two refused ones change nothing, as
    // the 30 in the last answer shows. The last row shows that 0.0 counts as a whole number and
    // that a superSourceId of 0 is left out of the answer.
    const Row rows[] = {
        {R"({"superSourceId":1})", 200, R"({"frameRateHz":50,"superSourceId":1})"},
        {R"({"frameRateHz":30})", 200, R"({"frameRateHz":30,"superSourceId":1})"},
        {R"({"superSourceId":-1})", 400,
         R"j({"error":"superSourceId must be a whole number of 0 or more (0 is the first SuperSource)"})j"},
        {R"({"superSourceId":"2"})", 400,
         R"j({"error":"superSourceId must be a whole number of 0 or more (0 is the first SuperSource)"})j"},
        {R"({"superSourceId":0.0})", 200, R"({"frameRateHz":30})"},
    };
    for (const Row& row : rows) {
        const HttpResponse r = d.call("PUT", "/api/v1/settings", row.body);
        EXPECT_EQ(r.status, row.status) << row.body;
        // Parsing and dumping again removes differences in spacing, but the ordered JSON type
        // keeps the order of keys, so frameRateHz has to come first.
        EXPECT_EQ(Json::parse(r.body).dump(), row.answer) << row.body;
    }
    EXPECT_EQ(d.call("GET", "/api/v1/settings").body, Json::parse(R"({"frameRateHz":30})").dump());

    TempFolder folder;
    SettingsFile file(folder.path() / "settings.json");
    // Saves values through the file and loads them back, so superSourceId must survive on disk as
    // well as in memory, and without a warning.
    ASSERT_TRUE(file.save({25, "10.0.0.9", 1}));
    std::string warning;
    EXPECT_EQ(file.load(&warning), (DaemonSettings{25, "10.0.0.9", 1}));
    EXPECT_TRUE(warning.empty()) << warning;
}

}  // namespace
}  // namespace orvane::daemon::testing
