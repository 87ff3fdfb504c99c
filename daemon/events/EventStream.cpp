/*
 * Queues shared event texts for one writer, keeping bytes_ equal to the total size of queue_.
 */
#include "daemon/events/EventStream.h"

namespace orvane::daemon {

void EventStream::push(Text text) {
    if (closed_) return;
    // Reaching a limit exactly still fits: with maxEvents at 256, the 257th waiting text closes
    // the stream.
    if (queue_.size() + 1 > limits_.maxEvents || bytes_ + text->size() > limits_.maxBytes) return close();
    const bool wasEmpty = queue_.empty();
    bytes_ += text->size();
    queue_.push_back(std::move(text));
    if (wasEmpty) wake();
}

std::string EventStream::take() {
    std::string joined;
    joined.reserve(bytes_);
    for (const Text& text : queue_) joined += *text;
    queue_.clear();
    bytes_ = 0;
    return joined;
}

void EventStream::close() {
    if (closed_) return;
    closed_ = true;
    queue_.clear();
    bytes_ = 0;
    wake();
}

void EventStream::wake() const {
    if (wakeUp_) wakeUp_();
}

}  // namespace orvane::daemon
