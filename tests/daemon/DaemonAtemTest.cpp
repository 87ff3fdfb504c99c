// The real orvane-daemon against the atem-sim process on loopback: connecting, the state
// read back, live recalls at 50 and 60 Hz with one packet per frame, loss, a switcher
// restart in the middle of a show, and the HTTP status following the link.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "tests/daemon/DaemonProcess.h"
#include "tests/daemon/Layouts.h"

namespace {

using namespace orvane::daemon::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// atem-sim as a child process; its first output line is the port.
class SimProcess {
public:
    explicit SimProcess(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~SimProcess() { stop(); }

    bool start(std::vector<std::string> args, int port = 0) {
        const auto out = folder_ / "sim.out";
        args.insert(args.begin(), {"--port", std::to_string(port), "--duration", "120", "--log", logPath().string()});
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fd, STDOUT_FILENO);
            std::vector<char*> argv;
            std::string program = ATEM_SIM_PATH;
            argv.push_back(program.data());
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        ::close(fd);
        for (auto deadline = Clock::now() + 5s; Clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
            std::ifstream in(out);
            if (in >> port_) return true;
        }
        return false;
    }

    void signal(int sig) const {
        if (pid_ > 0) ::kill(pid_, sig);
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    int port() const { return port_; }
    std::filesystem::path logPath() const { return folder_ / "sim.log"; }

    // The packets with box changes the simulator took, as "changes" lines: time (us), id,
    // commands, bytes.
    struct Packet {
        long long us;
        int commands;
    };
    std::vector<Packet> changePackets() const {
        std::vector<Packet> packets;
        std::ifstream in(logPath());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind;
            Packet p{};
            int id = 0, bytes = 0;
            if (fields >> kind && kind == "changes" && fields >> p.us >> id >> p.commands >> bytes) packets.push_back(p);
        }
        return packets;
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

Json otherLayout() {
    return Json{{"id", 0},
                {"boxes", Json::array({box(0, true, 1, 0, 0, 600, 3200), box(1, false, 2, 800, 450, 500),
                                       box(2, true, 3010, -2400, -450, 300), box(3, true, 4, 1600, 900, 250)})}};
}

Json motionBlock(int durationMs) {
    Json boxes = Json::array();
    for (int i = 0; i < 4; ++i) {
        Json live = box(i, true, 1, 0, 0, 400);
        boxes.push_back(Json{{"entry", live}, {"live", live}, {"exit", live}, {"delayMs", 0},
                             {"durationMs", durationMs}, {"easing", "ease-in-out-cubic"},
                             {"sourceTransition", "cut-midpoint"}, {"cutPoint", 0.5},
                             {"entryBehavior", "nearest-edge"}, {"exitBehavior", "nearest-corner"},
                             {"entryScaleFromZero", false}, {"exitScaleToZero", true},
                             {"cropAspect", {{"width", 16}, {"height", 9}, {"linked", false}}}});
    }
    return Json{{"masterDurationMs", durationMs}, {"boxes", boxes}};
}

std::string connectionOf(const DaemonProcess& d) {
    const Json status = d.get("/api/v1/status").json();
    return status.is_object() ? status.value("connection", "") : "";
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    for (auto deadline = Clock::now() + limit; Clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
        if (done()) return true;
    }
    return done();
}

Json switcherLayout(const DaemonProcess& d) {
    const Json state = d.get("/api/v1/state").json();
    if (!state.is_object() || !state.contains("superSources") || state["superSources"].empty()) return {};
    return state["superSources"][0];
}

class DaemonWithSimulator : public ::testing::Test {
protected:
    TempFolder folder;
    SimProcess sim{folder.path()};
    DaemonProcess daemon{folder.path() / "data", folder.path() / "settings.json"};

    void startBoth(std::vector<std::string> simArgs = {}) {
        ASSERT_TRUE(sim.start(std::move(simArgs)));
        setenv("ORVANE_ATEM_PORT", std::to_string(sim.port()).c_str(), 1);
        ASSERT_TRUE(daemon.start());
    }

    void connect() {
        const Reply r = daemon.send("POST", "/api/v1/connection", {{"host", "127.0.0.1"}});
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.json()["mode"], "atem");
        EXPECT_NE(r.json()["connection"], "disconnected");
        ASSERT_TRUE(waitFor([&] { return connectionOf(daemon) == "connected"; }, 3000ms));
    }
};

TEST_F(DaemonWithSimulator, ConnectsReadsTheSwitcherAndFollowsTheLink) {
    startBoth();
    connect();
    const Json status = daemon.get("/api/v1/status").json();
    EXPECT_EQ(status["mode"], "atem");
    EXPECT_EQ(status["productIdentifier"], "ATEM Simulated 4 M/E");
    const Json state = daemon.get("/api/v1/state").json();
    ASSERT_EQ(state["inputs"].size(), 15u);
    EXPECT_EQ(state["inputs"][11], (Json{{"id", 3010}, {"shortName", "MP1"}, {"longName", "Media Player 1"}}));
    EXPECT_EQ(switcherLayout(daemon), startLayout());
    std::ifstream settings(folder.path() / "settings.json");
    EXPECT_EQ(Json::parse(settings, nullptr, false)["atemHost"], "127.0.0.1");

    // The switcher goes away: connecting while the link retries, disconnected after 3 s.
    sim.stop();
    ASSERT_TRUE(waitFor([&] { return connectionOf(daemon) == "connecting"; }, 8000ms));
    ASSERT_TRUE(waitFor([&] { return connectionOf(daemon) == "disconnected"; }, 5000ms));
    EXPECT_EQ(daemon.get("/api/v1/state").status, 409);
    // It comes back on the same port: the link finds it by itself.
    const int port = sim.port();
    ASSERT_TRUE(sim.start({}, port));
    EXPECT_TRUE(waitFor([&] { return connectionOf(daemon) == "connected"; }, 3000ms));

    // A daemon that starts with the saved address connects by itself.
    EXPECT_EQ(daemon.stop(SIGTERM), 0);
    ASSERT_TRUE(daemon.start());
    EXPECT_TRUE(waitFor([&] { return connectionOf(daemon) == "connected"; }, 3000ms));
    EXPECT_EQ(daemon.get("/api/v1/status").json()["mode"], "atem");

    const Reply mock = daemon.send("POST", "/api/v1/connection", {{"host", "mock"}});
    ASSERT_EQ(mock.status, 200);
    EXPECT_EQ(mock.json()["mode"], "mock");
    EXPECT_EQ(mock.json()["connection"], "connected");
}

TEST_F(DaemonWithSimulator, ANoAnswerReadsDisconnectedAfterThreeSeconds) {
    // A port where nothing answers: the simulator is started only to learn a free port.
    startBoth();
    sim.stop();
    const auto started = Clock::now();
    const Reply r = daemon.send("POST", "/api/v1/connection", {{"host", "127.0.0.1"}});
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.json()["connection"], "connecting");
    ASSERT_TRUE(waitFor([&] { return connectionOf(daemon) == "disconnected"; }, 6000ms));
    EXPECT_GE(Clock::now() - started, 2900ms);
}

struct RecallCase {
    const char* name;
    std::string generation;
    int frameRateHz;
    std::string lossPercent;
};

class LiveRecall : public DaemonWithSimulator, public ::testing::WithParamInterface<RecallCase> {};

TEST_P(LiveRecall, EndsExactlyOnTheLayoutWithOnePacketPerFrame) {
    const RecallCase c = GetParam();
    startBoth({"--generation", c.generation, "--loss", c.lossPercent, "--seed", "3"});
    connect();
    ASSERT_EQ(daemon.send("PUT", "/api/v1/settings", {{"frameRateHz", c.frameRateHz}}).status, 200);
    const Reply r = daemon.send("POST", "/api/v1/recalls",
                                {{"live", true}, {"superSource", otherLayout()}, {"motion", motionBlock(1000)}});
    ASSERT_EQ(r.status, 200) << r.body;
    const Json playback = r.json()["playback"];
    EXPECT_EQ(playback["completed"], true);
    const int frames = playback["framesSent"].get<int>();
    EXPECT_LE(frames, c.frameRateHz);
    EXPECT_GE(frames, c.frameRateHz / 4);  // late frames under sanitizers skip ahead

    EXPECT_TRUE(waitFor([&] { return switcherLayout(daemon) == otherLayout(); }, 3000ms)) << switcherLayout(daemon);
    // Never more than one packet per frame. A frame in which rounding left every box where
    // it was sends nothing, and frames held back while lost packets are resent go out
    // together, so there may be fewer.
    const auto packets = sim.changePackets();
    EXPECT_LE(static_cast<int>(packets.size()), frames);
    EXPECT_GE(static_cast<int>(packets.size()), c.lossPercent == "0" ? frames * 4 / 5 : frames / 2);
    for (const auto& p : packets) EXPECT_LE(p.commands, 4);
}

INSTANTIATE_TEST_SUITE_P(
    AtRates, LiveRecall,
    ::testing::Values(RecallCase{"from_8_0_at_50_hz", "8", 50, "0"}, RecallCase{"from_8_0_at_60_hz", "8", 60, "0"},
                      RecallCase{"before_8_0_at_50_hz", "7", 50, "0"},
                      RecallCase{"five_percent_loss_at_50_hz", "8", 50, "5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaemonWithSimulator, ARestartMidShowIsNoticedAndTheLinkIsBackWithinThreeSeconds) {
    startBoth({"--reboot-silence", "800"});
    connect();
    auto show = std::async(std::launch::async, [&] {
        return daemon.send("POST", "/api/v1/recalls",
                           {{"live", true}, {"superSource", otherLayout()}, {"motion", motionBlock(3000)}});
    });
    std::this_thread::sleep_for(500ms);
    const auto restarted = Clock::now();
    sim.signal(SIGUSR1);
    EXPECT_TRUE(waitFor([&] { return connectionOf(daemon) != "connected"; }, 2000ms));
    EXPECT_TRUE(waitFor([&] { return connectionOf(daemon) == "connected"; }, 3000ms));
    EXPECT_LT(Clock::now() - restarted, 3000ms);
    const Reply cut = show.get();
    EXPECT_TRUE(cut.status == 200 || cut.status == 503) << cut.status << cut.body;

    // The show goes on: the next recall ends on its layout.
    const Reply again = daemon.send("POST", "/api/v1/recalls",
                                    {{"live", true}, {"superSource", otherLayout()}, {"motion", motionBlock(300)}});
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_TRUE(waitFor([&] { return switcherLayout(daemon) == otherLayout(); }, 3000ms));
}

}  // namespace
