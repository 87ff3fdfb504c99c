// The bulk replace against the real process and its SQLite library: it is stored as it is
// read, and a fault anywhere in the body, the last preset included, changes nothing.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>

#include <string>
#include <vector>

#include "DaemonProcess.h"
#include "Layouts.h"

namespace {

using namespace orvane::daemon::testing;

constexpr int kGiven = 300;

std::string presetText(int n) {
    Json layout = startLayout();
    layout["boxes"][0]["x"] = n;
    return Json{{"schemaVersion", 1},
                {"id", "bulk-" + std::to_string(n)},
                {"name", "Given " + std::to_string(n)},
                {"superSource", layout},
                {"motion", {{"masterDurationMs", 1000}, {"boxes", Json::array()}}}}
        .dump();
}

// A preset's text with one box's source set.
std::string withSource(const std::string& text, int box, int source) {
    Json preset = Json::parse(text);
    preset["superSource"]["boxes"][box]["source"] = source;
    return preset.dump();
}

// The list of kGiven presets, without its closing bracket.
std::string givenList() {
    std::string text = R"({"presets":[)";
    for (int n = 0; n < kGiven; ++n) text += (n ? "," : "") + presetText(n);
    return text;
}

class BulkReplace : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(daemon.start()) << "the daemon did not print its port"; }

    Reply put(const std::string& body) const {
        return httpRequest(daemon.port(), "PUT", "/api/v1/presets", standardHeaders(daemon.port(), true), body);
    }

    // The list and every preset in full, as the daemon gives them.
    std::vector<std::string> library() const {
        const Reply list = daemon.get("/api/v1/presets");
        std::vector<std::string> out{list.body};
        for (const Json& summary : list.json()) out.push_back(daemon.get("/api/v1/presets/" + summary["id"].get<std::string>()).body);
        return out;
    }

    TempFolder folder;
    DaemonProcess daemon{folder.path() / "presets", folder.path() / "settings.json"};
};

TEST_F(BulkReplace, AFaultAtTheEndOfTheBodyChangesNothing) {
    for (const char* name : {"Old one", "Old two"}) {
        ASSERT_EQ(daemon.send("POST", "/api/v1/presets", {{"name", name}, {"superSource", startLayout()}}).status, 201);
    }
    const std::vector<std::string> before = library();
    ASSERT_EQ(before.size(), 3u);

    std::string deep = R"({"name":"Deep","extra":)";
    for (int i = 0; i < 70; ++i) deep += '[';
    for (int i = 0; i < 70; ++i) deep += ']';
    deep += '}';
    struct Case {
        const char* name;
        std::string tail;  // after the given presets
        std::string error;
    };
    const Case cases[] = {
        {"the last preset is not an object", ",7]}", "presets[" + std::to_string(kGiven) + "] must be an object"},
        {"the last preset is nested too deeply", "," + deep + "]}", "Request body is nested too deeply"},
        {"the body ends inside the last preset", R"(,{"name":"Cut","superSource":{"id":0,)",
         "Request body is not valid JSON"},
        {"text after the body", "]} x", "Request body is not valid JSON"},
        {"a second list", R"(],"presets":[{"name":"Again"}]})", "presets must be given once"},
        // As the program writes a preset, read without being parsed, and as a show file may hold one.
        {"the last preset's box source past 16 bits", "," + withSource(presetText(kGiven), 2, 70000) + "]}",
         "presets[" + std::to_string(kGiven) + "] (\"Given " + std::to_string(kGiven) +
             "\"): superSource.boxes[2].source must be an input id from 0 to 65535, not 70000"},
        {"the last preset's art fill source past 16 bits",
         R"(,{"name":"Art","superSource":{"boxes":[],"art":{"fillSource":70000,"keySource":0}}}]})",
         "presets[" + std::to_string(kGiven) + "] (\"Art\"): superSource.art.fillSource must be an input id from 0 to 65535, not 70000"},
    };
    for (const Case& c : cases) {
        const Reply r = put(givenList() + c.tail);
        EXPECT_EQ(r.status, 400) << c.name << ": " << r.body;
        EXPECT_EQ(r.error(), c.error) << c.name;
        EXPECT_EQ(library(), before) << c.name;
    }

    // Nothing of the refused presets reached the database either.
    EXPECT_EQ(daemon.stop(SIGTERM), 0);
    ASSERT_TRUE(daemon.start());
    EXPECT_EQ(library(), before);

    // The same presets, whole, replace the library in their order.
    const Reply done = put(givenList() + "]}");
    ASSERT_EQ(done.status, 200) << done.body;
    const Json list = done.json();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kGiven));
    for (int n = 0; n < kGiven; n += 37) {
        EXPECT_EQ(list[n]["id"], "bulk-" + std::to_string(n));
        EXPECT_EQ(daemon.get("/api/v1/presets/bulk-" + std::to_string(n)).body, presetText(n));
    }
}

// The head of a bulk replace sent in parts.
std::string replaceHead(int port, const std::string& framing) {
    return "PUT /api/v1/presets HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\n" + framing + "Connection: close\r\n\r\n";
}

std::string chunk(const std::string& text) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", text.size());
    return size + text + "\r\n";
}

TEST_F(BulkReplace, ABodyNotReadWholeChangesNothingAndLeavesTheLibraryFree) {
    ASSERT_EQ(daemon.send("POST", "/api/v1/presets", {{"name", "Old"}, {"superSource", startLayout()}}).status, 201);
    const std::vector<std::string> before = library();
    // A change of a preset that is not there: refused while a replacement holds the
    // library, not found once it is free.
    const auto changeAnswer = [&] {
        return httpRequest(daemon.port(), "DELETE", "/api/v1/presets/none", standardHeaders(daemon.port(), false), "")
            .status;
    };
    const std::string body = givenList() + "]}";

    // The client goes away halfway through the body.
    {
        RequestInParts cut(daemon.port());
        cut.send(replaceHead(daemon.port(), "Content-Length: " + std::to_string(body.size()) + "\r\n"));
        cut.send(body.substr(0, body.size() / 2));
        ASSERT_TRUE(waitFor([&] { return changeAnswer() == 409; }, std::chrono::seconds(10)));
        cut.drop();
    }
    EXPECT_TRUE(waitFor([&] { return changeAnswer() == 404; }, std::chrono::seconds(10)));
    EXPECT_EQ(library(), before);

    // A chunk beyond the size limit, after presets that were read and stored.
    {
        RequestInParts large(daemon.port());
        large.send(replaceHead(daemon.port(), "Transfer-Encoding: chunked\r\n"));
        large.send(chunk(body.substr(0, body.size() / 2)));
        large.send("5000000\r\n");
        const Reply refused = large.reply();
        EXPECT_EQ(refused.status, 413);
        EXPECT_EQ(refused.error(), "Request body too large: at most 67108864 bytes are accepted");
    }
    EXPECT_EQ(changeAnswer(), 404);
    EXPECT_EQ(library(), before);

    // Nothing of either reached the database.
    EXPECT_EQ(daemon.stop(SIGTERM), 0);
    ASSERT_TRUE(daemon.start());
    EXPECT_EQ(library(), before);
}

TEST_F(BulkReplace, WhileTheBodyArrivesTheLibraryServesWhatItHeldAndRefusesChanges) {
    ASSERT_EQ(daemon.send("POST", "/api/v1/presets", {{"name", "Old"}, {"superSource", startLayout()}}).status, 201);
    const std::vector<std::string> before = library();
    const std::string oldId = Json::parse(before[0])[0]["id"].get<std::string>();
    const std::string body = givenList() + "]}";

    RequestInParts replace(daemon.port());
    replace.send(replaceHead(daemon.port(), "Content-Length: " + std::to_string(body.size()) + "\r\n"));
    replace.send(body.substr(0, body.size() / 2));
    ASSERT_TRUE(waitFor(
        [&] {
            return httpRequest(daemon.port(), "DELETE", "/api/v1/presets/" + oldId, standardHeaders(daemon.port(), false), "")
                       .status == 409;
        },
        std::chrono::seconds(10)));

    EXPECT_EQ(library(), before);
    const Reply created = daemon.send("POST", "/api/v1/presets", {{"name", "New"}, {"superSource", startLayout()}});
    EXPECT_EQ(created.status, 409);
    EXPECT_EQ(created.error(), "The library is being replaced: try again when the replacement has finished");
    EXPECT_EQ(put(body).status, 409);
    EXPECT_EQ(library(), before);

    replace.send(body.substr(body.size() / 2));
    const Reply done = replace.reply();
    ASSERT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(done.json().size(), static_cast<std::size_t>(kGiven));
    EXPECT_EQ(daemon.get("/api/v1/presets/" + oldId).status, 404);
    EXPECT_EQ(daemon.get("/api/v1/presets/bulk-7").body, presetText(7));
}

}  // namespace
