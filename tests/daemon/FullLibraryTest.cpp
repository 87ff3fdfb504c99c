// The whole library in full in one request, against the real process: the records exactly
// as the per-preset reads give them, in library order, written out in pieces.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DaemonProcess.h"
#include "Layouts.h"

namespace {

using namespace orvane::daemon::testing;
using namespace std::chrono_literals;

class FullLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(daemon.start()) << "the daemon did not print its port"; }

    // The answer the per-preset reads add up to: each record's text, in list order.
    std::string perPresetReads() const {
        std::string expected = R"({"presets":[)";
        bool first = true;
        for (const Json& summary : daemon.get("/api/v1/presets").json()) {
            const Reply one = daemon.get("/api/v1/presets/" + summary["id"].get<std::string>());
            EXPECT_EQ(one.status, 200);
            expected += (first ? "" : ",") + one.body;
            first = false;
        }
        return expected + "]}";
    }

    TempFolder folder;
    DaemonProcess daemon{folder.path() / "presets", folder.path() / "settings.json"};
};

TEST_F(FullLibrary, GivesWhatThePerPresetReadsGiveInLibraryOrder) {
    EXPECT_EQ(daemon.get("/api/v1/presets?full=true").body, R"({"presets":[]})");

    // Enough presets for several pieces, then records made by the daemon in front of them.
    Json given = Json::array();
    for (int n = 0; n < 1200; ++n) {
        Json layout = startLayout();
        layout["boxes"][1]["x"] = n;
        given.push_back({{"id", "given-" + std::to_string(n)}, {"name", "Given ✓ " + std::to_string(n)},
                         {"superSource", layout}, {"cutPoint", 1e-7}, {"custom", {{"n", n}}}});
    }
    ASSERT_EQ(daemon.send("PUT", "/api/v1/presets", {{"presets", given}}).status, 200);
    ASSERT_EQ(daemon.send("POST", "/api/v1/presets", {{"name", "Newest"}, {"superSource", startLayout()}}).status, 201);
    ASSERT_EQ(daemon.send("DELETE", "/api/v1/presets/given-7", Json()).status, 204);
    ASSERT_EQ(daemon.send("PUT", "/api/v1/presets/given-9", {{"name", "Changed"}}).status, 200);

    const Reply full = daemon.get("/api/v1/presets?full=true");
    ASSERT_EQ(full.status, 200);
    EXPECT_TRUE(full.hasHeader("transfer-encoding")) << "written out in pieces, not as one text";
    const std::string expected = perPresetReads();
    EXPECT_GT(expected.size(), 2 * 256 * 1024u) << "more than two pieces";
    EXPECT_EQ(full.body, expected);
    const Json read = full.json();
    ASSERT_EQ(read["presets"].size(), 1200u);
    EXPECT_EQ(read["presets"][0]["name"], "Newest");
    EXPECT_EQ(read["presets"][1]["id"], "given-0");
}

TEST_F(FullLibrary, OtherQueriesStillGiveTheSummaries) {
    ASSERT_EQ(daemon.send("POST", "/api/v1/presets", {{"name", "One"}, {"superSource", startLayout()}}).status, 201);
    const std::string summaries = daemon.get("/api/v1/presets").body;
    for (const char* query : {"?full=false", "?full=TRUE", "?full", "?fully=true", "?x=1&y", "?"}) {
        const Reply r = daemon.get(std::string("/api/v1/presets") + query);
        EXPECT_EQ(r.status, 200) << query;
        EXPECT_EQ(r.body, summaries) << query;
    }
    for (const char* query : {"?full=true", "?x=1&full=true", "?full=%74rue"}) {
        EXPECT_EQ(daemon.get(std::string("/api/v1/presets") + query).body, perPresetReads()) << query;
    }
}

// What a full read must give: the ids and names of one state of the library, in order.
using LibraryState = std::vector<std::pair<std::string, std::string>>;

LibraryState stateOf(const Json& presets) {
    LibraryState state;
    for (const Json& preset : presets) state.emplace_back(preset.value("id", ""), preset.value("name", ""));
    return state;
}

// Changes made while a full read is half written leave its answer as the library stood when
// the read began: none of them, and every record that was there, as it was.
TEST_F(FullLibrary, IsOneStateOfTheLibraryWhateverChangesWhileItIsWritten) {
    // Far more than the socket buffers hold, so that most of the answer is written after the changes.
    constexpr int kPresets = 3000;
    Json given = Json::array();
    for (int n = 0; n < kPresets; ++n) {
        given.push_back({{"id", "old-" + std::to_string(n)}, {"name", "Old " + std::to_string(n)},
                         {"superSource", startLayout()}, {"notes", std::string(3000, 'n')}});
    }
    ASSERT_EQ(daemon.send("PUT", "/api/v1/presets", {{"presets", given}}).status, 200);
    const std::string last = "old-" + std::to_string(kPresets - 1);
    const Json newcomer = {{"name", "Newcomer"}, {"superSource", startLayout()}};
    const Json other = {{"presets", Json::array({{{"id", "other-0"}, {"name", "Other"}, {"superSource", startLayout()}}})}};

    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a preset created and the last deleted",
         [&] {
             EXPECT_EQ(daemon.send("POST", "/api/v1/presets", newcomer).status, 201);
             EXPECT_EQ(daemon.send("DELETE", "/api/v1/presets/" + last, Json()).status, 204);
         }},
        {"the last preset renamed", [&] { EXPECT_EQ(daemon.send("PUT", "/api/v1/presets/" + last, {{"name", "Renamed"}}).status, 200); }},
        {"the whole library replaced", [&] { EXPECT_EQ(daemon.send("PUT", "/api/v1/presets", other).status, 200); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(daemon.send("PUT", "/api/v1/presets", {{"presets", given}}).status, 200);
        const LibraryState before = stateOf(given);

        RequestInParts read(daemon.port(), 16 * 1024);
        read.send("GET /api/v1/presets?full=true HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(daemon.port()) +
                  "\r\nConnection: close\r\n\r\n");
        ASSERT_TRUE(read.readAtLeast(64 * 1024)) << "the answer has begun";
        c.change();
        const Reply answer = read.reply(60s);
        ASSERT_EQ(answer.status, 200);
        const Json body = answer.json();
        ASSERT_TRUE(body.is_object()) << "a whole answer of " << answer.body.size() << " bytes";
        const LibraryState got = stateOf(body["presets"]);
        EXPECT_EQ(got.size(), before.size());
        EXPECT_TRUE(got == before) << "the answer is a library that never existed";
        EXPECT_NE(stateOf(daemon.get("/api/v1/presets").json()), before) << "the change was made";
    }
}

}  // namespace
