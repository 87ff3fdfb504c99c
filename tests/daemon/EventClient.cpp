/*
 * Speaks HTTP over one socket, with a single byte buffer shared by all the reading methods.
 * Opening sends the request and cuts the answer's head off that buffer, so body bytes that arrived
 * with the head stay for the first read after it. Each later read appends to the buffer, and whole
 * events are moved from there into a queue and handed out one by one. Reading to the end bypasses
 * that queue.
 */
#include "tests/daemon/EventClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace orvane::daemon::testing {

using Clock = std::chrono::steady_clock;

bool EventClient::open(int port, const Headers& headers, int receiveBuffer, const std::string& path) {
    // A reused client starts without the last connection's bytes, queued events or end mark. A
    // failed open leaves its socket to the next close or the destructor.
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // Set before connect, because TCP settles its window scale in the handshake.
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    std::string head = "GET " + path + " HTTP/1.1\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    head += "Accept: text/event-stream\r\nConnection: close\r\n\r\n";
    if (::send(fd_, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) return false;

    // One deadline for the whole head, however many reads it takes.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::size_t headEnd;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(deadline)) return false;
    }
    if (buffer_.rfind("HTTP/1.", 0) != 0) return false;
    // The code follows the nine characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
    status_ = std::atoi(buffer_.c_str() + 9);
    std::size_t lineStart = buffer_.find("\r\n") + 2;
    while (lineStart < headEnd) {
        const std::size_t lineEnd = buffer_.find("\r\n", lineStart);
        const std::string line = buffer_.substr(lineStart, lineEnd - lineStart);
        if (const auto colon = line.find(':'); colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            headers_.emplace_back(std::move(name), std::move(value));
        }
        lineStart = lineEnd + 2;
    }
    buffer_.erase(0, headEnd + 4);
    return true;
}

void EventClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    status_ = 0;
    headers_.clear();
    buffer_.clear();
    ready_.clear();
    ended_ = false;
}

std::string EventClient::header(const std::string& lowerName) const {
    for (const auto& [name, value] : headers_) {
        if (name == lowerName) return value;
    }
    return {};
}

bool EventClient::fill(Clock::time_point deadline) {
    if (ended_ || fd_ < 0) return false;
    while (Clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        // Waits in slices of 20 ms; a time-out or an interrupted poll goes back to the deadline
        // check.
        if (::poll(&p, 1, 20) <= 0) continue;
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        // Zero is the peer's orderly end; an error counts as the end too, and the mark stays until
        // close.
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    return false;
}

std::optional<StreamEvent> EventClient::next(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (ready_.empty()) {
        // Parsed before reading, since earlier reads may already hold a whole event.
        for (StreamEvent& e : takeEvents(buffer_)) ready_.push_back(std::move(e));
        if (!ready_.empty() || !fill(deadline)) break;
    }
    if (ready_.empty()) return std::nullopt;
    StreamEvent event = std::move(ready_.front());
    ready_.pop_front();
    return event;
}

std::optional<StreamEvent> EventClient::nextNamed(const std::string& name, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        // Only the time left is passed on, so skipped events don't extend the limit.
        auto event = next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        if (!event) return std::nullopt;
        if (event->name == name) return event;
    }
    return std::nullopt;
}

bool EventClient::endsWithin(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (fill(deadline)) buffer_.clear();
    // The loop also stops at the deadline; only the end mark tells the two apart.
    return ended_;
}

std::string EventClient::body(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (fill(deadline)) {
    }
    return buffer_;
}

}  // namespace orvane::daemon::testing
