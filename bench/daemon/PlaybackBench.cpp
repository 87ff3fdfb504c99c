// Frames sent and frame-interval jitter of a 1,000 ms live recall at 50 Hz and 60 Hz:
// the real server, event loop and frame timer in this process, the simulated switcher
// stamping every batched update with the steady clock.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "DaemonProcess.h"
#include "daemon/api/DaemonApi.h"
#include "daemon/http/HttpServer.h"
#include "daemon/switcher/AtemSwitcherLink.h"
#include "core/switcher/AtemPacket.h"

using namespace orvane::daemon;
using Clock = std::chrono::steady_clock;

namespace {

// Nearest-rank percentile: the result is a measured value, not an interpolated one. With 7 values
// and q 0.5, ceil(3.5) - 1 gives index 3, the fourth smallest. Taking the vector by value leaves
// the caller's order alone. q must be above 0.
double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(std::ceil(q * values.size())) - 1;
    return values[std::min(index, values.size() - 1)];
}

double median(std::vector<double> values) { return percentile(std::move(values), 0.5); }

// Four boxes in a two by two grid, shifted sideways by x0: box 0 lies at x -800 for x0 = 0 and at
// -600 for 200. Nothing else differs between two layouts.
std::string layout(int x0) {
    nlohmann::ordered_json boxes = nlohmann::ordered_json::array();
    for (int i = 0; i < 4; ++i) {
        boxes.push_back({{"id", i}, {"enabled", true}, {"source", i + 1}, {"x", x0 + (i % 2 ? 800 : -800)},
                         {"y", i < 2 ? 450 : -450}, {"size", 500}, {"cropTop", 0}, {"cropRight", 0},
                         {"cropBottom", 0}, {"cropLeft", 0}});
    }
    return nlohmann::ordered_json{{"id", 0}, {"boxes", boxes}}.dump();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    MemoryPresetStorage storage;
    PresetLibrary library(storage);
    MemorySettings settingsStore;
    HttpServer server;
    // Port 0 lets the system pick a free one, so binding has to come before the API and the client
    // requests ask for server.port().
    if (!server.bind(0).ok) return 1;
    SwitcherHub switchers([&server](const std::string& host) -> std::unique_ptr<SwitcherLink> {
        return std::make_unique<AtemSwitcherLink>(server.ioContext(), host, orvane::switcher::kSwitcherPort);
    });
    DaemonApi api({&library, &settingsStore, DaemonSettings{}, &switchers, &server.frameScheduler(), Stamps::system()},
                  server.port());
    std::vector<Clock::time_point> stamps;
    // Set before the loop thread starts, so the assignment cannot race with an update.
    switchers.simulated().onApply = [&](std::span<const SuperSourceBox>) { stamps.push_back(Clock::now()); };
    // The server runs on its own thread because the requests below block this one. The handler
    // holds api by reference, so the thread must be joined before api goes away.
    std::thread loop([&] { server.run([&](const HttpRequest& r, Responder respond) { api.handle(r, std::move(respond)); }); });
    const int port = server.port();

    std::printf("live recall of 1000 ms, %d runs each; jitter = |frame interval - ideal interval|\n", runs);
    std::printf("%6s %8s %10s %10s %10s %12s\n", "rate", "frames", "p50 us", "p99 us", "max us", "last at ms");
    for (const int hz : {50, 60}) {
        testing::httpRequest(port, "PUT", "/api/v1/settings", testing::standardHeaders(port, true),
                             "{\"frameRateHz\":" + std::to_string(hz) + "}");
        std::vector<double> frames, p50s, p99s, maxes, totals;
        for (int run = 0; run < runs; ++run) {
            // Without this, the pause between two runs would count as a frame interval.
            stamps.clear();
            // Runs within one rate alternate between x0 = 200 and 0, so consecutive recalls have
            // different targets.
            const std::string body = std::string("{\"live\":true,\"superSource\":") + layout(run % 2 ? 0 : 200) +
                                     ",\"motion\":{\"masterDurationMs\":1000}}";
            const auto start = Clock::now();
            const testing::Reply reply =
                testing::httpRequest(port, "POST", "/api/v1/recalls", testing::standardHeaders(port, true), body);
            if (reply.status != 200) {
                std::fprintf(stderr, "recall failed: %d %s\n", reply.status, reply.body.c_str());
                return 1;
            }
            // In microseconds: 20000 at 50 Hz, so an interval of 20150 counts as 150 of jitter, as
            // does one of 19850.
            const double ideal = 1e6 / hz;
            std::vector<double> jitter;
            // n stamps give n - 1 intervals; with a single stamp the jitter figures are 0.
            for (std::size_t i = 1; i < stamps.size(); ++i) {
                const double interval = std::chrono::duration<double, std::micro>(stamps[i] - stamps[i - 1]).count();
                jitter.push_back(std::abs(interval - ideal));
            }
            frames.push_back(static_cast<double>(stamps.size()));
            p50s.push_back(percentile(jitter, 0.5));
            p99s.push_back(percentile(jitter, 0.99));
            maxes.push_back(jitter.empty() ? 0 : *std::max_element(jitter.begin(), jitter.end()));
            // Counted from before the request was sent, so it includes the HTTP handling ahead of
            // the first frame.
            totals.push_back(std::chrono::duration<double, std::milli>(stamps.back() - start).count());
        }
        // Each column is the median over the runs of a per-run figure, so one disturbed run hardly
        // shows, even in the max column.
        std::printf("%4d Hz %8.0f %10.1f %10.1f %10.1f %12.2f   (medians of %d runs)\n", hz, median(frames),
                    median(p50s), median(p99s), median(maxes), median(totals), runs);
    }
    server.stop();
    loop.join();
    return 0;
}
