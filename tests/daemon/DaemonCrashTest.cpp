// Kills the daemon with SIGKILL in the middle of a burst of creates: after a restart every
// preset that was answered 2xx is there and the database passes its integrity check.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "DaemonProcess.h"
#include "daemon/store/PresetStorage.h"

namespace {

using namespace orvane::daemon::testing;
using namespace std::chrono_literals;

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
                    const Reply r = daemon.send("POST", "/api/v1/presets",
                                                {{"name", "r" + std::to_string(round) + "w" + std::to_string(w) + "n" +
                                                              std::to_string(n)},
                                                 {"superSource", layout}});
                    if (r.status == 0) break;  // the process is gone
                    if (r.status / 100 == 2) {
                        std::lock_guard lock(mutex);
                        acknowledged.insert(r.json()["id"].get<std::string>());
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(80 + random() % 300));
        EXPECT_EQ(daemon.stop(SIGKILL), -SIGKILL);
        stop = true;
        for (auto& t : writers) t.join();

        EXPECT_EQ(orvane::daemon::sqliteIntegrityCheck((folder.path() / "presets" / "library.sqlite3").string()), "ok")
            << "round " << round;
    }
    ASSERT_TRUE(daemon.start());
    const Json list = daemon.get("/api/v1/presets").json();
    std::set<std::string> present;
    for (const Json& summary : list) present.insert(summary["id"].get<std::string>());
    EXPECT_GT(acknowledged.size(), 10u) << "the burst made presets";
    for (const std::string& id : acknowledged) EXPECT_TRUE(present.contains(id)) << id << " was answered 201 and lost";
    EXPECT_EQ(daemon.get("/api/v1/status").status, 200);
}

}  // namespace
