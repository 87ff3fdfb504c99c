// The HTTP side of the event stream, on the daemon's own server in this process with a
// hub of small bounds: the head, keep-alive comments in silence, a stalled client dropped
// while a reader gets every event, and a place freed when a client goes. Events are
// published from a request, so that they are made on the server's loop as in the daemon.

#include <gtest/gtest.h>

#include <thread>

#include "daemon/events/EventHub.h"
#include "daemon/http/HttpServer.h"
#include "tests/daemon/EventClient.h"

namespace {

using namespace orvane::daemon;
using namespace orvane::daemon::testing;
using namespace std::chrono_literals;

constexpr int kEventsPerBurst = 8;
constexpr std::size_t kEventText = 64 * 1024;

class StreamingServer {
public:
    StreamingServer(ServerLimits limits, std::size_t maxClients, EventLimits eventLimits)
        : hub_(maxClients, eventLimits), server_(limits) {
        if (!server_.bind(0).ok) return;
        loop_ = std::thread([this] {
            server_.run([this](const HttpRequest& request, Responder respond) {
                if (request.target == "/events") {
                    HttpResponse answer;
                    answer.events = hub_.subscribe();
                    if (!answer.events) return respond(errorResponse(503, "Too many event clients"));
                    return respond(std::move(answer));
                }
                // A burst of large events, each to every client.
                const nlohmann::ordered_json data{{"text", std::string(kEventText, 'x')}};
                for (int i = 0; i < kEventsPerBurst; ++i) hub_.publish("big", data);
                respond({204, {}});
            });
        });
    }
    ~StreamingServer() {
        server_.stop();
        if (loop_.joinable()) loop_.join();
    }

    int port() const { return server_.port(); }
    Headers headers() const { return {{"Host", "127.0.0.1:" + std::to_string(port())}}; }
    void burst() const { EXPECT_EQ(httpRequest(port(), "POST", "/burst", headers(), "").status, 204); }

private:
    EventHub hub_;
    HttpServer server_;
    std::thread loop_;
};

TEST(EventSession, AStalledClientIsDroppedWhileAReaderGetsEveryEvent) {
    StreamingServer server({}, 4, EventLimits{64, 2 * kEventsPerBurst * kEventText});
    EventClient stalled;
    EventClient reader;
    ASSERT_TRUE(stalled.open(server.port(), server.headers(), 4096, "/events"));
    ASSERT_TRUE(reader.open(server.port(), server.headers(), 0, "/events"));
    EXPECT_EQ(stalled.status(), 200);
    EXPECT_EQ(reader.header("content-type"), "text/event-stream");
    EXPECT_EQ(reader.header("cache-control"), "no-store");
    EXPECT_EQ(reader.header("content-length"), "");

    // Far more than the stalled client's queue and socket buffers hold.
    constexpr int kBursts = 24;
    for (int burst = 0; burst < kBursts; ++burst) {
        server.burst();
        for (int i = 0; i < kEventsPerBurst; ++i) {
            const auto event = reader.next(20s);
            ASSERT_TRUE(event) << "burst " << burst << ", event " << i;
            ASSERT_EQ(event->name, "big");
            ASSERT_EQ(event->data.size(), kEventText + 11);  // {"text":"..."}
        }
    }
    EXPECT_TRUE(stalled.endsWithin(20s)) << "the stalled client's connection is closed";
    server.burst();
    EXPECT_TRUE(reader.nextNamed("big", 20s)) << "the reader goes on";
}

TEST(EventSession, SilenceIsBrokenByCommentsAndAClientThatGoesFreesItsPlace) {
    ServerLimits limits;
    limits.eventKeepAlive = 50ms;
    StreamingServer server(limits, 2, {});
    EventClient first;
    EventClient second;
    ASSERT_TRUE(first.open(server.port(), server.headers(), 0, "/events"));
    ASSERT_TRUE(second.open(server.port(), server.headers(), 0, "/events"));
    for (int i = 0; i < 2; ++i) {
        const auto comment = first.next(10s);
        ASSERT_TRUE(comment) << i;
        EXPECT_EQ(comment->name, "");
        EXPECT_EQ(comment->data, " keep-alive");
    }

    EventClient third;
    ASSERT_TRUE(third.open(server.port(), server.headers(), 0, "/events"));
    EXPECT_EQ(third.status(), 503);
    EXPECT_EQ(third.body(10s), R"({"error":"Too many event clients"})");

    second.close();
    EXPECT_TRUE(waitFor(
        [&] {
            EventClient again;
            return again.open(server.port(), server.headers(), 0, "/events") && again.status() == 200;
        },
        20s));
}

}  // namespace
