#pragma once

// A switcher link for in-memory runs that notes every update handed to it, and the
// in-memory daemon connected to it.

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InMemoryDaemon.h"
#include "daemon/switcher/MockSwitcher.h"

namespace orvane::daemon::testing {

// A connected switcher with two SuperSources that notes every call the player makes. It
// reports only what a test sets, as a switcher whose reports lag behind what it was sent.
class RecordingSwitcher final : public SwitcherLink {
public:
    struct Call {
        enum Kind { Look, Boxes, Layout } kind;
        int superSource = 0;
        geometry::SuperSourceLook look;
        bool whole = false;
        std::size_t boxes = 0;
        double atMs = 0;  // on the frame clock
        std::vector<SuperSourceBox> given;  // the boxes handed over
    };

    RecordingSwitcher() { boxes.fill(MockSwitcher::initialBoxes()); }

    Result<void> connect() override { return {}; }
    SwitcherStatus status() const override { return {"atem", ConnectionState::Connected, "Test ATEM"}; }
    std::vector<SwitcherInput> inputs() const override { return MockSwitcher().inputs(); }
    std::vector<int> superSourceIds() const override { return {0, 1}; }
    std::optional<SuperSourceBoxes> superSourceBoxes(int id) const override {
        if (id < 0 || id > 1) return std::nullopt;
        return boxes[id];
    }
    geometry::SuperSourceLook superSourceLook(int id) const override { return id < 0 || id > 1 ? geometry::SuperSourceLook{} : looks[id]; }
    Result<void> applyBoxes(int id, std::span<const SuperSourceBox> given) override {
        calls.push_back({Call::Boxes, id, {}, false, given.size(), nowMs(), {given.begin(), given.end()}});
        return {};
    }
    Result<void> applyLayout(int id, const SuperSourceBoxes& layout) override {
        calls.push_back({Call::Layout, id, {}, true, 4, nowMs(), {layout.begin(), layout.end()}});
        return {};
    }
    Result<void> applyLook(int id, const geometry::SuperSourceLook& look, bool whole) override {
        calls.push_back({Call::Look, id, look, whole, 0, nowMs(), {}});
        return {};
    }

    std::array<SuperSourceBoxes, 2> boxes;
    std::array<geometry::SuperSourceLook, 2> looks;
    std::vector<Call> calls;
    const ManualFrames* frames = nullptr;

private:
    double nowMs() const {
        return frames ? std::chrono::duration<double, std::milli>(frames->now().time_since_epoch()).count() : 0;
    }
};

struct RecordingDaemon {
    RecordingDaemon()
        : d([this](const std::string&) {
              auto link = std::make_unique<RecordingSwitcher>();
              switcher = link.get();
              return link;
          }) {
        EXPECT_EQ(d.call("POST", "/api/v1/connection", R"({"host":"10.0.0.1"})").status, 200);
        switcher->frames = &d.frames;
    }
    RecordingSwitcher* switcher = nullptr;
    InMemoryDaemon d;
};

}  // namespace orvane::daemon::testing
