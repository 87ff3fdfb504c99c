// The simulator's macro pool through its real UDP port: a client of the test's own uploads a
// macro larger than one round of chunks, downloads it back, and runs it by MAct and from the
// simulator's panel; the simulator's log says in which frame of its clock each change
// landed. Transfers refused on request, once and for good.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/switcher/AtemIds.h"
#include "core/switcher/AtemMacroCommands.h"
#include "core/switcher/ClientSession.h"
#include "core/switcher/MacroOps.h"
#include "tests/core/switcher/MacroReplay.h"
#include "tests/daemon/DaemonProcess.h"
#include "tests/daemon/SimProcess.h"
#include "tools/atem-sim/SimSwitcher.h"

namespace {

using namespace orvane::switcher;
using namespace std::chrono_literals;
using orvane::daemon::testing::SimProcess;
using orvane::daemon::testing::TempFolder;
using orvane::atemsim::Clock;
using orvane::atemsim::TimePoint;

constexpr auto kLongWait = 30s;

struct Command {
    std::string name;
    Bytes payload;
};

// A client session with the simulator that keeps every command it takes in sequence (each
// once, however often the simulator resends it), over a socket or in memory.
class MacroClient {
public:
    virtual ~MacroClient() = default;

    bool connect() {
        std::vector<Bytes> out;
        session_.start(now(), out);
        flush(out);
        const bool connected =
            pumpUntil([&] { return session_.phase() == ClientSession::Phase::Connected && has("InCm"); });
        read_ = taken.size();
        return connected;
    }

    void send(const std::string& name, const Bytes& payload) {
        ASSERT_TRUE(pumpUntil([&] { return session_.canSend(); }));
        Bytes body;
        ASSERT_TRUE(appendCommand(body, name, payload));
        std::vector<Bytes> out;
        ASSERT_TRUE(session_.send(body, now(), out));
        flush(out);
    }

    // Carries datagrams both ways until done holds, for at most a long while.
    bool pumpUntil(const std::function<bool()>& done) {
        for (const auto end = now() + kLongWait; now() < end;) {
            if (done()) return true;
            std::vector<Bytes> out;
            step(out);
            session_.tick(now(), out);
            flush(out);
        }
        return done();
    }

    bool has(const std::string& name) const {
        return std::any_of(taken.begin(), taken.end(), [&](const Command& c) { return c.name == name; });
    }

    // Waits for the first command not yet read of one of these names, and reads it.
    std::optional<Command> next(const std::vector<std::string>& names) {
        std::optional<Command> found;
        pumpUntil([&] {
            for (; read_ < taken.size(); ++read_) {
                if (std::find(names.begin(), names.end(), taken[read_].name) != names.end()) {
                    found = taken[read_++];
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    const SwitcherModel& model() const { return session_.model(); }
    std::vector<Command> taken;

protected:
    virtual TimePoint now() const = 0;
    virtual void transmit(const Bytes& datagram) = 0;
    // Moves time on a little, handing each datagram that came to take.
    virtual void step(std::vector<Bytes>& out) = 0;

    void take(std::span<const std::uint8_t> d, std::vector<Bytes>& out) {
        const auto h = readHeader(d);
        if (h && (h->flags & kFlagReliable) && (h->packetId & kIdMask) == nextId(lastTaken_)) {
            lastTaken_ = nextId(lastTaken_);
            for (const CommandBlock& c : readCommands(d.subspan(kHeaderSize))) {
                taken.push_back({std::string(c.name), Bytes(c.payload.begin(), c.payload.end())});
            }
        }
        session_.receive(d, now(), out);
    }

private:
    void flush(std::vector<Bytes>& out) {
        for (const Bytes& d : out) transmit(d);
        out.clear();
    }

    ClientSession session_{0x3344};
    std::uint16_t lastTaken_ = 0;
    std::size_t read_ = 0;
};

// Over a loopback socket to the simulator's process.
class UdpClient : public MacroClient {
public:
    explicit UdpClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ~UdpClient() override { ::close(fd_); }

protected:
    TimePoint now() const override { return Clock::now(); }
    void transmit(const Bytes& datagram) override { ::send(fd_, datagram.data(), datagram.size(), 0); }
    void step(std::vector<Bytes>& out) override {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 2);
        std::uint8_t buffer[2048];
        for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
            take(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), out);
        }
    }

private:
    int fd_ = -1;
};

// In memory with the simulator's switcher side, on a hand-moved clock: 1 ms a step.
class MemoryClient : public MacroClient {
public:
    explicit MemoryClient(orvane::atemsim::SimSwitcher& sim) : sim_(sim) {}
    TimePoint clock{std::chrono::seconds(5000)};
    // Moves the clock on with nothing looking at it, as a busy machine does.
    void jump(std::chrono::milliseconds span) { clock += span; }
    void run(std::chrono::milliseconds span) {
        const TimePoint end = clock + span;
        pumpUntil([&] { return clock >= end; });
    }

protected:
    TimePoint now() const override { return clock; }
    void transmit(const Bytes& datagram) override { sim_.receive(kPeer, datagram, clock, toClient_); }
    void step(std::vector<Bytes>& out) override {
        clock += 1ms;
        sim_.tick(clock, toClient_);
        for (const auto& o : std::exchange(toClient_, {})) take(o.datagram, out);
    }

private:
    static constexpr std::uint64_t kPeer = 7;
    orvane::atemsim::SimSwitcher& sim_;
    std::vector<orvane::atemsim::Outgoing> toClient_;
};

struct Upload {
    int error = 0;  // the FTDE's code; 0 when it was stored
    int rounds = 0;  // FTCD taken
};

Upload upload(MacroClient& c, int transferId, int slot, const Bytes& macro, const std::string& name) {
    Upload result;
    c.send("FTSD", encodeUploadStart({transferId, slot, static_cast<std::uint32_t>(macro.size())}));
    std::vector<Bytes> chunks;
    std::size_t sent = 0;
    while (true) {
        const auto answer = c.next({"FTCD", "FTDE", "FTDC"});
        if (!answer) {
            ADD_FAILURE() << "no answer to the upload";
            return result;
        }
        if (answer->name == "FTDE") {
            const auto e = decodeTransferError(answer->payload);
            EXPECT_EQ(e->transferId, transferId);
            result.error = e->code;
            return result;
        }
        if (answer->name == "FTDC") {
            EXPECT_EQ(decodeTransferDone(answer->payload), transferId);
            EXPECT_EQ(sent, chunks.size());
            return result;
        }
        const auto request = decodeChunkRequest(answer->payload);
        EXPECT_EQ(request->transferId, transferId);
        if (result.rounds++ == 0) {
            c.send("FTFD", encodeUploadDescription({transferId, name, "moves four boxes"}));
            chunks = macroChunks(macro, request->chunkSize).value();
        }
        for (int i = 0; i < request->chunkCount && sent < chunks.size(); ++i) {
            c.send("FTDa", encodeTransferData({transferId, chunks[sent++]}));
        }
    }
}

// The macro's bytes as a download brings them, or the FTDE's code.
std::variant<Bytes, int> download(MacroClient& c, int transferId, int slot) {
    c.send("FTSU", encodeDownloadStart({transferId, slot}));
    Bytes bytes;
    while (true) {
        const auto answer = c.next({"FTDa", "FTDE", "FTDC"});
        if (!answer) return -1;
        if (answer->name == "FTDE") return decodeTransferError(answer->payload)->code;
        if (answer->name == "FTDC") return bytes;
        const auto data = decodeTransferData(answer->payload);
        EXPECT_EQ(data->transferId, transferId);
        bytes.insert(bytes.end(), data->body.begin(), data->body.end());
        c.send("FTUA", encodeDataAck({transferId, slot}));
    }
}

// Four boxes moving for `frames` frames and a border widening with them: frame 0 sets every
// field, each later frame the moved fields; the sleeps are one frame, three near the end.
MacroOps movingBoxes(int frames) {
    MacroOps ops;
    using K = MacroOpKind;
    for (int b = 0; b < 4; ++b) {
        for (const auto& [kind, value] : std::vector<std::pair<K, int>>{
                 {K::BoxEnabled, 1}, {K::BoxSource, b + 1}, {K::BoxCropped, 0}, {K::BoxX, -2000}, {K::BoxY, 0}, {K::BoxSize, 300}}) {
            ops.push_back({kind, 0, b, value});
        }
    }
    ops.push_back({K::BorderEnabled, 0, 0, 1});
    ops.push_back({K::BorderOuterWidth, 0, 0, 0});
    for (int k = 1; k <= frames; ++k) {
        ops.push_back({K::Sleep, 0, 0, k > frames - 5 ? 3 : 1});
        for (int b = 0; b < 4; ++b) {
            ops.push_back({K::BoxX, 0, b, -2000 + 4000 * k / frames + 100 * b});
            ops.push_back({K::BoxY, 0, b, -1000 + 2000 * k / frames});
            ops.push_back({K::BoxSize, 0, b, 300 + 400 * k / frames});
        }
        ops.push_back({K::BorderOuterWidth, 0, 0, 1000 * k / frames});
    }
    return ops;
}

// One run of a macro as the simulator logged it: each frame with a change and the layout
// after it, and the frame it ended in.
struct LoggedRun {
    int slot = -1;
    long long startedUs = 0;
    long long endedUs = 0;
    long long endFrame = -1;
    std::vector<std::pair<long long, std::vector<long long>>> frames;  // frame, its layout
    std::vector<long long> lastBorder;
};

std::vector<LoggedRun> loggedRuns(const SimProcess& sim) {
    std::vector<LoggedRun> runs;
    std::ifstream in(sim.logPath());
    std::string line;
    long long pendingFrame = -1;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        std::vector<long long> v;
        for (long long x; fields >> x;) v.push_back(x);
        if (kind == "macro-run") {
            runs.push_back({static_cast<int>(v.at(1)), v.at(0), 0, -1, {}, {}});
        } else if (runs.empty() || runs.back().endFrame >= 0) {
            continue;
        } else if (kind == "macro-frame") {
            pendingFrame = v.at(2);
        } else if (kind == "layout" && pendingFrame >= 0) {
            runs.back().frames.push_back({pendingFrame, std::vector<long long>(v.begin() + 1, v.end())});
            pendingFrame = -1;
        } else if (kind == "border") {
            runs.back().lastBorder = v;
        } else if (kind == "macro-end") {
            runs.back().endedUs = v.at(0);
            runs.back().endFrame = v.at(2);
        }
    }
    return runs;
}

std::vector<long long> layoutOf(const orvane::switcher::testing::Shown& shown) {
    std::vector<long long> out;
    for (const SuperSourceBox& b : shown.shownBoxes()) {
        for (const int v : {int(b.enabled), b.source, b.x, b.y, b.size, b.cropTop, b.cropRight, b.cropBottom, b.cropLeft}) {
            out.push_back(v);
        }
    }
    return out;
}

// A run passes through every frame of the macro as a replay of its ops shows it, in the
// frame the sleeps give, and ends on its last values once its last sleep is over.
void expectRunOf(const LoggedRun& run, int slot, const MacroOps& ops, int rateNumerator, int rateDenominator) {
    const auto shown = orvane::switcher::testing::replay(ops);
    const long long frames = static_cast<long long>(shown.size()) - 1;
    EXPECT_EQ(run.slot, slot);
    EXPECT_EQ(run.endFrame, frames);
    std::size_t changed = 0;
    for (std::size_t f = 0; f < shown.size(); ++f) changed += f == 0 || layoutOf(shown[f]) != layoutOf(shown[f - 1]);
    ASSERT_EQ(run.frames.size(), changed);
    for (const auto& [frame, layout] : run.frames) {
        ASSERT_LE(frame, frames);
        EXPECT_EQ(layout, layoutOf(shown[static_cast<std::size_t>(frame)])) << "frame " << frame;
    }
    EXPECT_EQ(run.frames.back().second, layoutOf(shown.back()));
    ASSERT_EQ(run.lastBorder.size(), 15u);
    EXPECT_EQ(run.lastBorder[2], 1);  // enabled
    EXPECT_EQ(run.lastBorder[4], shown.back().border.outerWidth);
    // The frame clock never runs ahead of the video mode: a late look only plays frames late.
    EXPECT_GE(run.endedUs - run.startedUs, frames * 1'000'000LL * rateDenominator / rateNumerator - 1);
}

TEST(SimMacro, UploadsDownloadsAndRunsAMacroOnItsFrameClock) {
    TempFolder folder;
    SimProcess sim{folder.path()};
    // 720p59.94 (mode 5): sleeps count its frames.
    ASSERT_TRUE(sim.start({"--macros", "20", "--video-mode", "5"}));
    UdpClient client(sim.port());
    ASSERT_TRUE(client.connect());

    // At connect: the pool's size, the video mode, every slot empty and nothing running.
    int slots = 0;
    for (const Command& c : client.taken) {
        if (c.name == "_MAC") {
            EXPECT_EQ(decodeMacroPoolSize(c.payload), 20);
        } else if (c.name == "VidM") {
            EXPECT_EQ(decodeVideoMode(c.payload), 5);
        } else if (c.name == "MRPr") {
            EXPECT_EQ(decodeMacroRunStatus(c.payload), MacroRunStatus{});
        } else if (c.name == "MPrp") {
            EXPECT_EQ(decodeMacroProperties(c.payload), (MacroProperties{slots++, false, false, "", ""}));
        }
    }
    EXPECT_EQ(slots, 20);
    EXPECT_TRUE(client.has("_MAC") && client.has("VidM") && client.has("MRPr"));

    const MacroOps ops = movingBoxes(120);
    const Bytes macro = encodeMacro(Generation::From8, ops);
    const Upload stored = upload(client, 1, 5, macro, "Interview");
    EXPECT_EQ(stored.error, 0);
    // More than one round of chunks, each round as many as the simulator asked for.
    EXPECT_GE(stored.rounds, 2);
    const auto slot = client.next({"MPrp"});
    ASSERT_TRUE(slot);
    EXPECT_EQ(decodeMacroProperties(slot->payload), (MacroProperties{5, true, false, "Interview", "moves four boxes"}));

    const auto back = download(client, 2, 5);
    ASSERT_TRUE(std::holds_alternative<Bytes>(back)) << std::get<int>(back);
    EXPECT_EQ(std::get<Bytes>(back), macro);
    EXPECT_EQ(std::get<int>(download(client, 3, 6)), kTransferNotFound);
    EXPECT_EQ(upload(client, 4, 20, macro, "outside").error, kTransferNotFound);

    // Run by a client, then from the simulator's own panel with no client asking.
    const auto runs = [&](int n) { return client.pumpUntil([&] {
        const auto logged = loggedRuns(sim);
        return static_cast<int>(logged.size()) == n && logged.back().endFrame >= 0;
    }); };
    client.send("MAct", encodeMacroAction({5, MacroAction::Run}));
    const auto started = client.next({"MRPr"});
    ASSERT_TRUE(started);
    EXPECT_EQ(decodeMacroRunStatus(started->payload), (MacroRunStatus{true, false, false, 5}));
    const auto ended = client.next({"MRPr"});
    ASSERT_TRUE(ended);
    EXPECT_EQ(decodeMacroRunStatus(ended->payload), MacroRunStatus{});
    ASSERT_TRUE(runs(1));
    ASSERT_TRUE(sim.command("box 0 1 7 0 0 1000"));
    ASSERT_TRUE(sim.command("macro run 5"));
    ASSERT_TRUE(runs(2));
    const auto logged = loggedRuns(sim);
    for (const LoggedRun& run : logged) {
        SCOPED_TRACE(&run == &logged.front() ? "by MAct" : "from the panel");
        expectRunOf(run, 5, ops, 60000, 1001);
    }
    // The client saw the boxes end where the macro left them.
    const auto last = orvane::switcher::testing::replay(ops).back().shownBoxes();
    EXPECT_TRUE(client.pumpUntil([&] { return client.model().boxes(0) && *client.model().boxes(0) == last; }));
}

TEST(SimMacro, RefusesTransfersOnRequestOnceOrForGood) {
    TempFolder folder;
    SimProcess sim{folder.path()};
    ASSERT_TRUE(sim.start({}));
    UdpClient client(sim.port());
    ASSERT_TRUE(client.connect());
    const Bytes macro = encodeMacro(Generation::From8, movingBoxes(4));

    ASSERT_TRUE(sim.command("transfers refuse once"));
    // A line typed reaches the simulator in its own time: wait for its "ok".
    const auto ok = [&](int n) {
        return client.pumpUntil([&] {
            std::ifstream out(folder.path() / "sim.out");
            std::string text((std::istreambuf_iterator<char>(out)), {});
            std::size_t count = 0;
            for (std::size_t at = 0; (at = text.find("ok\n", at)) != std::string::npos; ++at) ++count;
            return static_cast<int>(count) >= n;
        });
    };
    ASSERT_TRUE(ok(1));
    EXPECT_EQ(upload(client, 1, 0, macro, "A").error, kTransferTryAgain);
    EXPECT_EQ(upload(client, 2, 0, macro, "A").error, 0);

    ASSERT_TRUE(sim.command("transfers refuse always"));
    ASSERT_TRUE(ok(2));
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(upload(client, 3 + attempt, 1, macro, "B").error, kTransferTryAgain) << attempt;
    }
    EXPECT_EQ(std::get<int>(download(client, 6, 0)), kTransferTryAgain);

    ASSERT_TRUE(sim.command("transfers refuse once 3"));
    ASSERT_TRUE(ok(3));
    EXPECT_EQ(std::get<int>(download(client, 7, 0)), 3);
    EXPECT_EQ(std::get<Bytes>(download(client, 8, 0)), macro);

    ASSERT_TRUE(sim.command("transfers accept"));
    ASSERT_TRUE(ok(4));
    EXPECT_EQ(upload(client, 9, 1, macro, "B").error, 0);
    EXPECT_EQ(sim.logLines("transfer-refused").size(), 6u);
}

// The frames a macro's ops land in, from its start.
std::vector<std::int64_t> opFrames(const MacroOps& ops) {
    std::vector<std::int64_t> frames;
    std::int64_t frame = 0;
    for (const MacroOp& op : ops) {
        if (op.kind == MacroOpKind::Sleep) frame += op.value;
        else if (frames.empty() || frames.back() != frame) frames.push_back(frame);
    }
    return frames;
}

TEST(SimMacro, PlaysTheFramesALateClockMissedEachAsItsOwnFrame) {
    orvane::atemsim::SimSwitcher sim{orvane::atemsim::SimConfig{}};
    std::vector<orvane::atemsim::MacroFrame> events;
    sim.onMacro = [&](const orvane::atemsim::MacroFrame& f) { events.push_back(f); };
    MemoryClient client(sim);
    ASSERT_TRUE(client.connect());
    const MacroOps ops = movingBoxes(20);
    ASSERT_EQ(upload(client, 1, 2, encodeMacro(Generation::From8, ops), "late").error, 0);

    client.send("MAct", encodeMacroAction({2, MacroAction::Run}));
    ASSERT_TRUE(client.next({"MRPr"}));
    const std::size_t reportsBefore = client.taken.size();
    // Two seconds at 50 frames a second: far past the macro's 30 frames.
    client.jump(2000ms);
    const auto ended = client.next({"MRPr"});
    ASSERT_TRUE(ended);
    EXPECT_EQ(decodeMacroRunStatus(ended->payload), MacroRunStatus{});

    using Kind = orvane::atemsim::MacroFrame::Kind;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, Kind::Started);
    EXPECT_EQ(events.back().kind, Kind::Ended);
    EXPECT_EQ(events.back().frame, 30);
    std::vector<std::int64_t> played;
    for (const auto& e : events) {
        if (e.kind == Kind::Frame) played.push_back(e.frame);
    }
    EXPECT_EQ(played, opFrames(ops));
    // Each box and the border reported once a frame, however many of its fields changed.
    int boxReports = 0;
    int borderReports = 0;
    for (std::size_t i = reportsBefore; i < client.taken.size(); ++i) {
        boxReports += client.taken[i].name == "SSBP";
        borderReports += client.taken[i].name == "SSBd";
    }
    EXPECT_EQ(boxReports, 4 * static_cast<int>(played.size() - 1));
    EXPECT_EQ(borderReports, static_cast<int>(played.size() - 1));
    const auto last = orvane::switcher::testing::replay(ops).back();
    EXPECT_EQ(sim.boxes(0), last.shownBoxes());
    EXPECT_EQ(sim.look(0).border->outerWidth, last.border.outerWidth);
}

TEST(SimMacro, ASleepLastsItsFramesOfTheVideoMode) {
    struct Case {
        int videoMode;
        double hz;
    };
    const Case cases[] = {{12, 50}, {13, 60000.0 / 1001}, {9, 24}, {4, 50}, {26, 30}};
    using K = MacroOpKind;
    const MacroOps ops = {{K::BoxX, 0, 0, 100}, {K::Sleep, 0, 0, 24}, {K::BoxX, 0, 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.videoMode);
        orvane::atemsim::SimConfig config;
        config.videoMode = c.videoMode;
        orvane::atemsim::SimSwitcher sim{config};
        MemoryClient client(sim);
        ASSERT_TRUE(client.connect());
        ASSERT_EQ(upload(client, 1, 0, encodeMacro(Generation::From8, ops), "sleep").error, 0);
        const TimePoint started = client.clock;
        client.send("MAct", encodeMacroAction({0, MacroAction::Run}));
        const auto sleepEnds = started + std::chrono::microseconds(static_cast<long long>(24 / c.hz * 1e6));
        client.run(std::chrono::duration_cast<std::chrono::milliseconds>(sleepEnds - client.clock) - 2ms);
        EXPECT_EQ(sim.boxes(0)[0].x, 100);
        EXPECT_EQ(sim.runningMacro(), 0);
        client.run(4ms);
        EXPECT_EQ(sim.boxes(0)[0].x, 200);
        EXPECT_EQ(sim.runningMacro(), std::nullopt);
    }
}

TEST(SimMacro, StopsWaitsForTheOperatorAndKeepsItsSlots) {
    using K = MacroOpKind;
    orvane::atemsim::SimSwitcher sim{orvane::atemsim::SimConfig{}};
    MemoryClient client(sim);
    ASSERT_TRUE(client.connect());
    const MacroOps waits = {{K::BoxX, 0, 0, 100}, {K::Sleep, 0, 0, 2}, {K::UserWait, 0, 0, 0},
                            {K::BoxX, 0, 0, 200}, {K::Sleep, 0, 0, 1}, {K::BoxX, 0, 0, 300}};
    ASSERT_EQ(upload(client, 1, 1, encodeMacro(Generation::From8, waits), "waits").error, 0);
    client.send("MAct", encodeMacroAction({1, MacroAction::Run}));
    ASSERT_TRUE(client.next({"MRPr"}));
    const auto waiting = client.next({"MRPr"});
    ASSERT_TRUE(waiting);
    EXPECT_EQ(decodeMacroRunStatus(waiting->payload), (MacroRunStatus{true, true, false, 1}));
    client.run(1000ms);
    EXPECT_EQ(sim.boxes(0)[0].x, 100);
    client.send("MAct", encodeMacroAction({kNoMacro, MacroAction::Continue}));
    const auto resumed = client.next({"MRPr"});
    ASSERT_TRUE(resumed);
    EXPECT_EQ(decodeMacroRunStatus(resumed->payload), (MacroRunStatus{true, false, false, 1}));
    const auto done = client.next({"MRPr"});
    ASSERT_TRUE(done);
    EXPECT_EQ(decodeMacroRunStatus(done->payload), MacroRunStatus{});
    EXPECT_EQ(sim.boxes(0)[0].x, 300);

    // Stopped halfway, the boxes stay where the macro left them.
    ASSERT_EQ(upload(client, 2, 3, encodeMacro(Generation::From8, movingBoxes(200)), "long").error, 0);
    ASSERT_TRUE(client.next({"MPrp"}));
    client.send("MAct", encodeMacroAction({3, MacroAction::Run}));
    client.run(1000ms);
    client.send("MAct", encodeMacroAction({kNoMacro, MacroAction::Stop}));
    ASSERT_TRUE(client.pumpUntil([&] { return !sim.runningMacro(); }));
    const auto stoppedAt = sim.boxes(0);
    EXPECT_GT(stoppedAt[0].x, -2000);
    EXPECT_LT(stoppedAt[0].x, 2000);
    client.run(1000ms);
    EXPECT_EQ(sim.boxes(0), stoppedAt);

    // Renamed, then deleted: each change reported for the slot.
    client.send("CMPr", encodeMacroPropertiesChange({kMacroNameMask, 3, "Renamed", ""}));
    const auto renamed = client.next({"MPrp"});
    ASSERT_TRUE(renamed);
    EXPECT_EQ(decodeMacroProperties(renamed->payload), (MacroProperties{3, true, false, "Renamed", "moves four boxes"}));
    client.send("MAct", encodeMacroAction({3, MacroAction::Delete}));
    const auto deleted = client.next({"MPrp"});
    ASSERT_TRUE(deleted);
    EXPECT_EQ(decodeMacroProperties(deleted->payload), (MacroProperties{3, false, false, "", ""}));
    std::vector<orvane::atemsim::Outgoing> out;
    EXPECT_EQ(sim.panelRunMacro(3, client.clock, out).error(), "macro 3 is empty");
    EXPECT_EQ(sim.panelRunMacro(100, client.clock, out).error(), "no macro 100: the pool has slots 0 to 99");
}

}  // namespace
