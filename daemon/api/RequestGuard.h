#pragma once

// Refuses what a web page open in a browser on this machine could forge, before any
// handler runs.

#include <cstdint>
#include <optional>

#include "daemon/api/HttpTypes.h"

namespace orvane::daemon {

// The refusal for a request that must not reach a handler, or nothing when it may.
std::optional<HttpResponse> guardRequest(const HttpRequest& request, std::uint16_t port);

}  // namespace orvane::daemon
