/*
 * Switches the daemon between the built-in simulated switcher and one network link, with current_
 * pointing at the one in use. Both report through noteChange(), which counts the change before
 * calling the listener.
 */
#include "daemon/switcher/SwitcherHub.h"

#include <utility>

namespace orvane::daemon {

bool isIpv4Address(std::string_view text) {
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = pos;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        const std::size_t digits = end - pos;
        // At most three digits also keeps value at 999 or less, so the sum below cannot overflow.
        if (digits == 0 || digits > 3) return false;
        if (digits > 1 && text[pos] == '0') return false;
        int value = 0;
        for (std::size_t i = pos; i < end; ++i) value = value * 10 + (text[i] - '0');
        if (value > 255) return false;
        ++parts;
        // 1.2.3 ends here with three parts and is refused.
        if (end == text.size()) return parts == 4;
        if (text[end] != '.' || parts == 4) return false;
        pos = end + 1;
    }
}

SwitcherHub::SwitcherHub(LinkFactory factory) : factory_(std::move(factory)), current_(&mock_) {
    mock_.setChangeListener([this] { noteChange(); });
}

SelectOutcome SwitcherHub::select(std::string_view host) {
    const auto first = host.find_first_not_of(" \t\r\n");
    const auto last = host.find_last_not_of(" \t\r\n");
    const std::string_view trimmed =
        first == std::string_view::npos ? std::string_view{} : host.substr(first, last - first + 1);
    if (trimmed.empty() || trimmed == "mock") {
        // current_ leaves the network link before that link is destroyed, so it does not dangle.
        current_ = &mock_;
        network_.reset();
        ++generation_;
        noteChange();
        return {};
    }
    if (!isIpv4Address(trimmed)) return {400, "Invalid ATEM IP address", {}};
    network_ = factory_(std::string(trimmed));
    // Set before connect(), so a change reported while connecting is counted.
    network_->setChangeListener([this] { noteChange(); });
    current_ = network_.get();
    ++generation_;
    const Result<void> connected = network_->connect();
    noteChange();
    // The failed link stays selected; select() does not go back to the simulated switcher.
    if (!connected) return {503, connected.error(), std::string(trimmed)};
    return {200, {}, std::string(trimmed)};
}

void SwitcherHub::setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

void SwitcherHub::noteChange() {
    ++changes_;
    if (listener_) listener_();
}

}  // namespace orvane::daemon
