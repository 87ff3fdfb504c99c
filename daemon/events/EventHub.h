#pragma once

// The event stream's clients: each event is formatted once and queued for every client.
// The clients' streams belong to whoever writes them; a stream that closes or is let go
// frees its place.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "daemon/events/EventStream.h"

namespace orvane::daemon {

inline constexpr std::size_t kMaxEventClients = 16;

class EventHub {
public:
    explicit EventHub(std::size_t maxClients = kMaxEventClients, EventLimits limits = {})
        : maxClients_(maxClients), limits_(limits) {}

    // A new client's stream, or null while maxClients are streaming.
    std::shared_ptr<EventStream> subscribe();
    bool hasClients();
    // One event to every client.
    void publish(std::string_view name, const nlohmann::ordered_json& data);

    // "event: NAME", "data: " with the compact JSON, and a blank line.
    static EventStream::Text eventText(std::string_view name, const nlohmann::ordered_json& data);

private:
    void prune();

    std::size_t maxClients_;
    EventLimits limits_;
    std::vector<std::weak_ptr<EventStream>> clients_;
};

}  // namespace orvane::daemon
