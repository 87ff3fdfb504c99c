#pragma once

// SuperSource layouts as the daemon's HTTP answers and requests carry them.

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

}  // namespace orvane::daemon::testing
