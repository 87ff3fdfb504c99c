// libFuzzer over the daemon's request path: guard, route and handler, with the library,
// settings and switcher in memory and live recalls played on a hand-moved clock.
//
// Input: a method line, a target line, header lines up to an empty line, then the body.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "InMemoryDaemon.h"

using namespace orvane::daemon;

namespace {

std::string_view takeLine(std::string_view& rest) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    HttpRequest request;
    request.method = std::string(takeLine(rest));
    request.target = std::string(takeLine(rest));
    while (!rest.empty()) {
        const std::string_view line = takeLine(rest);
        if (line.empty()) break;
        const auto colon = line.find(':');
        request.headers.emplace_back(std::string(line.substr(0, colon)),
                                     colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1)));
    }
    request.body = std::string(rest);
    request.hasBody = !request.body.empty();

    static testing::InMemoryDaemon* daemon = nullptr;
    // A fresh daemon now and then, so the library neither grows without end nor stays empty.
    static int uses = 0;
    if (daemon == nullptr || ++uses % 256 == 0) {
        delete daemon;
        daemon = new testing::InMemoryDaemon();
    }
    bool answered = false;
    daemon->api.handle(request, [&answered](HttpResponse response) {
        answered = true;
        if (response.status < 200 || response.status > 599) __builtin_trap();
        if (response.status >= 400 && response.body.find("\"error\"") == std::string::npos) __builtin_trap();
    });
    if (!answered) daemon->frames.runAll({}, 10000);
    return 0;
}
