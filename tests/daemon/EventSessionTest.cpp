// The HTTP side of the event stream, on the daemon's own server in this process with a
// hub of small bounds: the head, keep-alive comments in silence, a stalled client dropped
// while a reader gets every event, and a place freed when a client goes. Events are
// published from a request, so that they are made on the server's loop as in the daemon.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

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
                if (request.target == "/ping") return respond({204, {}});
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

// A connection that sends bytes but no whole request, or nothing at all: closed by the server.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const std::string& text) { (void)::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
    // Reads until the server ends the connection; false at the limit.
    bool endsWithin(std::chrono::milliseconds limit) {
        return waitFor(
            [&] {
                char buffer[4096];
                const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
                return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            },
            limit);
    }

private:
    int fd_;
    bool connected_ = false;
};

// The drop ends the socket at once: it frees its connection while a write to the client
// still waits, not when the write's time-out (here ten minutes) ends it.
TEST(EventSession, ADroppedClientsConnectionIsClosedWhileItsWriteWaits) {
    ServerLimits limits;
    limits.writeTimeout = std::chrono::minutes(10);
    limits.readTimeout = std::chrono::minutes(10);
    limits.maxConnections = 3;
    StreamingServer server(limits, 1, EventLimits{64, 2 * kEventsPerBurst * kEventText});
    EventClient stalled;
    ASSERT_TRUE(stalled.open(server.port(), server.headers(), 4096, "/events"));

    // Bursts until the hub has dropped the stalled client and a second stream gets its place.
    EventClient second;
    ASSERT_TRUE(waitFor(
        [&] {
            httpRequest(server.port(), "POST", "/burst", server.headers(), "");
            second.close();
            return second.open(server.port(), server.headers(), 0, "/events") && second.status() == 200;
        },
        60s));
    // A request whose body is being read holds the third place, unless the dropped client's is free.
    RawConnection slow(server.port());
    slow.send("POST /ping HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
              "\r\nContent-Length: 10\r\n\r\nab");
    EXPECT_TRUE(waitFor([&] { return httpRequest(server.port(), "GET", "/ping", server.headers(), "").status == 204; }, 20s))
        << "the dropped client still holds its connection";
}

// Connections that send nothing, or a head that never ends, are closed after their short
// times; at the limit the one that has waited longest for a head makes room, whether it sent
// bytes or not, and only streams and requests past their head make the server refuse.
TEST(EventSession, IdleAndSlowConnectionsAreClosedAndTheLongestWaitingMakesRoom) {
    ServerLimits limits;
    limits.readTimeout = std::chrono::minutes(10);
    limits.idleTimeout = std::chrono::minutes(10);
    limits.firstByteTimeout = 200ms;
    limits.headTimeout = 200ms;
    {
        StreamingServer server(limits, 4, {});
        RawConnection silent(server.port());
        RawConnection slow(server.port());
        ASSERT_TRUE(silent.connected() && slow.connected());
        slow.send("GET /ping HTTP/1.1\r\nHo");
        EXPECT_TRUE(silent.endsWithin(20s)) << "no first byte";
        EXPECT_TRUE(slow.endsWithin(20s)) << "a head that does not come whole";
    }

    limits.firstByteTimeout = std::chrono::minutes(10);
    limits.headTimeout = std::chrono::minutes(10);
    limits.maxConnections = 3;
    StreamingServer server(limits, 4, {});
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(waiting.back()->connected());
        // Apart in time, so that the first is the one waiting longest.
        std::this_thread::sleep_for(20ms);
    }
    // The first trickles a head; the other two send nothing.
    for (const char* part : {"GET /pi", "ng HTTP/1.1\r\n"}) {
        waiting[0]->send(part);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(httpRequest(server.port(), "GET", "/ping", server.headers(), "").status, 204);
    EXPECT_TRUE(waiting[0]->endsWithin(20s)) << "the connection waiting longest made room, bytes sent or not";

    EventClient streams[3];
    for (EventClient& stream : streams) ASSERT_TRUE(stream.open(server.port(), server.headers(), 0, "/events"));
    const Reply refused = httpRequest(server.port(), "GET", "/ping", server.headers(), "");
    EXPECT_EQ(refused.status, 503) << "streams are never closed to make room";
    EXPECT_EQ(refused.error(), "Too many connections");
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
