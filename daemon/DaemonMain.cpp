/*
 * Brings the daemon up in a fixed order: arguments, port, preset storage, library, settings,
 * switcher link, API, and then the serving loop. The port is bound before any data is opened, so a
 * second launch on the same port ends without touching the library. The parts hold references to
 * one another and are locals of daemonMain, destroyed in reverse order, so a part must be declared
 * after those it uses.
 */
#include "daemon/DaemonMain.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/DataFolder.h"
#include "daemon/api/DaemonApi.h"
#include "daemon/http/HttpServer.h"
#include "daemon/settings/DaemonSettings.h"
#include "daemon/store/PresetLibrary.h"
#include "daemon/store/PresetStorage.h"
#include "core/switcher/AtemPacket.h"
#include "daemon/switcher/AtemSwitcherLink.h"

namespace orvane::daemon {

namespace {

constexpr std::uint16_t kDefaultPort = 8090;

struct Options {
    std::uint16_t port = kDefaultPort;
};

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    return value && *value ? std::string(value) : fallback;
}

// The switcher's UDP port; ORVANE_ATEM_PORT replaces it for development against the
// simulator, which runs on another port.
std::uint16_t atemPort() {
    const char* value = std::getenv("ORVANE_ATEM_PORT");
    if (!value || !*value) return switcher::kSwitcherPort;
    const std::string_view text(value);
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops at the first character that is no digit, so "80x" is caught by the end
    // check. Reading into an unsigned catches 70000, which a 16-bit cast would turn into 4464.
    if (ec != std::errc{} || end != text.data() + text.size() || port == 0 || port > 65535) {
        std::cerr << "orvane-daemon: ORVANE_ATEM_PORT must be a port from 1 to 65535; using "
                  << switcher::kSwitcherPort << "\n";
        return switcher::kSwitcherPort;
    }
    return static_cast<std::uint16_t>(port);
}

std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A --port with no value after it fails this test and is reported as an unknown argument.
        if (arg == "--port" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            unsigned port = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            // Unlike the switcher's port, 0 is accepted here: the system then picks a free one.
            if (ec != std::errc{} || end != value.data() + value.size() || port > 65535) {
                std::cerr << "orvane-daemon: --port takes a number from 0 to 65535\n";
                return std::nullopt;
            }
            options.port = static_cast<std::uint16_t>(port);
        } else {
            std::cerr << "orvane-daemon: unknown argument " << arg
                      << "\nusage: orvane-daemon [--port N]   (0 picks a free port)\n";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int daemonMain(int argc, char** argv) {
    const auto options = parseArguments(argc, argv);
    if (!options) return 2;

    ServerLimits limits;
    limits.maxConnections = connectionLimitFromDescriptors();
    HttpServer server(limits);
    const BindOutcome bound = server.bind(options->port);
    if (!bound.ok) {
        // A port held by a running daemon is a success, since the service the caller wanted is
        // there; a port held by another program is an error. With port 0 there is no fixed port to
        // ask.
        if (bound.addressInUse && options->port != 0 &&
            daemonAnswersOn(options->port, std::chrono::milliseconds(2000))) {
            std::cerr << "orvane-daemon: a daemon already serves 127.0.0.1:" << options->port << "\n";
            return 0;
        }
        std::cerr << "orvane-daemon: cannot listen on 127.0.0.1:" << options->port << ": "
                  << bound.message << "\n";
        return 1;
    }

    // Without the shell's variables, the program's own data folder.
    const std::string dataFolder = defaultDataFolder([](const char* name) { return std::getenv(name); });
    const std::string dataDir = envOr("ORVANE_DATA_DIR", dataFolder + "/presets");
    const std::string settingsPath = envOr("ORVANE_SETTINGS_PATH", dataFolder + "/settings.json");

    auto storage = SqlitePresetStorage::open(dataDir);
    if (!storage) {
        std::cerr << "orvane-daemon: " << storage.error() << "\n";
        return 1;
    }
    PresetLibrary library(*storage.value());
    if (auto loaded = library.load(); !loaded) {
        std::cerr << "orvane-daemon: " << loaded.error() << "\n";
        return 1;
    }

    SettingsFile settingsFile(settingsPath);
    std::string warning;
    const DaemonSettings settings = settingsFile.load(&warning);
    // A warning does not stop the start: the settings that load returned are used.
    if (!warning.empty()) std::cerr << "orvane-daemon: " << warning << "\n";

    // The environment is read once, when this lambda is made. Links run on the server's I/O
    // context, so the server has to outlive the hub.
    SwitcherHub switchers([&server, port = atemPort()](const std::string& host) -> std::unique_ptr<SwitcherLink> {
        return std::make_unique<AtemSwitcherLink>(server.ioContext(), host, port);
    });
    if (!settings.atemHost.empty()) {
        const SelectOutcome outcome = switchers.select(settings.atemHost);
        // A failed selection is reported and no more: the daemon still serves, and a host can be
        // chosen through the API.
        if (outcome.status != 200) std::cerr << "orvane-daemon: " << settings.atemHost << ": " << outcome.error << "\n";
    }

    DaemonApi api({&library, &settingsFile, settings, &switchers, &server.frameScheduler(), Stamps::system()},
                  server.port());

    // Printed after the bind and flushed at once, so a parent process reading the pipe learns the
    // real port even when 0 was asked for. Messages go to stderr to keep this output to the
    // number.
    std::cout << server.port() << std::endl;
    server.run([&api](const HttpRequest& request, Responder respond) { api.handle(request, std::move(respond)); },
               [&api](const HttpRequest& head) { return api.bodyReader(head); });
    return 0;
}

}  // namespace orvane::daemon
