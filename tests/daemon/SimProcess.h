#pragma once

// atem-sim as a child process on a free port, with its log read back: the packets of box
// changes it took and the layout it shows.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/daemon/DaemonProcess.h"

namespace orvane::daemon::testing {

class SimProcess {
public:
    explicit SimProcess(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~SimProcess() { stop(); }

    // Starts it with args and waits for the port, its first output line.
    bool start(std::vector<std::string> args, int port = 0);
    void signal(int sig) const;
    void stop();
    // Types a line on its standard input, as a change made at the switcher's own panel.
    bool command(const std::string& line) const;

    int port() const { return port_; }
    std::filesystem::path logPath() const { return folder_ / "sim.log"; }

    // The log's lines of one kind, each split into its fields after the kind.
    std::vector<std::vector<long long>> logLines(const std::string& kind) const;

    // The packets with box changes the simulator took, as "changes" lines: time (us), id,
    // commands, bytes.
    struct Packet {
        long long us;
        int commands;
    };
    std::vector<Packet> changePackets() const;

    // The boxes of SuperSource 0 as the simulator shows them after the last change it took.
    Json boxes() const;

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
    int input_ = -1;  // the write end of its standard input
};

}  // namespace orvane::daemon::testing
