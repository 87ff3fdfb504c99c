#pragma once

// The daemon's request path with everything in memory: storage, settings, the simulated
// switcher and a frame clock that the test moves by hand.

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "daemon/api/DaemonApi.h"
#include "tests/daemon/AbsentSwitcher.h"

namespace orvane::daemon::testing {

class ManualFrames final : public FrameScheduler {
public:
    TimePoint now() const override { return now_; }
    void at(TimePoint when, std::function<void()> task) override { pending_ = {when, std::move(task)}; }
    void cancel() override { pending_.reset(); }

    // Runs pending frames, the clock moved to each one plus lateness, until none is left.
    int runAll(std::chrono::nanoseconds lateness = {}, int limit = 100000) {
        int ran = 0;
        while (pending_ && ran < limit) {
            auto [when, task] = std::move(*pending_);
            pending_.reset();
            if (when > now_) now_ = when;
            now_ += lateness;
            task();
            ++ran;
        }
        return ran;
    }
    void advance(std::chrono::nanoseconds by) { now_ += by; }
    bool pending() const { return pending_.has_value(); }

private:
    TimePoint now_{};
    std::optional<std::pair<TimePoint, std::function<void()>>> pending_;
};

struct InMemoryDaemon {
    static constexpr std::uint16_t kPort = 8090;

    // The factory makes the link for a switcher address; by default one that never answers.
    explicit InMemoryDaemon(SwitcherHub::LinkFactory factory = [](const std::string&) {
        return std::make_unique<AbsentSwitcher>();
    })
        : switchers(std::move(factory)),
          api({&library, &settings, DaemonSettings{}, &switchers, &frames,
               Stamps{[this] { return stampTime(); }, [this] { return stampId(); }}},
              kPort) {
        (void)library.load();
    }

    std::string stampTime() {
        char text[32];
        std::snprintf(text, sizeof text, "2026-01-01T00:00:%02d.%03dZ", (clock / 1000) % 60, clock % 1000);
        ++clock;
        return text;
    }
    std::string stampId() {
        char text[40];
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", ++ids);
        return text;
    }

    // A request with the usual headers.
    static HttpRequest request(const std::string& method, const std::string& target, const std::string& body = {}) {
        HttpRequest r;
        r.method = method;
        r.target = target;
        r.headers = {{"host", "127.0.0.1:8090"}};
        if (!body.empty()) r.headers.emplace_back("content-type", "application/json");
        r.body = body;
        r.hasBody = !body.empty();
        return r;
    }

    // Sends one request; a live recall is played to its end.
    HttpResponse call(const std::string& method, const std::string& target, const std::string& body = {}) {
        return send(request(method, target, body));
    }

    HttpResponse send(const HttpRequest& request) {
        std::optional<HttpResponse> answer;
        api.handle(request, [&answer](HttpResponse r) { answer = std::move(r); });
        if (!answer) frames.runAll();
        return answer.value_or(HttpResponse{0, {}});
    }

    MemoryPresetStorage storage;
    PresetLibrary library{storage};
    MemorySettings settings;
    SwitcherHub switchers;
    ManualFrames frames;
    int clock = 0;
    int ids = 0;
    DaemonApi api;
};

}  // namespace orvane::daemon::testing
