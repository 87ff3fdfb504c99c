#pragma once

// A client of the daemon's event stream over a plain socket: it asks for the stream,
// reads the answer's head, then takes events as they come, or stops reading to play a
// client that has stalled.

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "tests/daemon/DaemonProcess.h"
#include "tests/daemon/EventText.h"

namespace orvane::daemon::testing {

class EventClient {
public:
    EventClient() = default;
    ~EventClient() { close(); }
    EventClient(const EventClient&) = delete;
    EventClient& operator=(const EventClient&) = delete;

    // Connects to 127.0.0.1:port, asks for path and reads the head of the answer; false
    // when no head came. receiveBuffer > 0 makes the socket's receive buffer about that
    // small, as a client that reads slowly has.
    bool open(int port, const Headers& headers, int receiveBuffer = 0, const std::string& path = "/api/v1/events");
    void close();

    int status() const { return status_; }
    // The first header of that lower-case name, or "".
    std::string header(const std::string& lowerName) const;

    // The next event or comment block; nothing once the stream has ended or at the limit.
    std::optional<StreamEvent> next(std::chrono::milliseconds limit);
    // The next event of that name, those before it passed over.
    std::optional<StreamEvent> nextNamed(const std::string& name, std::chrono::milliseconds limit);
    // Reads everything to the end of the connection; false when it has not ended by the limit.
    bool endsWithin(std::chrono::milliseconds limit);
    // What came after the head, up to the end of the connection (for an answer that is
    // not a stream).
    std::string body(std::chrono::milliseconds limit);

private:
    // One read of what has arrived; false at the end of the connection or the deadline.
    bool fill(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    int status_ = 0;
    Headers headers_;
    std::string buffer_;
    std::deque<StreamEvent> ready_;
    bool ended_ = false;
};

}  // namespace orvane::daemon::testing
