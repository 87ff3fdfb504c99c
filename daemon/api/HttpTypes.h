#pragma once

// The request and answer that the handlers see: plain values, no network types, so the
// whole request path runs in memory in unit tests and under the fuzzer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "daemon/events/EventStream.h"

namespace orvane::daemon {

struct HttpRequest {
    std::string method;  // upper case, as sent: "GET", "PUT", ...
    std::string target;  // path with an optional query, as sent
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    bool hasBody = false;  // a Content-Length above 0 or a chunked body

    // The first header of that (lower-case) name, or null.
    const std::string* header(std::string_view name) const;
};

struct HttpResponse {
    HttpResponse() = default;
    HttpResponse(int s, std::string b) : status(s), body(std::move(b)) {}

    int status = 200;
    std::string body;  // JSON text; empty for 204
    // When set, the answer is this client's event stream (text/event-stream), written
    // until either side ends it; body is then unused.
    std::shared_ptr<EventStream> events;
    // When set, the answer's body is written piece by piece as each is made, so a large
    // one never stands whole in memory: each call appends the next piece to out and gives
    // true while more follow. body is then unused.
    std::function<bool(std::string& out)> pieces;
};

using Responder = std::function<void(HttpResponse)>;

// A request body taken part by part as it arrives, for a body too large to hold whole.
// Dropped before finish (the body was cut short, too large or too slow), it has changed
// nothing.
class BodyReader {
public:
    virtual ~BodyReader() = default;
    virtual void read(std::string_view part) = 0;
    // The whole body has been read: the answer.
    virtual HttpResponse finish() = 0;
};

HttpResponse jsonResponse(int status, const nlohmann::ordered_json& body);
HttpResponse errorResponse(int status, std::string_view message);

// Largest body of the bulk replace and of every other request.
inline constexpr std::size_t kBulkBodyLimit = 64u * 1024u * 1024u;
inline constexpr std::size_t kBodyLimit = 1024u * 1024u;

// The body limit that applies to a request, known once its method and target are read.
std::size_t bodyLimitFor(std::string_view method, std::string_view target);

}  // namespace orvane::daemon
