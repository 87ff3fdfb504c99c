#pragma once

// SuperSource layouts as the daemon's HTTP answers and requests carry them.

#include <string>

#include <nlohmann/json.hpp>

namespace orvane::daemon::testing {

inline nlohmann::ordered_json box(int id, bool enabled, int source, int x, int y, int size, int cropLeft = 0) {
    return {{"id", id},       {"enabled", enabled}, {"source", source},       {"x", x},
            {"y", y},         {"size", size},       {"cropTop", 0},           {"cropRight", 0},
            {"cropBottom", 0}, {"cropLeft", cropLeft}};
}

// The simulated switchers' layout at start: two by two, cameras 1 to 4.
inline nlohmann::ordered_json startLayout() {
    return {{"id", 0},
            {"boxes", nlohmann::ordered_json::array({box(0, true, 1, -800, 450, 500), box(1, true, 2, 800, 450, 500),
                                                     box(2, true, 3, -800, -450, 500), box(3, true, 4, 800, -450, 500)})}};
}

// A superSource block of the state answer as a layout: its id and boxes, without the art
// and border reported beside them.
inline nlohmann::ordered_json shownLayout(nlohmann::ordered_json block) {
    if (block.is_object()) {
        block.erase("art");
        block.erase("border");
    }
    return block;
}

// The start layout with box 0 moved to x0, as compact text.
inline std::string layoutText(int x0) {
    nlohmann::ordered_json layout = startLayout();
    layout["boxes"][0]["x"] = x0;
    return layout.dump();
}

// A layout as the event stream's boxes events give it: named by its SuperSource's id, both
// as id and as superSourceId.
inline nlohmann::ordered_json boxesEvent(nlohmann::ordered_json layout, int superSourceId = 0) {
    layout["id"] = superSourceId;
    layout["superSourceId"] = superSourceId;
    return layout;
}

// The boxes event of SuperSource 0 showing the start layout with box 0 at x0, as compact text.
inline std::string boxesEventText(int x0) { return boxesEvent(nlohmann::ordered_json::parse(layoutText(x0))).dump(); }

// A live recall of that layout with a transition of durationMs.
inline std::string liveRecall(int x0, int durationMs = 1000) {
    return R"({"live":true,"superSource":)" + layoutText(x0) + R"(,"motion":{"masterDurationMs":)" +
           std::to_string(durationMs) + "}}";
}

}  // namespace orvane::daemon::testing
