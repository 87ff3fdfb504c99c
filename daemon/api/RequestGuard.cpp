/*
 * Puts each request through a chain of checks and answers with the first refusal; nothing returned
 * means it may go on. The Host value ties it to this machine and port, Origin and Sec-Fetch-Site
 * show that a browser page sent it, and a body must call itself JSON. Header names are matched in
 * lower case, so they must arrive that way.
 */
#include "daemon/api/RequestGuard.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace orvane::daemon {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // tolower needs an unsigned char value: a negative char would be undefined.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool hostAllowed(const std::string* host, std::uint16_t port) {
    if (host == nullptr) return false;
    const std::string value = lowered(trimmed(*host));
    const std::string portText = std::to_string(port);
    const auto is = [&](std::string_view name) {
        const std::string_view v = value;
        // The sizes are compared first, so the index stays in range and nothing can follow the
        // port: for port 8080, "localhost:8080" has 9 + 1 + 4 = 14 characters and
        // "localhost:80801" fails with 15.
        return v.size() == name.size() + 1 + portText.size() && v.starts_with(name) && v[name.size()] == ':' &&
               v.substr(name.size() + 1) == portText;
    };
    return is("127.0.0.1") || is("localhost");
}

bool isJsonContentType(const std::string* contentType) {
    if (contentType == nullptr) return false;
    const std::string value = lowered(*contentType);
    // Parameters such as "; charset=utf-8" are allowed after the media type.
    return trimmed(std::string_view(value).substr(0, value.find(';'))) == "application/json";
}

}  // namespace

std::optional<HttpResponse> guardRequest(const HttpRequest& request, std::uint16_t port) {
    // A second Host could name another site behind the checked one: refuse rather than pick.
    if (std::count_if(request.headers.begin(), request.headers.end(), [](const auto& h) { return h.first == "host"; }) > 1) {
        return errorResponse(400, "Bad request: more than one Host header");
    }
    if (!hostAllowed(request.header("host"), port)) {
        return errorResponse(403, "Forbidden: the Host header must be 127.0.0.1:" +
                                      std::to_string(port) + " or localhost:" + std::to_string(port));
    }
    if (request.header("origin") != nullptr) {
        return errorResponse(403, "Forbidden: requests from web pages are refused");
    }
    // A client that leaves the header out passes; browsers send "none" when the user opens the
    // address directly.
    if (const std::string* site = request.header("sec-fetch-site");
        site != nullptr && lowered(trimmed(*site)) != "none") {
        return errorResponse(403, "Forbidden: requests from web pages are refused");
    }
    if (request.method == "OPTIONS") {
        return errorResponse(405, "Method not allowed: cross-origin requests are not served");
    }
    // A request without a body needs no Content-Type.
    if (request.hasBody && !isJsonContentType(request.header("content-type"))) {
        return errorResponse(415, "Unsupported media type: the body must be sent as application/json");
    }
    return std::nullopt;
}

}  // namespace orvane::daemon
