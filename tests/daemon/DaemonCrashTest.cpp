// Kills the daemon with SIGKILL in the middle of a burst of creates: after a restart every
// preset that was answered 2xx is there and the database passes its integrity check. A
// library with rows the daemon cannot read still starts; a damaged database file does not.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "DaemonProcess.h"
#include "EventClient.h"
#include "daemon/store/PresetStorage.h"

namespace {

using namespace orvane::daemon::testing;
using namespace std::chrono_literals;

// All four rounds share one folder and one acknowledged set, so each start has to open what the
// previous kill left, and an id answered in round 0 must still be listed after round 3.
TEST(DaemonCrash, KilledDuringCreatesLosesNothingAnswered) {
    TempFolder folder;
    DaemonProcess daemon(folder.path() / "presets", folder.path() / "settings.json");
    std::set<std::string> acknowledged;
    std::mt19937 random(20261215);
    const Json layout = Json::parse(R"({"id":0,"boxes":[{"id":0,"enabled":true,"source":1,"x":0,"y":0,"size":400,
        "cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0}]})");

    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(daemon.start()) << "round " << round;
        std::mutex mutex;
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < 2; ++w) {
            writers.emplace_back([&, w] {
                for (int n = 0; !stop; ++n) {
                    // Round, writer and counter make each name distinct, for example r2w1n7 for
                    // the eighth create of the second writer in the third round.
                    const Reply r = daemon.send("POST", "/api/v1/presets",
                                                {{"name", "r" + std::to_string(round) + "w" + std::to_string(w) + "n" +
                                                              std::to_string(n)},
                                                 {"superSource", layout}});
                    // A create whose answer was cut off by the kill is not recorded, because
                    // nobody was told that it succeeded. It may or may not be in the library
                    // afterwards.
                    if (r.status == 0) break;  // the process is gone
                    if (r.status / 100 == 2) {
                        std::lock_guard lock(mutex);
                        acknowledged.insert(r.json()["id"].get<std::string>());
                    }
                }
            });
        }
        // Between 80 and 379 ms, so the kill falls at a different point of the burst from round to
        // round. The fixed seed repeats the same delays on each run.
        std::this_thread::sleep_for(std::chrono::milliseconds(80 + random() % 300));
        // The flag is raised only after the kill, so that the writers are still sending when it
        // lands. A result of -SIGKILL also shows that the daemon had not ended by itself earlier.
        EXPECT_EQ(daemon.stop(SIGKILL), -SIGKILL);
        stop = true;
        // The writers hold references to this round's mutex and flag and read the daemon's port,
        // which the next start() changes, so they must be finished before the round ends.
        for (auto& t : writers) t.join();

        // Checked while no daemon runs, so it judges the file as the kill left it, before a
        // restart can touch it.
        EXPECT_EQ(orvane::daemon::sqliteIntegrityCheck((folder.path() / "presets" / "library.sqlite3").string()), "ok")
            << "round " << round;
    }
    ASSERT_TRUE(daemon.start());
    const Json list = daemon.get("/api/v1/presets").json();
    std::set<std::string> present;
    for (const Json& summary : list) present.insert(summary["id"].get<std::string>());
    // Without this the loop below would pass on an empty set, for instance if each create had been
    // refused.
    EXPECT_GT(acknowledged.size(), 10u) << "the burst made presets";
    for (const std::string& id : acknowledged) EXPECT_TRUE(present.contains(id)) << id << " was answered 201 and lost";
    EXPECT_EQ(daemon.get("/api/v1/status").status, 200);
}

// Rows written straight into the library's table, as a damaged or foreign writer leaves them.
void storeRows(const std::filesystem::path& dataDir, const std::vector<orvane::daemon::StoredPreset>& rows) {
    // The storage is closed when this function returns, before a test starts its daemon on the
    // same folder. A failed ASSERT leaves only this function, and the calling test goes on.
    auto storage = orvane::daemon::SqlitePresetStorage::open(dataDir.string());
    ASSERT_TRUE(storage) << storage.error();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) ASSERT_TRUE(storage.value()->insertFirst(*it));
}

TEST(DaemonCrash, RowsThatAreNotReadableObjectsAreKeptAsideAndTheRestIsServed) {
    TempFolder folder;
    const auto dataDir = folder.path() / "presets";
    // Well-formed JSON with an object at the top, so it is the depth of 100000 nested arrays alone
    // that makes this row unreadable.
    const std::string deep = R"({"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // One readable row and three that fail in different ways: nested too deep, valid JSON that is
    // an array, and text that ends inside a string. That gives the 3 in the warning below.
    const std::vector<orvane::daemon::StoredPreset> rows{
        {"p-001", R"({"schemaVersion":1,"id":"p-001","name":"Kept","superSource":{"id":0,"boxes":[]}})"},
        {"p-deep", deep},
        {"p-075", "[1,2,3]"},
        {"p-cut", R"({"name":"cut off)"},
    };
    storeRows(dataDir, rows);

    DaemonProcess daemon(dataDir, folder.path() / "settings.json");
    ASSERT_TRUE(daemon.start()) << "the daemon did not start on a library with unreadable rows";
    const Json list = daemon.get("/api/v1/presets").json();
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["id"], "p-001");
    EXPECT_EQ(daemon.get("/api/v1/presets/p-075").status, 404);
    const Json status = daemon.get("/api/v1/status").json();
    EXPECT_EQ(status["libraryWarning"], "3 stored presets could not be read and are kept aside");
    EXPECT_EQ(status.back(), status["updatedAt"]) << "the stamp stays last";
    EventClient events;
    ASSERT_TRUE(events.open(daemon.port(), standardHeaders(daemon.port(), false)));
    const auto streamed = events.nextNamed("status", 10s);
    ASSERT_TRUE(streamed);
    EXPECT_EQ(Json::parse(streamed->data)["libraryWarning"], "3 stored presets could not be read and are kept aside");
    events.close();

    // Opening a show replaces the library, and the rows kept aside stay as they were.
    const Reply replaced = daemon.send("PUT", "/api/v1/presets",
                                       {{"presets", Json::array({Json{{"id", "p-075"}, {"name", "From a show"}}})}});
    ASSERT_EQ(replaced.status, 200) << replaced.body;
    EXPECT_NE(replaced.json()[0]["id"], "p-075") << "an id kept aside is not given to another preset";
    EXPECT_EQ(daemon.stop(SIGTERM), 0);

    auto storage = orvane::daemon::SqlitePresetStorage::open(dataDir.string());
    ASSERT_TRUE(storage);
    const auto stored = storage.value()->loadAll();
    ASSERT_TRUE(stored);
    std::map<std::string, std::string> byId;
    for (const auto& row : stored.value()) byId[row.id] = row.text;
    // The three rows kept aside plus the one preset from the PUT, which took the place of p-001.
    // Had the new preset shared the id p-075, the map would hold only three.
    EXPECT_EQ(byId.size(), 4u);
    for (const auto& row : rows) {
        if (row.id != "p-001") {
            EXPECT_EQ(byId[row.id], row.text) << row.id << " changed in the file";
        }
    }
}

TEST(DaemonCrash, OneRowKeptAsideIsReportedInTheSingular) {
    TempFolder folder;
    // The text 7 is valid JSON but a number, so it is kept aside like a row that does not parse.
    storeRows(folder.path() / "presets", {{"p-1", "7"}});
    DaemonProcess daemon(folder.path() / "presets", folder.path() / "settings.json");
    ASSERT_TRUE(daemon.start());
    EXPECT_EQ(daemon.get("/api/v1/status").json()["libraryWarning"], "1 stored preset could not be read and is kept aside");
    EXPECT_EQ(daemon.get("/api/v1/presets").body, "[]");
}

TEST(DaemonCrash, ADamagedDatabaseFileStopsTheDaemonWithItsMessageAndIsKept) {
    TempFolder folder;
    const auto dataDir = folder.path() / "presets";
    std::filesystem::create_directories(dataDir);
    const std::string garbage(8192, 'x');
    std::ofstream(dataDir / "library.sqlite3", std::ios::binary) << garbage;
    std::string errors;
    // The exit status has to be 1 exactly; a daemon that kept running would be killed after 20
    // seconds and give -1000.
    EXPECT_EQ(runDaemonToExit({"--port", "0"}, dataDir, folder.path() / "settings.json", 20s, &errors), 1);
    EXPECT_EQ(errors, "orvane-daemon: Library storage failed: file is not a database\n");
    std::ifstream kept(dataDir / "library.sqlite3", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);
}

}  // namespace
