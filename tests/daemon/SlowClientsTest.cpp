// The real process under connections that trickle a request head a byte at a time: more of
// them than it has room for, each opened again as soon as the daemon closes it, and a status
// request from a client that sends its head at once still gets its answer.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "DaemonProcess.h"

namespace {

using namespace orvane::daemon::testing;
using namespace std::chrono_literals;

// The daemon's descriptor limit, and the connections it then keeps (all but 64 of them).
constexpr rlim_t kDescriptors = 256;
constexpr int kDaemonConnections = 192;
// More than the daemon keeps, but too few to close a fresh connection before it is read.
constexpr int kTricklers = kDaemonConnections + 64;

// Holds kTricklers connections that each send one more byte of a head that never ends every
// tick; one the daemon closes or answers (a refusal) is opened again at once.
class Tricklers {
public:
    explicit Tricklers(int port) : port_(port), head_(headText(port)) {
        thread_ = std::thread([this] { run(); });
    }
    ~Tricklers() {
        stop_ = true;
        thread_.join();
    }
    // Connections the daemon has ended, each of them opened again.
    int reopened() const { return reopened_; }

private:
    struct Connection {
        int fd = -1;
        std::size_t sent = 0;
    };

    static std::string headText(int port) {
        return "GET /api/v1/status HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Slow: " +
               std::string(8192, 'a');
    }

    int open() const {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        (void)connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        return fd;
    }

    void run() {
        std::vector<Connection> connections(kTricklers);
        for (Connection& c : connections) c.fd = open();
        while (!stop_) {
            for (Connection& c : connections) {
                if (c.sent < head_.size() && ::send(c.fd, head_.data() + c.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                    ++c.sent;
            }
            // A tick of 100 ms, watching for connections the daemon ends.
            const auto tickEnd = std::chrono::steady_clock::now() + 100ms;
            while (!stop_ && std::chrono::steady_clock::now() < tickEnd) {
                std::vector<pollfd> fds;
                for (const Connection& c : connections) fds.push_back({c.fd, POLLIN, 0});
                if (poll(fds.data(), fds.size(), 20) <= 0) continue;
                for (std::size_t i = 0; i < fds.size(); ++i) {
                    if (fds[i].revents == 0) continue;
                    ::close(connections[i].fd);
                    connections[i] = {open(), 0};
                    ++reopened_;
                }
            }
        }
        for (const Connection& c : connections) ::close(c.fd);
    }

    const int port_;
    const std::string head_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reopened_{0};
    std::thread thread_;
};

TEST(SlowClients, TricklingHeadsNeverLockOutAStatusRequest) {
    TempFolder folder;
    DaemonProcess daemon(folder.path() / "presets", folder.path() / "settings.json");
    daemon.limitDescriptors(kDescriptors);
    ASSERT_TRUE(daemon.start()) << "the daemon did not print its port";

    Tricklers tricklers(daemon.port());
    // The daemon is full and has been ending connections to keep so: as many as it holds.
    ASSERT_TRUE(waitFor([&] { return tricklers.reopened() >= kTricklers; }, 60s))
        << "only " << tricklers.reopened() << " connections were ended";

    for (int i = 0; i < 10; ++i) {
        const Reply status = httpRequest(daemon.port(), "GET", "/api/v1/status", standardHeaders(daemon.port(), false), "", 30s);
        ASSERT_EQ(status.status, 200) << "request " << i << ": " << status.error();
    }
}

}  // namespace
