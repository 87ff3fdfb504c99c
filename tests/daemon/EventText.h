#pragma once

// The event stream's text read back: "event:" and "data:" lines ended by a blank line,
// and comment blocks.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvane::daemon::testing {

struct StreamEvent {
    std::string name;     // empty for a comment block
    std::string data;     // the data line's text, or the comment's
    nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(data, nullptr, false); }
};

// Takes every whole block off the front of text, leaving a partial one there.
inline std::vector<StreamEvent> takeEvents(std::string& text) {
    std::vector<StreamEvent> events;
    std::size_t end;
    while ((end = text.find("\n\n")) != std::string::npos) {
        StreamEvent event;
        std::size_t pos = 0;
        while (pos < end) {
            const std::size_t lineEnd = text.find('\n', pos);
            const std::string line = text.substr(pos, std::min(lineEnd, end) - pos);
            if (line.rfind("event: ", 0) == 0) event.name = line.substr(7);
            else if (line.rfind("data: ", 0) == 0) event.data = line.substr(6);
            else if (line.rfind(":", 0) == 0) event.data = line.substr(1);
            pos = std::min(lineEnd, end) + 1;
        }
        events.push_back(std::move(event));
        text.erase(0, end + 2);
    }
    return events;
}

// The names in order.
inline std::vector<std::string> namesOf(const std::vector<StreamEvent>& events) {
    std::vector<std::string> names;
    for (const StreamEvent& e : events) names.push_back(e.name);
    return names;
}

}  // namespace orvane::daemon::testing
