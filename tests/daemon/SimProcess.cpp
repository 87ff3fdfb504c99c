/*
 * Runs the simulator as a child process and talks to it through a pipe and two files. The child's
 * output goes to a file from which start reads the port, commands go down the pipe to its standard
 * input, and what it did is read back from its log. start comes first, as it sets pid_ and input_;
 * stop closes the pipe, ends the child and waits for it. The log readers open the file anew on
 * each call.
 */
#include "tests/daemon/SimProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace orvane::daemon::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool SimProcess::start(std::vector<std::string> args, int port) {
    const auto out = folder_ / "sim.out";
    args.insert(args.begin(), {"--port", std::to_string(port), "--duration", "120", "--log", logPath().string()});
    // Emptying the file before the fork keeps the wait below from reading a port left by an
    // earlier run.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int input[2];
    // dup2 clears the close-on-exec flag on its copy, so the child keeps its standard input but
    // not the pipe's write end, which would hide the end of input from it.
    if (::pipe2(input, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(input[0], STDIN_FILENO);
        std::vector<char*> argv;
        std::string program = ATEM_SIM_PATH;
        argv.push_back(program.data());
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ::close(fd);
    ::close(input[0]);
    input_ = input[1];
    for (auto deadline = Clock::now() + 30s; Clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
        std::ifstream in(out);
        if (in >> port_) return true;
    }
    return false;
}

void SimProcess::signal(int sig) const {
    // kill with 0 or -1 would signal a whole group of processes.
    if (pid_ > 0) ::kill(pid_, sig);
}

bool SimProcess::command(const std::string& line) const {
    const std::string text = line + "\n";
    return input_ >= 0 && ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void SimProcess::stop() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::vector<std::vector<long long>> SimProcess::logLines(const std::string& kind) const {
    std::vector<std::vector<long long>> lines;
    std::ifstream in(logPath());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first) || first != kind) continue;
        std::vector<long long> values;
        for (long long v = 0; fields >> v;) values.push_back(v);
        lines.push_back(std::move(values));
    }
    return lines;
}

std::vector<SimProcess::Packet> SimProcess::changePackets() const {
    std::vector<Packet> packets;
    for (const auto& f : logLines("changes")) {
        if (f.size() == 4) packets.push_back({f[0], static_cast<int>(f[2])});
    }
    return packets;
}

Json SimProcess::boxes() const {
    const auto layouts = logLines("layout");
    if (layouts.empty() || layouts.back().size() != 1 + 4 * 9) return {};
    const auto& f = layouts.back();
    Json list = Json::array();
    for (int i = 0; i < 4; ++i) {
        // Box i starts at 1 + 9 * i, after one leading number: the x of box 2 is f[21].
        const auto at = [&](int k) { return static_cast<int>(f[static_cast<std::size_t>(1 + 9 * i + k)]); };
        list.push_back(Json{{"id", i}, {"enabled", at(0) != 0}, {"source", at(1)}, {"x", at(2)}, {"y", at(3)},
                            {"size", at(4)}, {"cropTop", at(5)}, {"cropRight", at(6)}, {"cropBottom", at(7)},
                            {"cropLeft", at(8)}});
    }
    return list;
}

}  // namespace orvane::daemon::testing
