#pragma once

// The request path after the network: guard, route, handler. Every handler works on the
// injected parts only, so the whole path runs in memory.

#include <cstdint>

#include "daemon/api/HttpTypes.h"
#include "daemon/api/Stamps.h"
#include "daemon/switcher/SwitcherHub.h"

namespace orvane::daemon {

struct DaemonParts {
    SwitcherHub* switchers = nullptr;
    Stamps stamps;
};

class DaemonApi {
public:
    DaemonApi(DaemonParts parts, std::uint16_t port);

    // The port that the Host header must name.
    void setPort(std::uint16_t port) { port_ = port; }

    // Answers through respond, at once or (for a live recall) when the move has ended.
    void handle(const HttpRequest& request, Responder respond);

private:
    HttpResponse status() const;

    DaemonParts parts_;
    std::uint16_t port_;
};

}  // namespace orvane::daemon
