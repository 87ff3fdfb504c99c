#include "daemon/events/EventHub.h"

#include <algorithm>
#include <string>

#include "core/base/JsonWriters.h"

namespace orvane::daemon {

std::shared_ptr<EventStream> EventHub::subscribe() {
    prune();
    if (clients_.size() >= maxClients_) return nullptr;
    auto stream = std::make_shared<EventStream>(limits_);
    clients_.push_back(stream);
    return stream;
}

bool EventHub::hasClients() {
    prune();
    return !clients_.empty();
}

void EventHub::publish(std::string_view name, const nlohmann::ordered_json& data) {
    prune();
    if (clients_.empty()) return;
    const EventStream::Text text = eventText(name, data);
    for (const auto& client : clients_) {
        if (const auto stream = client.lock()) stream->push(text);
    }
}

EventStream::Text EventHub::eventText(std::string_view name, const nlohmann::ordered_json& data) {
    // Compact JSON holds no line break, so the data is one line; invalid UTF-8 in a stored
    // member is replaced rather than thrown on.
    std::string text = "event: ";
    text += name;
    text += "\ndata: ";
    text += jsonText(data);
    text += "\n\n";
    return std::make_shared<const std::string>(std::move(text));
}

void EventHub::prune() {
    std::erase_if(clients_, [](const std::weak_ptr<EventStream>& client) {
        const auto stream = client.lock();
        return !stream || stream->closed();
    });
}

}  // namespace orvane::daemon
