/*
 * Runs the daemon as a child process and talks to it over loopback sockets, so that tests meet it
 * as a client does. start() passes the folders through the environment and reads the port from the
 * first line of the child's standard output; get() and send() then use that port. A request is
 * written in one go and its reply is read until the server closes the connection, while
 * RequestInParts lets a test do these steps separately. A failed connection shows as an unfilled
 * Reply. Child processes are reaped through waitExit or the destructor, and pid_ is positive only
 * while there is one to reap.
 */
#include "DaemonProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace orvane::daemon::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A chunked body's data; what follows a cut-off chunk is dropped.
std::string unchunked(const std::string& body) {
    // For "5\r\nhello\r\n0\r\n\r\n" the first size line ends at 1, the data is taken from 3, and
    // at moves to 10, where the size 0 ends the loop with "hello".
    std::string data;
    std::size_t at = 0;
    for (;;) {
        const std::size_t lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string::npos) return data;
        const std::size_t size = std::stoul(body.substr(at, lineEnd - at), nullptr, 16);
        if (size == 0 || lineEnd + 2 + size > body.size()) return data;
        data.append(body, lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

// Returns in the parent only, with the child's pid or -1 when fork fails. A descriptor of -1
// leaves that stream as inherited, and 0 for descriptors leaves the limit alone.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
            const std::filesystem::path& settingsPath, int stdoutFd, int stderrFd = -1, rlim_t descriptors = 0) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (descriptors > 0) {
        const rlimit limit{descriptors, descriptors};
        // _exit skips the exit handlers and stream buffers that fork copied from the test process.
        // The codes 126 and 127 reach the parent as ordinary exit statuses.
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
    if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    setenv("ORVANE_DATA_DIR", dataDir.c_str(), 1);
    setenv("ORVANE_SETTINGS_PATH", settingsPath.c_str(), 1);
    std::vector<char*> argv;
    std::string program = ORVANE_DAEMON_PATH;
    // execv wants writable char pointers, so argv points into program and copies. Both must stay
    // unchanged until the call, and the null pointer marks the end of the list.
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Gives the exit status (0 or more), the negated signal number, or -1000 after a timeout, which
// neither of the others can be. The child has been reaped in each of these cases, so its pid must
// not be used again.
int waitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1000;
        }
        usleep(2000);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -WTERMSIG(status);
}

}  // namespace

std::string Reply::error() const {
    const Json j = json();
    if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
    return {};
}

// Names are stored in lower case by readReply, so a lowerName with capitals never matches.
bool Reply::hasHeader(const std::string& lowerName) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == lowerName; });
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-daemon-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so pattern holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error code form keeps the destructor from throwing. A DaemonProcess declared after its
    // folder is destroyed first, so the daemon is gone before its files are removed.
    std::filesystem::remove_all(path_, ec);
}

DaemonProcess::DaemonProcess(std::filesystem::path dataDir, std::filesystem::path settingsPath)
    : dataDir_(std::move(dataDir)), settingsPath_(std::move(settingsPath)) {}

DaemonProcess::~DaemonProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool DaemonProcess::start(int port) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = spawn({"--port", std::to_string(port)}, dataDir_, settingsPath_, fds[1], -1, descriptors_);
    // While the parent held this end open, a daemon that died before printing would never show as
    // end of file, and the loop would run its full 20 seconds.
    close(fds[1]);
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // The line may arrive in pieces, so they are gathered up to the newline. Polling for 100 ms at
    // a time lets the deadline be checked even when nothing comes.
    while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[64];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // No output or text without a leading number gives 0, which counts as a failed start; stop()
    // then reaps the child and resets pid_.
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) {
        stop(SIGKILL);
        return false;
    }
    return true;
}

int DaemonProcess::stop(int sig) {
    // This guard matters because kill() with -1 would signal every process the user may signal.
    // pid_ is -1 after a stop or a failed fork.
    if (pid_ <= 0) return -1;
    kill(pid_, sig);
    const int code = waitExit(pid_, std::chrono::seconds(20));
    pid_ = -1;
    return code;
}

Headers standardHeaders(int port, bool withJsonBody) {
    Headers h{{"Host", "127.0.0.1:" + std::to_string(port)}};
    if (withJsonBody) h.emplace_back("Content-Type", "application/json");
    return h;
}

Reply DaemonProcess::get(const std::string& path) const {
    return httpRequest(port_, "GET", path, standardHeaders(port_, false), "");
}

Reply DaemonProcess::send(const std::string& method, const std::string& path, const Json& body) const {
    return httpRequest(port_, method, path, standardHeaders(port_, true), body.dump());
}

namespace {

int connectTo(int port, int receiveBuffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Set before connecting, because TCP agrees on its window scaling during the handshake.
    if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, std::string_view out) {
    std::size_t sent = 0;
    while (sent < out.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would end the test
        // process with SIGPIPE.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may answer and close before reading everything
        sent += static_cast<std::size_t>(n);
    }
}

// Reads until the connection ends, or only until in holds atLeast bytes when that is given.
std::string readToEnd(int fd, std::chrono::milliseconds timeout, std::string in = {},
                      std::size_t atLeast = std::string::npos) {
    const auto deadline = Clock::now() + timeout;
    // The bytes passed in count towards atLeast. A timeout and a closed connection both just
    // return what has arrived, so callers have to judge whether it is complete.
    while (Clock::now() < deadline && (atLeast == std::string::npos || in.size() < atLeast)) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        in.append(buffer, static_cast<std::size_t>(n));
    }
    return in;
}

Reply readReply(int fd, std::chrono::milliseconds timeout, std::string early = {}) {
    Reply reply;
    const std::string in = readToEnd(fd, timeout, std::move(early));
    const auto headEnd = in.find("\r\n\r\n");
    if (in.rfind("HTTP/1.", 0) != 0 || headEnd == std::string::npos) return reply;
    // "HTTP/1.1 " is nine characters long, so "HTTP/1.1 201 Created" is read from the 2 and atoi
    // stops at the space.
    reply.status = std::atoi(in.c_str() + 9);
    std::size_t lineStart = in.find("\r\n") + 2;
    // headEnd is where the last header line ends, so that line is still read, and the next
    // lineStart lies two past headEnd and ends the loop.
    while (lineStart < headEnd) {
        const std::size_t lineEnd = in.find("\r\n", lineStart);
        const std::string line = in.substr(lineStart, lineEnd - lineStart);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            reply.headers.emplace_back(lowered(line.substr(0, colon)), value);
        }
        lineStart = lineEnd + 2;
    }
    reply.body = in.substr(headEnd + 4);
    const bool chunked = std::any_of(reply.headers.begin(), reply.headers.end(), [](const auto& h) {
        return h.first == "transfer-encoding" && lowered(h.second) == "chunked";
    });
    if (chunked) reply.body = unchunked(reply.body);
    return reply;
}

}  // namespace

Reply httpRequest(int port, const std::string& method, const std::string& path, const Headers& headers,
                  const std::string& body, std::chrono::milliseconds timeout) {
    const int fd = connectTo(port);
    if (fd < 0) return {};
    std::string head = method + " " + path + " HTTP/1.1\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    const bool lengthGiven = std::any_of(headers.begin(), headers.end(),
                                         [](const auto& h) { return lowered(h.first) == "content-length"; });
    // A length given by the caller is sent as it is, even if it differs from the body. A POST or
    // PUT with an empty body still states a length of 0.
    if (!lengthGiven && (!body.empty() || method == "POST" || method == "PUT")) {
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    // readReply reads until the connection ends, so a server that kept it open would cost the
    // whole timeout.
    head += "Connection: close\r\n\r\n";
    sendAll(fd, head + body);
    Reply reply = readReply(fd, timeout);
    close(fd);
    return reply;
}

RequestInParts::RequestInParts(int port, int receiveBuffer) : fd_(connectTo(port, receiveBuffer)) {}

RequestInParts::~RequestInParts() { drop(); }

void RequestInParts::send(std::string_view text) {
    if (fd_ >= 0) sendAll(fd_, text);
}

// The count runs from the start of the reply, not from this call: with 100 bytes already held,
// asking for 150 waits for 50 more. The bytes stay in early_ for reply() or received().
bool RequestInParts::readAtLeast(std::size_t bytes, std::chrono::milliseconds timeout) {
    if (fd_ < 0) return false;
    early_ = readToEnd(fd_, timeout, std::move(early_), bytes);
    return early_.size() >= bytes;
}

// Ends the connection, so a second call gives an unfilled Reply. exchange leaves early_ definitely
// empty, which a plain move does not promise.
Reply RequestInParts::reply(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return {};
    Reply answer = readReply(fd_, timeout, std::exchange(early_, {}));
    drop();
    return answer;
}

// Returns the raw bytes, with the head and any chunk sizes still in them, and closes the
// connection as reply() does.
std::string RequestInParts::received(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return {};
    std::string in = readToEnd(fd_, timeout, std::exchange(early_, {}));
    drop();
    return in;
}

void RequestInParts::drop() {
    if (fd_ >= 0) close(fd_);
    // Resetting makes a repeated drop() harmless; otherwise the destructor could close a
    // descriptor number that has since been given to something else.
    fd_ = -1;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    for (auto deadline = Clock::now() + limit; Clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
        if (done()) return true;
    }
    // One last check catches a condition that came true during the final sleep, and makes a limit
    // of zero still test once.
    return done();
}

int runDaemonToExit(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    const std::filesystem::path& settingsPath, std::chrono::milliseconds timeout,
                    std::string* errors) {
    const int devNull = open("/dev/null", O_WRONLY);
    int errorPipe[2] = {-1, -1};
    if (errors != nullptr && pipe(errorPipe) != 0) errorPipe[0] = errorPipe[1] = -1;
    const pid_t pid = spawn(args, dataDir, settingsPath, devNull, errorPipe[1]);
    close(devNull);
    // The read loop below ends only when no writer is left, so the parent must give up its own
    // copy of this end.
    if (errorPipe[1] >= 0) close(errorPipe[1]);
    const int code = waitExit(pid, timeout);
    if (errorPipe[0] >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(errorPipe[0], buffer, sizeof buffer)) > 0;) errors->append(buffer, static_cast<std::size_t>(n));
        close(errorPipe[0]);
    }
    return code;
}

}  // namespace orvane::daemon::testing
