#include "daemon/api/DaemonApi.h"

#include <utility>

#include "daemon/api/RequestGuard.h"

namespace orvane::daemon {

using Json = nlohmann::ordered_json;

DaemonApi::DaemonApi(DaemonParts parts, std::uint16_t port) : parts_(std::move(parts)), port_(port) {}

void DaemonApi::handle(const HttpRequest& request, Responder respond) {
    if (auto refusal = guardRequest(request, port_)) return respond(std::move(*refusal));
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    if (path == "/api/v1/status") {
        if (request.method != "GET") return respond(errorResponse(405, "Method not allowed"));
        return respond(status());
    }
    respond(errorResponse(404, "Not found"));
}

HttpResponse DaemonApi::status() const {
    const SwitcherStatus s = parts_.switchers->link().status();
    Json body;
    body["mode"] = s.mode;
    body["connection"] = connectionText(s.connection);
    if (!s.productIdentifier.empty()) body["productIdentifier"] = s.productIdentifier;
    body["updatedAt"] = parts_.stamps.now();
    return jsonResponse(200, body);
}

}  // namespace orvane::daemon
