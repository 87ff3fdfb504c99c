/*
 * Looks up request headers, builds JSON answers and picks the body limit from the method and path.
 */
#include "daemon/api/HttpTypes.h"

#include "core/base/JsonWriters.h"

namespace orvane::daemon {

const std::string* HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return &value;
    }
    return nullptr;
}

HttpResponse jsonResponse(int status, const nlohmann::ordered_json& body) {
    // Invalid UTF-8 in a stored member must not throw on the way out.
    return {status, jsonText(body)};
}

HttpResponse errorResponse(int status, std::string_view message) {
    nlohmann::ordered_json body;
    body["error"] = std::string(message);
    return jsonResponse(status, body);
}

std::size_t bodyLimitFor(std::string_view method, std::string_view target) {
    // Without a query, find gives npos and substr keeps the whole target; "/api/v1/presets?x=1" is
    // cut to "/api/v1/presets" and gets the bulk limit on PUT.
    const std::string_view path = target.substr(0, target.find('?'));
    if (method == "PUT" && path == "/api/v1/presets") return kBulkBodyLimit;
    return kBodyLimit;
}

}  // namespace orvane::daemon
