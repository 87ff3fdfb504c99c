#pragma once

// The network side of the daemon: the loopback listener, the HTTP sessions with their
// limits and time-outs, the frame timer and the signals, all on one event loop thread.
// Boost.Beast and Asio stay inside HttpServer.cpp.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "daemon/api/HttpTypes.h"
#include "daemon/playback/FrameScheduler.h"

namespace boost::asio {
class io_context;
}

namespace orvane::daemon {

struct ServerLimits {
    std::size_t headerLimit = 16 * 1024;
    std::chrono::milliseconds firstByteTimeout{2000};  // a new connection's first byte
    std::chrono::milliseconds headTimeout{2000};   // a request head, whole, from its first byte
    std::chrono::milliseconds readTimeout{10000};  // a request body
    std::chrono::milliseconds idleTimeout{30000};  // between requests on one connection
    std::chrono::milliseconds writeTimeout{60000};  // to send one answer, or one write of an event stream
    std::chrono::milliseconds eventKeepAlive{15000};  // an event stream's silence before a comment line
    // An event stream socket's send buffer: kept small, so that the stream's own queue
    // bound, not megabytes in the kernel, decides when a client that does not read is dropped.
    int eventSendBuffer = 64 * 1024;
    // At the limit the connection that has waited longest for a request head makes room,
    // whether it has sent part of one or nothing; only when none waits for a head is the
    // new one refused.
    std::size_t maxConnections = 64;
};

// Raises the process's soft descriptor limit to its hard limit and gives the number of
// connections that leaves room for, beside the library, the switcher link and the rest.
std::size_t connectionLimitFromDescriptors();

struct BindOutcome {
    bool ok = false;
    bool addressInUse = false;
    std::string message;
};

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, Responder)>;
    // Given a request's head, the reader of a body to be taken as it arrives; null when
    // the body is to come whole to the handler.
    using BodyReaders = std::function<std::unique_ptr<BodyReader>(const HttpRequest& head)>;

    explicit HttpServer(ServerLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and listens; from then on SIGINT and
    // SIGTERM end the server instead of the process.
    BindOutcome bind(std::uint16_t port);
    std::uint16_t port() const;

    // The frame timer on this server's loop.
    FrameScheduler& frameScheduler();
    // The loop itself, for the switcher link's socket and timers.
    boost::asio::io_context& ioContext();

    // Serves with handler until SIGINT or SIGTERM arrives or stop() is called; handlers
    // run on this thread. Returns once the loop has ended, every body reader dropped.
    void run(Handler handler, BodyReaders bodyReaders = nullptr);
    // Safe from any thread.
    void stop();

    struct Impl;  // defined where Beast lives

private:
    std::unique_ptr<Impl> impl_;
};

// Whether an Orvane daemon answers GET /api/v1/status on 127.0.0.1:port.
bool daemonAnswersOn(std::uint16_t port, std::chrono::milliseconds timeout);

}  // namespace orvane::daemon
