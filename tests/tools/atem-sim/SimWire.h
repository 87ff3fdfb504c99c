#pragma once

// The switcher client and the simulator's switcher side wired together in memory on a
// hand-moved clock, with loss on the wire each way.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/switcher/SwitcherClient.h"
#include "tools/atem-sim/SimSwitcher.h"

namespace orvane::atemsim::testing {

using namespace std::chrono_literals;

constexpr std::uint64_t kClient = 42;

class Wire {
public:
    Wire(SimSwitcher& sim, double lossPercent) : sim_(sim), loss_(lossPercent) {}

    SwitcherClient client{0x0200};
    TimePoint now{std::chrono::seconds(5000)};
    bool switcherSilent = false;
    // Counts on the wire: datagrams the client sent as resends, datagrams lost each way.
    int clientResends = 0;
    int lostToSwitcher = 0;
    int lostToClient = 0;
    // Every command block that reached the client.
    std::function<void(const CommandBlock&)> onCommand;
    // Datagrams to the client that this drops as lost, beside the random loss.
    std::function<bool(const Bytes&)> dropToClient;

    void deliver(std::vector<Bytes>& fromClient) {
        for (const Bytes& d : fromClient) {
            const auto h = readHeader(d);
            if (h && (h->flags & kFlagRetransmission)) ++clientResends;
            if (switcherSilent) continue;
            if (lost(toSwitcherLoss_)) {
                ++lostToSwitcher;
                continue;
            }
            sim_.receive(kClient, d, now, toClient_);
        }
        fromClient.clear();
    }

    // Moves the clock in 1 ms steps, carrying datagrams both ways.
    void run(std::chrono::milliseconds span) {
        std::vector<Bytes> out;
        for (auto end = now + span; now < end; now += 1ms) {
            client.tick(now, out);
            if (!switcherSilent) sim_.tick(now, toClient_);
            deliver(out);
            auto in = std::exchange(toClient_, {});
            for (const Outgoing& o : in) {
                if (lost(toClientLoss_) || (dropToClient && dropToClient(o.datagram))) {
                    ++lostToClient;
                    continue;
                }
                if (onCommand && o.datagram.size() > kHeaderSize) {
                    for (const CommandBlock& c : readCommands(std::span(o.datagram).subspan(kHeaderSize))) onCommand(c);
                }
                client.receive(o.datagram, now, out);
            }
            deliver(out);
        }
    }

    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        for (auto waited = 0ms; waited < limit; waited += 1ms) {
            if (done()) return true;
            run(1ms);
        }
        return done();
    }

    bool connected() const { return client.session().phase() == ClientSession::Phase::Connected; }

    // Starts the client's handshake and carries it through; whether it connected in time.
    bool connect() {
        std::vector<Bytes> out;
        client.start(now, out);
        deliver(out);
        return runUntil([&] { return connected(); }, 3000ms);
    }

    void want(const SuperSourceBox& box) { want(std::span(&box, 1)); }
    void want(std::span<const SuperSourceBox> boxes, bool whole = false, int superSource = 0) {
        std::vector<Bytes> out;
        EXPECT_TRUE(client.want(superSource, boxes, whole, now, out));
        deliver(out);
    }
    // Held until the next boxes wanted.
    void wantLook(int superSource, const SuperSourceLook& look, bool whole = false) {
        EXPECT_TRUE(client.wantLook(superSource, look, whole));
    }

    // From the switcher's own panel.
    void panelChange(const BoxChange& change) { sim_.panelChange(change, now, toClient_); }
    bool panelLook(const LookChange& change) { return static_cast<bool>(sim_.panelLook(change, now, toClient_)); }
    bool panelCut(bool program, const MixEffectSource& input) {
        return static_cast<bool>(sim_.panelCut(program, input, now, toClient_));
    }

private:
    bool lost(std::mt19937& random) {
        return loss_ > 0 && std::uniform_real_distribution<double>(0, 100)(random) < loss_;
    }

    SimSwitcher& sim_;
    double loss_;
    std::mt19937 toSwitcherLoss_{7};
    std::mt19937 toClientLoss_{8};
    std::vector<Outgoing> toClient_;
};

}  // namespace orvane::atemsim::testing
