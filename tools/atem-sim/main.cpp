// atem-sim: a switcher simulator on 127.0.0.1 for tests and for development without
// hardware. Prints the UDP port it listens on as the first line of its output. The log
// has one line per event, times in microseconds of the steady clock: "session", "reboot",
// "changes" (packet id, commands, bytes) or "panel" (a box change typed on standard input),
// each followed by "layout" (SuperSource 0 after the change: enabled, source, x, y, size, crop
// top, right, bottom, left per box) and, with a second SuperSource, "layout2" (its boxes
// likewise), "drop in|out" for a datagram lost on purpose,
// "resent" for a client's datagram marked as a resend, "program" or "preview" (M/E, source)
// for a cut typed on standard input or sent by a client. "art" (SuperSource, fill source, key source, option,
// pre-multiplied, clip, gain, invert key) and "border" (SuperSource, enabled, bevel, outer
// and inner width, outer, inner and bevel softness, bevel position, hue, saturation, luma,
// light direction and altitude) give each SuperSource's art and border at the start and
// after every change to them, from a client or typed on standard input. A running macro
// logs "macro-run" (slot) when it starts, "macro-frame" (slot, frame from its start) for
// each frame in which it changed something, followed by the layout and any art and border
// it changed, and "macro-end" (slot, the frame it ended in); "macro-stored" (slot, bytes)
// follows an upload and "transfer-refused" (code) a transfer refused on purpose.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "tools/atem-sim/PanelCommand.h"
#include "tools/atem-sim/SimSwitcher.h"

namespace {

using namespace orvane::atemsim;

volatile sig_atomic_t gReboot = 0;
volatile sig_atomic_t gStop = 0;

struct Options {
    int generation = 8;
    int mixEffects = 1;
    int superSources = 1;
    int port = 9910;
    double lossPercent = 0;
    unsigned seed = 1;
    double rebootAfterS = 0;  // 0: no timed restart
    int rebootSilenceMs = 1000;
    double durationS = 0;  // 0: until SIGINT or SIGTERM
    int macros = 100;
    int videoMode = 12;  // 1080p50
    std::string logPath;
    std::string product;
};

constexpr const char* kUsage =
    "usage: atem-sim [--generation 7|8] [--mes N (1-8)] [--supersources N (1-2; 1 for generation 7)]\n"
    "                [--port N (0: any free)] [--loss PERCENT (each way)] [--seed N]\n"
    "                [--reboot-after SECONDS] [--reboot-silence MS] [--duration SECONDS]\n"
    "                [--product NAME] [--log FILE] [--macros N (1-255)] [--video-mode M (0-27)]\n"
    "The second SuperSource is input 6001, with its own four boxes, art and border.\n"
    "SIGUSR1 restarts the simulated switcher: every session is dropped and it stays silent\n"
    "for the reboot silence.\n"
    "The macro pool has N slots (100 unless given); macros run on the frames of the video\n"
    "mode M (the switcher's mode numbers: 12 1080p50, the default, 13 1080p59.94, 4 720p50).\n"
    "Standard input takes one command a line, a change made at the switcher's own panel and\n"
    "reported to every client; each answers \"ok\" on stdout or an error on stderr:\n"
    "  box INDEX ENABLED SOURCE X Y SIZE   SuperSource 0 box INDEX (0-3), ENABLED 0|1, an input\n"
    "                                      id, X and Y (+-4800, +-2700) and SIZE (70-1000) in\n"
    "                                      the switcher's units\n"
    "  program ME SOURCE                   the input SOURCE on the program of M/E ME (from 0)\n"
    "  preview ME SOURCE                   the input SOURCE on the preview of M/E ME\n"
    "  art SS FIELD=VALUE ...              the named fields of SuperSource SS's art (from 0):\n"
    "                                      fillSource, keySource (input ids), option\n"
    "                                      (background|foreground), preMultiplied (0|1), clip,\n"
    "                                      gain (0-1000), invertKey (0|1)\n"
    "  border SS FIELD=VALUE ...           the named fields of SuperSource SS's border: enabled\n"
    "                                      (0|1), bevel (none|in-out|in|out), outerWidth,\n"
    "                                      innerWidth (0-1600), outerSoftness, innerSoftness,\n"
    "                                      bevelSoftness, bevelPosition (0-100), hue (0-3599),\n"
    "                                      saturation, luma (0-1000), lightDirection (0-3599),\n"
    "                                      lightAltitude (10-100)\n"
    "  macro run N                         runs the macro in slot N (from 0)\n"
    "  macro stop                          stops the macro that runs\n"
    "  transfers refuse once [CODE]        refuses the next upload or download a client starts\n"
    "                                      with an FTDE of CODE (1, \"try again\", unless given)\n"
    "  transfers refuse always [CODE]      refuses every transfer from now on\n"
    "  transfers accept                    takes transfers again\n";

// Longest line taken from standard input; a longer one is refused whole.
constexpr std::size_t kMaxCommandLine = 256;

template <typename T>
bool parseNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string_view v = argv[++i];
        bool ok = true;
        if (arg == "--generation") ok = parseNumber(v, o.generation) && (o.generation == 7 || o.generation == 8);
        else if (arg == "--mes") ok = parseNumber(v, o.mixEffects) && o.mixEffects >= 1 && o.mixEffects <= kMaxMixEffects;
        else if (arg == "--supersources") ok = parseNumber(v, o.superSources) && o.superSources >= 1 && o.superSources <= 2;
        else if (arg == "--port") ok = parseNumber(v, o.port) && o.port >= 0 && o.port <= 65535;
        else if (arg == "--loss") ok = parseNumber(v, o.lossPercent) && o.lossPercent >= 0 && o.lossPercent <= 100;
        else if (arg == "--seed") ok = parseNumber(v, o.seed);
        else if (arg == "--reboot-after") ok = parseNumber(v, o.rebootAfterS) && o.rebootAfterS >= 0;
        else if (arg == "--reboot-silence") ok = parseNumber(v, o.rebootSilenceMs) && o.rebootSilenceMs >= 0;
        else if (arg == "--duration") ok = parseNumber(v, o.durationS) && o.durationS >= 0;
        else if (arg == "--log") o.logPath = v;
        else if (arg == "--product") o.product = v;
        else if (arg == "--macros") ok = parseNumber(v, o.macros) && o.macros >= 1 && o.macros <= 255;
        else if (arg == "--video-mode") ok = parseNumber(v, o.videoMode) && orvane::switcher::videoModeFrameRate(o.videoMode).has_value();
        else ok = false;
        if (!ok) return std::nullopt;
    }
    // Before 8.0 the art and border commands carry no SuperSource id: there is only one.
    if (o.generation == 7 && o.superSources > 1) return std::nullopt;
    return o;
}

std::uint64_t peerKey(const sockaddr_in& a) {
    return (static_cast<std::uint64_t>(ntohl(a.sin_addr.s_addr)) << 16) | ntohs(a.sin_port);
}

sockaddr_in peerAddress(std::uint64_t key) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(static_cast<std::uint32_t>(key >> 16));
    a.sin_port = htons(static_cast<std::uint16_t>(key & 0xffff));
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    SimConfig config;
    config.mixEffects = options->mixEffects;
    config.superSources = options->superSources;
    config.version = options->generation == 8 ? Version{2, 30} : Version{2, 27};
    config.macroSlots = options->macros;
    config.videoMode = options->videoMode;
    if (!options->product.empty()) config.productName = options->product;
    else if (options->generation == 7) config.productName = "ATEM Simulated 2 M/E";
    SimSwitcher sim(config);

    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(static_cast<std::uint16_t>(options->port));
    socklen_t len = sizeof local;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
        std::cerr << "atem-sim: cannot listen on 127.0.0.1:" << options->port << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::cout << ntohs(local.sin_port) << std::endl;

    std::ofstream log;
    if (!options->logPath.empty()) log.open(options->logPath, std::ios::trunc);
    const auto micros = [](TimePoint at) {
        return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
    };
    const auto logLayout = [&](TimePoint at) {
        for (int ss = 0; ss < sim.superSources(); ++ss) {
            log << (ss == 0 ? "layout " : "layout2 ") << micros(at);
            for (const SuperSourceBox& b : sim.boxes(ss)) {
                log << ' ' << b.enabled << ' ' << b.source << ' ' << b.x << ' ' << b.y << ' ' << b.size << ' '
                    << b.cropTop << ' ' << b.cropRight << ' ' << b.cropBottom << ' ' << b.cropLeft;
            }
            log << std::endl;
        }
    };
    const auto logLook = [&](TimePoint at, int superSource) {
        const SuperSourceLook look = sim.look(superSource);
        const SuperSourceArt& a = *look.art;
        const SuperSourceBorder& b = *look.border;
        log << "art " << micros(at) << ' ' << superSource << ' ' << a.fillSource << ' ' << a.keySource << ' '
            << static_cast<int>(a.option) << ' ' << a.preMultiplied << ' ' << a.clip << ' ' << a.gain << ' ' << a.invertKey
            << '\n';
        log << "border " << micros(at) << ' ' << superSource << ' ' << b.enabled << ' ' << static_cast<int>(b.bevel) << ' '
            << b.outerWidth << ' ' << b.innerWidth << ' ' << b.outerSoftness << ' ' << b.innerSoftness << ' '
            << b.bevelSoftness << ' ' << b.bevelPosition << ' ' << b.hue << ' ' << b.saturation << ' ' << b.luma << ' '
            << b.lightDirection << ' ' << b.lightAltitude << std::endl;
    };
    if (log) {
        for (int ss = 0; ss < sim.superSources(); ++ss) logLook(Clock::now(), ss);
    }
    sim.onChanges = [&](const ChangePacket& p) {
        if (!log) return;
        log << "changes " << micros(p.at) << ' ' << p.packetId << ' ' << p.commands << ' ' << p.bytes << '\n';
        logLayout(p.at);
        for (const int ss : p.looks) logLook(p.at, ss);
    };
    const auto logCut = [&](bool program, const MixEffectSource& input, TimePoint at) {
        if (log) log << (program ? "program " : "preview ") << micros(at) << ' ' << input.mixEffect << ' ' << input.source << std::endl;
    };
    sim.onCut = logCut;
    sim.onSession = [&](TimePoint at) {
        if (log) log << "session " << micros(at) << std::endl;
    };
    sim.onMacro = [&](const MacroFrame& f) {
        if (!log) return;
        switch (f.kind) {
            case MacroFrame::Kind::Started: log << "macro-run " << micros(f.at) << ' ' << f.slot << std::endl; break;
            case MacroFrame::Kind::Ended:
                log << "macro-end " << micros(f.at) << ' ' << f.slot << ' ' << f.frame << std::endl;
                break;
            case MacroFrame::Kind::Frame:
                log << "macro-frame " << micros(f.at) << ' ' << f.slot << ' ' << f.frame << '\n';
                logLayout(f.at);
                for (const int ss : f.looks) logLook(f.at, ss);
                break;
        }
    };
    sim.onMacroStored = [&](TimePoint at, int slot, std::size_t bytes) {
        if (log) log << "macro-stored " << micros(at) << ' ' << slot << ' ' << bytes << std::endl;
    };
    sim.onTransferRefused = [&](TimePoint at, int code) {
        if (log) log << "transfer-refused " << micros(at) << ' ' << code << std::endl;
    };

    struct sigaction action{};
    action.sa_handler = [](int) { gReboot = 1; };
    sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = [](int) { gStop = 1; };
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // One stream of chances per direction, so that with a seed the n-th datagram each way
    // meets the same fate in every run.
    std::mt19937 inbound(options->seed);
    std::mt19937 outbound(options->seed ^ 0x5bd1e995u);
    std::uniform_real_distribution<double> percent(0.0, 100.0);
    const auto lost = [&](std::mt19937& random, const char* direction, TimePoint at) {
        if (options->lossPercent <= 0 || percent(random) >= options->lossPercent) return false;
        if (log) log << "drop " << direction << ' ' << micros(at) << std::endl;
        return true;
    };

    const TimePoint started = Clock::now();
    std::optional<TimePoint> rebootAt;
    if (options->rebootAfterS > 0) rebootAt = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options->rebootAfterS));
    TimePoint silentUntil{};
    std::vector<Outgoing> out;
    std::uint8_t buffer[2048];
    int commandFd = STDIN_FILENO;
    std::string pending;  // standard input not yet ended by a newline
    const auto runCommand = [&](std::string_view line, TimePoint at) {
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) return;
        const auto command = readPanelCommand(line);
        if (!command) {
            std::cerr << "error: " << command.error() << std::endl;
            return;
        }
        if (const auto* cut = std::get_if<PanelCut>(&command.value())) {
            if (auto done = sim.panelCut(cut->program, cut->input, at, out); !done) {
                std::cerr << "error: " << done.error() << std::endl;
                return;
            }
            logCut(cut->program, cut->input, at);
        } else if (const auto* look = std::get_if<LookChange>(&command.value())) {
            if (auto done = sim.panelLook(*look, at, out); !done) {
                std::cerr << "error: " << done.error() << std::endl;
                return;
            }
            if (log) logLook(at, look->superSource);
        } else if (const auto* macro = std::get_if<PanelMacro>(&command.value())) {
            if (!macro->run) {
                sim.panelStopMacro(at, out);
            } else if (auto done = sim.panelRunMacro(macro->slot, at, out); !done) {
                std::cerr << "error: " << done.error() << std::endl;
                return;
            }
        } else if (const auto* refusal = std::get_if<TransferRefusal>(&command.value())) {
            sim.refuseTransfers(*refusal);
        } else {
            sim.panelChange(std::get<BoxChange>(command.value()), at, out);
            if (log) {
                log << "panel " << micros(at) << '\n';
                logLayout(at);
            }
        }
        std::cout << "ok" << std::endl;
    };
    // Reads what standard input holds and runs each whole line; at its end, stops reading it.
    bool overlong = false;  // the rest of a refused line is dropped up to its newline
    const auto readCommands = [&](TimePoint at) {
        char chunk[512];
        const ssize_t n = ::read(commandFd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) return;
        if (n <= 0) {
            commandFd = -1;
            return;
        }
        pending.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            if (!std::exchange(overlong, false)) runCommand(std::string_view(pending).substr(0, end), at);
        }
        if (pending.size() > kMaxCommandLine) {
            if (!overlong) std::cerr << "error: a command line is at most " << kMaxCommandLine << " bytes" << std::endl;
            overlong = true;
            pending.clear();
        }
    };

    while (!gStop) {
        const TimePoint now = Clock::now();
        if (options->durationS > 0 && now - started > std::chrono::duration<double>(options->durationS)) break;
        if (gReboot || (rebootAt && now >= *rebootAt)) {
            gReboot = 0;
            rebootAt.reset();
            sim.reboot();
            silentUntil = now + std::chrono::milliseconds(options->rebootSilenceMs);
            if (log) log << "reboot " << micros(now) << std::endl;
        }
        pollfd polled[2] = {{fd, POLLIN, 0}, {commandFd, POLLIN, 0}};
        ::poll(polled, 2, 5);
        const pollfd& p = polled[0];
        const TimePoint after = Clock::now();
        const bool silent = after < silentUntil;
        if (polled[1].revents != 0) readCommands(after);
        if (p.revents & POLLIN) {
            while (true) {
                sockaddr_in from{};
                socklen_t fromLen = sizeof from;
                const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
                if (n < 0) break;
                const std::span<const std::uint8_t> datagram(buffer, static_cast<std::size_t>(n));
                if (const auto h = readHeader(datagram); h && (h->flags & kFlagRetransmission) && log) {
                    log << "resent " << micros(after) << std::endl;
                }
                if (silent || lost(inbound, "in", after)) continue;
                sim.receive(peerKey(from), datagram, after, out);
            }
        }
        if (!silent) sim.tick(after, out);
        for (const Outgoing& o : out) {
            if (lost(outbound, "out", after)) continue;
            const sockaddr_in to = peerAddress(o.peer);
            ::sendto(fd, o.datagram.data(), o.datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
        out.clear();
    }
    ::close(fd);
    return 0;
}
