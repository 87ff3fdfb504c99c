// The client against the real daemon while 2,000 other connections hold it up: slow ones
// that send a byte of a head now and then, or silent ones that the daemon closes to make
// room. The editor's requests on its kept-alive connections never fail for it.

#include "editor/link/DaemonClient.h"

#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvane::link {
namespace {

using testing::run;
using testing::superSourceBlock;
using testing::waitUntil;

// Holds count connections to the daemon on a thread of its own; one the daemon closes is
// opened again at once. slow: each sends one more byte of a head that never ends, every
// 200 ms; otherwise they send nothing.
class HeldConnections {
public:
    HeldConnections(quint16 port, int count, bool slow) : port_(port), slow_(slow) {
        fds_.resize(static_cast<std::size_t>(count), -1);
        for (int& fd : fds_) fd = open();
        thread_ = std::thread([this] { hold(); });
    }
    ~HeldConnections() {
        stop_ = true;
        thread_.join();
        for (const int fd : fds_) ::close(fd);
    }
    int reopened() const { return reopened_; }

private:
    int open() const {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port_);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        (void)connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        return fd;
    }

    void hold() {
        const std::string head = "GET /api/v1/status HTTP/1.1\r\nX-Slow: " + std::string(4096, 'a');
        std::vector<std::size_t> sent(fds_.size(), 0);
        while (!stop_) {
            std::vector<pollfd> polls;
            for (const int fd : fds_) polls.push_back({fd, POLLIN, 0});
            poll(polls.data(), polls.size(), 200);
            for (std::size_t i = 0; i < fds_.size(); ++i) {
                char buffer[4096];
                if ((polls[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                    recv(fds_[i], buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
                    ::close(fds_[i]);
                    fds_[i] = open();
                    sent[i] = 0;
                    ++reopened_;
                } else if (slow_ && sent[i] < head.size() &&
                           ::send(fds_[i], head.data() + sent[i], 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
                    ++sent[i];
                }
            }
        }
    }

    quint16 port_;
    bool slow_;
    std::vector<int> fds_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reopened_{0};
};

void allowManyDescriptors() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

// Requests with pauses between them, so that the client's connections wait kept alive.
void requestsAllSucceed(DaemonClient& client, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        const auto status = run(client.getStatus());
        ASSERT_TRUE(status.ok()) << round << ": " << status.error();
        // The offline stand-in says "disconnected": a transport failure would show here.
        EXPECT_EQ(status->connection, QStringLiteral("connected")) << round;
        const auto settings = run(client.getSettings());
        EXPECT_TRUE(settings.ok()) << round << ": " << (settings.ok() ? "" : settings.error());
        PresetContent content;
        content.name = QStringLiteral("Load %1").arg(round);
        content.superSource = superSourceBlock();
        const auto created = run(client.createPreset(content));
        ASSERT_TRUE(created.ok()) << round << ": " << created.error();
        const auto listed = run(client.listPresets());
        ASSERT_TRUE(listed.ok()) << round << ": " << listed.error();
        EXPECT_EQ(listed->size(), static_cast<std::size_t>(round + 1)) << round << ": a create went to the offline store";
        waitUntil([] { return false; }, 150);
    }
}

class DaemonUnderLoad : public ::testing::Test, public testing::StoreFixture {
protected:
    void SetUp() override { allowManyDescriptors(); }
    testing::DaemonProcess daemon;
};

TEST_F(DaemonUnderLoad, RequestsSucceedWhileTwoThousandSlowConnectionsAreHeld) {
    ASSERT_TRUE(daemon.start());
    HeldConnections slow(daemon.port(), 2000, true);
    DaemonClient client(store, daemon.address());
    requestsAllSucceed(client, 25);
}

// With room for 256 connections and 2,000 silent ones taking every place that frees, the
// daemon keeps closing the connection idle longest, the client's kept-alive ones included.
TEST_F(DaemonUnderLoad, RequestsSucceedWhileTheDaemonClosesIdleConnectionsToMakeRoom) {
    daemon.setChildSetup([] {
        const rlimit files{320, 320};
        setrlimit(RLIMIT_NOFILE, &files);
    });
    ASSERT_TRUE(daemon.start());
    HeldConnections silent(daemon.port(), 2000, false);
    DaemonClient client(store, daemon.address());
    requestsAllSucceed(client, 25);
    EXPECT_GT(silent.reopened(), 2000) << "the daemon closed the silent connections to make room";
}

}  // namespace
}  // namespace orvane::link
