#pragma once

// Which switcher the daemon drives: the simulated one, or a link to an address.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "daemon/switcher/MockSwitcher.h"
#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon {

// Four decimal numbers 0 to 255 separated by dots, without leading zeros.
bool isIpv4Address(std::string_view text);

struct SelectOutcome {
    int status = 200;   // 200, 400 for a malformed address, 503 when the link fails
    std::string error;  // the operator's message when status is not 200
    std::string host;   // the address selected; empty for the simulated switcher
};

class SwitcherHub {
public:
    using LinkFactory = std::function<std::unique_ptr<SwitcherLink>(const std::string& host)>;

    // The factory makes the link for a switcher address.
    explicit SwitcherHub(LinkFactory factory);
    SwitcherHub(const SwitcherHub&) = delete;  // its links report to it
    SwitcherHub& operator=(const SwitcherHub&) = delete;

    SwitcherLink& link() { return *current_; }
    const SwitcherLink& link() const { return *current_; }
    MockSwitcher& simulated() { return mock_; }

    // "" and "mock" (blanks around it ignored) select the simulated switcher; an IPv4
    // address selects a link to it and connects.
    SelectOutcome select(std::string_view host);

    // Counts every change of link, so that a recall in progress notices one.
    std::uint64_t generation() const { return generation_; }
    // Counts every change a link reports and every change of link: what the links answer
    // can only differ from one moment to another when this has moved.
    std::uint64_t changes() const { return changes_; }

    // Called after every change a link reports and when select() changes the link.
    void setChangeListener(std::function<void()> listener);

private:
    void noteChange();

    LinkFactory factory_;
    MockSwitcher mock_;
    std::unique_ptr<SwitcherLink> network_;
    SwitcherLink* current_;
    std::uint64_t generation_ = 0;
    std::uint64_t changes_ = 0;
    std::function<void()> listener_;
};

}  // namespace orvane::daemon
