#pragma once

// Starts the real orvane-daemon on a free port with temporary folders, and speaks HTTP to
// it over a plain socket so that tests can send whatever a client or a browser might.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvane::daemon::testing {

using Json = nlohmann::ordered_json;
using Headers = std::vector<std::pair<std::string, std::string>>;

struct Reply {
    int status = 0;  // 0: no answer
    std::string body;
    Headers headers;

    Json json() const { return Json::parse(body, nullptr, false); }
    std::string error() const;
    bool hasHeader(const std::string& lowerName) const;
};

// A temporary folder, removed with everything in it at the end of its scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class DaemonProcess {
public:
    DaemonProcess(std::filesystem::path dataDir, std::filesystem::path settingsPath);
    ~DaemonProcess();  // always ends the process

    // Starts the daemon with --port (0 by default) and waits for the port it prints.
    bool start(int port = 0);
    // The descriptor limit, soft and hard, of the daemons started from now on; 0 keeps this
    // process's own.
    void limitDescriptors(rlim_t count) { descriptors_ = count; }
    // Sends sig and waits for the exit; gives the exit code, or -signal.
    int stop(int sig);
    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    Reply get(const std::string& path) const;
    Reply send(const std::string& method, const std::string& path, const Json& body) const;

private:
    std::filesystem::path dataDir_;
    std::filesystem::path settingsPath_;
    pid_t pid_ = -1;
    int port_ = 0;
    rlim_t descriptors_ = 0;
};

// One request over a new connection (Connection: close). headers are sent as given;
// rawHead replaces the whole head when not empty.
Reply httpRequest(int port, const std::string& method, const std::string& path, const Headers& headers,
                  const std::string& body, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

Headers standardHeaders(int port, bool withJsonBody);

// A request sent in parts over its own connection, whose answer is read (to the end of
// the connection) when asked for, or which is dropped unfinished.
class RequestInParts {
public:
    // receiveBuffer, when above 0, is the socket's receive buffer: kept small, the server can
    // write only that far ahead of what is read.
    explicit RequestInParts(int port, int receiveBuffer = 0);
    ~RequestInParts();
    RequestInParts(const RequestInParts&) = delete;
    RequestInParts& operator=(const RequestInParts&) = delete;

    void send(std::string_view text);
    // Reads until at least bytes of the answer have come; what is read stays part of it.
    bool readAtLeast(std::size_t bytes, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    Reply reply(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Every byte that comes back, to the end of the connection.
    std::string received(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Closes the connection.
    void drop();

private:
    int fd_ = -1;
    std::string early_;  // read before the rest of the answer
};

// Waits for an event; limit only bounds a test that would otherwise hang, and is generous.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Runs orvane-daemon with arguments and environment, waits, gives its exit code; what it
// wrote on stderr goes to errors when given (a few lines at most, or the pipe would fill).
int runDaemonToExit(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    const std::filesystem::path& settingsPath, std::chrono::milliseconds timeout,
                    std::string* errors = nullptr);

}  // namespace orvane::daemon::testing
