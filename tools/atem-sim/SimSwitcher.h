#pragma once

// The switcher side of the protocol for the simulator, without I/O: sessions with their
// handshake and state dump, acks, resends and keep-alives, four boxes per SuperSource
// changed by box change commands and reported back to every client, the art and border of
// each SuperSource changed and reported likewise, and the program and preview of each M/E,
// cut at the panel or by a client, with the tally by source they make, reported whenever
// it changes. A pool of macros, uploaded and downloaded through the file transfer and run on
// the simulator's own frame clock, the frames those of its video mode.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/switcher/AtemCommands.h"
#include "core/switcher/AtemLookCommands.h"
#include "core/switcher/AtemMacroCommands.h"
#include "core/switcher/MacroOps.h"
#include "core/switcher/AtemPacket.h"
#include "core/switcher/SwitcherModel.h"
#include "core/switcher/Tally.h"
#include "core/base/Result.h"

namespace orvane::atemsim {

using namespace orvane::switcher;
using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

struct SimConfig {
    Version version{2, 30};
    std::string productName = "ATEM Simulated 4 M/E";
    int superSources = 1;
    int mixEffects = 1;
    int macroSlots = 100;
    int videoMode = 12;  // 1080p50
    // What the switcher asks for in each FTCD of an upload, and the most it sends in one
    // FTDa of a download.
    int chunkSize = 1396;
    int chunksPerRound = 10;
};

// A slot of the macro pool.
struct MacroSlot {
    bool used = false;
    std::string name;
    std::string description;
    Bytes bytes;
    // Nothing when the bytes hold an op this switcher does not know: it keeps them but
    // cannot run them.
    std::optional<MacroOps> ops;
};

// A frame in which a running macro changed something, or its start or end. Frames count
// from the macro's start on the frame clock.
struct MacroFrame {
    enum class Kind { Started, Frame, Ended };
    Kind kind = Kind::Frame;
    TimePoint at;
    int slot = 0;
    std::int64_t frame = 0;
    std::vector<int> looks;  // the SuperSources whose art or border the frame changed
};

// How the simulator answers the next transfers a client starts: as usual, refusing the
// next one, or refusing all, each with an FTDE of that code.
struct TransferRefusal {
    enum class Mode { Accept, Once, Always };
    Mode mode = Mode::Accept;
    int code = kTransferTryAgain;
    friend bool operator==(const TransferRefusal&, const TransferRefusal&) = default;
};

struct Outgoing {
    std::uint64_t peer;
    Bytes datagram;
};

// One client packet with box, art or border changes, as it was taken in sequence.
struct ChangePacket {
    TimePoint at;
    std::uint16_t packetId;
    int commands;
    std::size_t bytes;
    std::vector<int> looks;  // the SuperSources whose art or border it changed
};

class SimSwitcher {
public:
    explicit SimSwitcher(SimConfig config);

    void receive(std::uint64_t peer, std::span<const std::uint8_t> datagram, TimePoint now, std::vector<Outgoing>& out);
    void tick(TimePoint now, std::vector<Outgoing>& out);
    // Forgets every session, as a switcher that restarts does; the boxes stay.
    void reboot() { sessions_.clear(); }
    // A change made at the switcher itself, reported to every client.
    void panelChange(const BoxChange& change, TimePoint now, std::vector<Outgoing>& out);
    // An art or border change made at the switcher itself, reported to every client. Refused
    // when the switcher has no such SuperSource.
    Result<void> panelLook(const LookChange& change, TimePoint now, std::vector<Outgoing>& out);
    // A cut made at the switcher itself: the program (or preview) of an M/E becomes an input.
    // Refused when the switcher has no such M/E or input.
    Result<void> panelCut(bool program, const MixEffectSource& input, TimePoint now, std::vector<Outgoing>& out);

    // A macro run or stopped at the switcher itself. Refused when the slot is outside the
    // pool, empty or holds ops this switcher cannot run.
    Result<void> panelRunMacro(int slot, TimePoint now, std::vector<Outgoing>& out);
    void panelStopMacro(TimePoint now, std::vector<Outgoing>& out);
    void refuseTransfers(const TransferRefusal& refusal) { refusal_ = refusal; }

    Generation generation() const { return generationOf(config_.version); }
    // The boxes as they show.
    Boxes boxes(int superSource) const;
    // The art and border of a SuperSource, both always there.
    SuperSourceLook look(int superSource) const;
    int superSources() const { return config_.superSources; }
    const std::vector<MixEffectState>& mixEffects() const { return mixEffects_; }
    // The tally by source of every input, as last reported.
    const std::vector<SourceTally>& tally() const { return tally_; }
    std::size_t sessions() const { return sessions_.size(); }
    const std::vector<MacroSlot>& macros() const { return macros_; }
    // The slot of the macro that runs, if one does.
    std::optional<int> runningMacro() const;
    std::function<void(const ChangePacket&)> onChanges;
    // Called with every cut a client makes and the switcher takes.
    std::function<void(bool program, const MixEffectSource&, TimePoint)> onCut;
    // Called when a client's handshake completes, with the time it did.
    std::function<void(TimePoint)> onSession;
    std::function<void(const MacroFrame&)> onMacro;
    // Called when an upload fills a slot, and when a transfer is refused on purpose.
    std::function<void(TimePoint, int slot, std::size_t bytes)> onMacroStored;
    std::function<void(TimePoint, int code)> onTransferRefused;

    // The inputs of a switcher with that many SuperSources.
    static std::vector<InputProperties> inputList(int superSources = 1);

private:
    struct Sent {
        std::uint16_t id;
        Bytes datagram;
        TimePoint sentAt;
    };
    struct Upload {
        int transferId = 0;
        int slot = 0;
        std::size_t size = 0;
        Bytes bytes;
        std::optional<UploadDescription> description;
        int chunksLeft = 0;  // of the round the last FTCD asked for
    };
    struct Download {
        int transferId = 0;
        std::vector<Bytes> chunks;
        std::size_t next = 0;
    };
    struct Run {
        int slot = 0;
        std::size_t next = 0;     // the op to apply next
        std::int64_t frame = 0;   // the frame it lands in, from the start
        TimePoint startedAt{};
        bool waiting = false;     // for the operator
    };
    struct Session {
        std::uint16_t helloId = 0;
        std::uint16_t id = 0;  // with the top bit set
        bool established = false;  // the client acked the hello
        std::uint16_t lastLocalId = 0;
        std::uint16_t lastRemoteId = 0;
        std::deque<Sent> unacked;
        TimePoint lastHeard{};
        TimePoint lastKeepAlive{};
        TimePoint lastHelloAnswer{};
        int helloAnswers = 0;
        std::optional<Upload> upload;
        std::optional<Download> download;
    };

    void sendReliable(std::uint64_t peer, Session& s, const Bytes& body, TimePoint now, std::vector<Outgoing>& out);
    void sendDump(std::uint64_t peer, Session& s, TimePoint now, std::vector<Outgoing>& out);
    Bytes helloAnswer(const Session& s) const;
    void takeCommands(std::span<const std::uint8_t> body, std::uint16_t packetId, TimePoint now,
                      std::vector<Outgoing>& out);
    // Applies change and adds the box's report to echo; false when there is no such box.
    bool apply(const BoxChange& change, Bytes& echo);
    // Applies change and adds the SuperSource's art and border reports to echo; false when
    // there is no such SuperSource.
    bool apply(const LookChange& change, Bytes& echo);
    // Takes the panel's cut and adds its report to echo; false when refused.
    bool cut(bool program, const MixEffectSource& input, Bytes& echo);
    // Adds the tally to echo when it differs from the one last reported.
    void noteTally(Bytes& echo);
    void report(const Bytes& echo, TimePoint now, std::vector<Outgoing>& out);

    // A command of the macro pool from one client; any other command is left alone.
    void takeMacroCommand(std::uint64_t peer, Session& s, const CommandBlock& c, TimePoint now,
                          std::vector<Outgoing>& out);
    // Whether a transfer starting now is refused on purpose; the refusal goes to the client.
    bool refused(std::uint64_t peer, Session& s, int transferId, TimePoint now, std::vector<Outgoing>& out);
    void takeUploadData(std::uint64_t peer, Session& s, TimePoint now, std::vector<Outgoing>& out);
    void sendTransferError(std::uint64_t peer, Session& s, int transferId, int code, TimePoint now,
                           std::vector<Outgoing>& out);
    void reportSlot(int slot, TimePoint now, std::vector<Outgoing>& out);
    Bytes runStatus() const;
    void startMacro(int slot, TimePoint now, std::vector<Outgoing>& out);
    void endMacro(TimePoint now, std::vector<Outgoing>& out);
    // Applies the ops of every frame of the running macro that is due by now, one report
    // for each frame.
    void playMacro(TimePoint now, std::vector<Outgoing>& out);
    TimePoint frameTime(const Run& run, std::int64_t frame) const;

    SimConfig config_;
    // As the switcher holds them: crop values stay while cropping is off.
    std::map<int, std::array<BoxParams, kBoxesPerSuperSource>> boxes_;
    struct Look {
        SuperSourceArt art;
        SuperSourceBorder border;
    };
    std::map<int, Look> looks_;
    std::vector<MixEffectState> mixEffects_;
    std::vector<int> sources_;
    std::vector<SourceTally> tally_;
    std::map<std::uint64_t, Session> sessions_;
    std::uint16_t nextAssigned_ = 1;
    std::vector<MacroSlot> macros_;
    motion::FrameRate rate_;
    std::optional<Run> run_;
    TransferRefusal refusal_;
};

}  // namespace orvane::atemsim
