#pragma once

// The request path after the network: guard, route, handler. Every handler works on the
// injected parts only, so the whole path runs in memory in tests and under the fuzzer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "daemon/api/EventFeed.h"
#include "daemon/api/HttpTypes.h"
#include "daemon/api/PresetRecords.h"
#include "daemon/api/Stamps.h"
#include "daemon/playback/FrameScheduler.h"
#include "daemon/playback/RecallPlayer.h"
#include "daemon/settings/DaemonSettings.h"
#include "daemon/store/PresetLibrary.h"
#include "daemon/switcher/SwitcherHub.h"

namespace orvane::daemon {

struct DaemonParts {
    PresetLibrary* library = nullptr;
    SettingsStorage* settingsStorage = nullptr;
    DaemonSettings settings;  // in force at start
    SwitcherHub* switchers = nullptr;
    FrameScheduler* frames = nullptr;
    Stamps stamps;
};

class DaemonApi {
public:
    DaemonApi(DaemonParts parts, std::uint16_t port);
    ~DaemonApi();
    DaemonApi(const DaemonApi&) = delete;
    DaemonApi& operator=(const DaemonApi&) = delete;

    // The port that the Host header must name.
    const DaemonSettings& settings() const { return settings_; }

    // Answers through respond, at once or, for a live recall, when the move has ended.
    void handle(const HttpRequest& request, Responder respond);
    // For a request whose body is read as it arrives (the bulk replace), given its head:
    // the reader that takes the body and gives the answer. Null for every other request,
    // which comes to handle() with its body whole.
    std::unique_ptr<BodyReader> bodyReader(const HttpRequest& head);

private:
    void route(const HttpRequest& request, std::string_view path, Responder& respond);

    HttpResponse status() const;
    HttpResponse companionStatus() const;
    HttpResponse putSettings(const Json& body);
    HttpResponse connect(const Json& body);
    HttpResponse state() const;
    HttpResponse events();
    HttpResponse createPreset(const Json& body);
    // PUT /presets: each record is checked and stored as the body is read.
    std::unique_ptr<BodyReader> replaceLibrary();
    // The answer to a change while the library is being replaced.
    std::optional<HttpResponse> libraryBusy() const;
    // GET /presets?full=true: {"presets": [...]}, every record in full in library order,
    // the shape the bulk replace takes, written out piece by piece from one snapshot.
    HttpResponse fullLibrary() const;
    HttpResponse getPreset(const std::string& id) const;
    HttpResponse updatePreset(const std::string& id, const Json& body);
    HttpResponse deletePreset(const std::string& id);
    HttpResponse capture(const Json& body);
    void recallLayout(const Json& body, Responder& respond);
    void recallPreset(const std::string& id, const Json& body, Responder& respond);
    // Plays a checked recall, or answers its plan for a mock run.
    void recall(RecallRequest request, Responder& respond);

    RecordStamp stampNew() const;

    DaemonParts parts_;
    DaemonSettings settings_;
    RecallPlayer player_;
    // The status answer without its stamp, as of the switchers' count of changes.
    struct StatusHead {
        std::uint64_t changes = 0;
        std::string text;
    };
    mutable std::optional<StatusHead> statusHead_;
    RecalledOn recalledOn_;
    EventFeed feed_;
    std::uint16_t port_;
};

}  // namespace orvane::daemon
