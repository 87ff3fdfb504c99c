/*
 * Keeps a UDP conversation going with one switcher and answers status, layout and tally questions
 * from the model that conversation builds up. Two loops drive it once connect has run: one hands
 * arriving datagrams to the client, the other lets the client act on the passing of time, and both
 * send whatever datagrams it hands back. After either, the session is compared with what was last
 * reported and the owner is told if it moved. Nothing here locks, so calls must come from the
 * thread that runs the io_context.
 */
#include "daemon/switcher/AtemSwitcherLink.h"

#include <array>
#include <functional>
#include <random>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "core/switcher/SwitcherClient.h"

namespace orvane::daemon {

using namespace switcher;
namespace asio = boost::asio;
using udp = asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace {
// The timer is armed again only after a tick has been handled, so this is the shortest gap between
// ticks, not a fixed rate.
constexpr auto kTick = std::chrono::milliseconds(5);
}  // namespace

// Must be owned by a shared_ptr: each pending handler holds a reference, so the socket, timer and
// buffer stay alive until the last handler has run, even after the link is gone.
struct AtemSwitcherLink::Impl : std::enable_shared_from_this<Impl> {
    Impl(asio::io_context& ioc, std::string h, std::uint16_t p)
        : host(std::move(h)), port(p), socket(ioc), timer(ioc), client(firstHelloId()) {}

    static std::uint16_t firstHelloId() {
        std::random_device random;
        // The mask clears the top bit of the 16, leaving 0 to 32767: a draw of 0x1ABCD gives
        // 0x2BCD.
        return static_cast<std::uint16_t>(random() & 0x7fff);
    }

    std::string host;
    std::uint16_t port;
    udp::socket socket;
    asio::steady_timer timer;
    udp::endpoint switcher;
    // Written by each receive, along with buffer; one of each is enough because the next receive
    // starts only after the last datagram has been handled.
    udp::endpoint sender;
    std::array<std::uint8_t, 2048> buffer{};
    SwitcherClient client;
    bool closed = false;
    // Told when the session's model, phase or view moved on since it was last told.
    std::function<void()> onChange;
    std::uint64_t seenRevision = 0;
    ClientSession::View seenView = ClientSession::View::Disconnected;

    void sendAll(std::vector<Bytes>& out) {
        for (const Bytes& d : out) {
            boost::system::error_code ignored;  // a lost datagram is resent like any other
            socket.send_to(asio::buffer(d), switcher, 0, ignored);
        }
        out.clear();
    }

    // A receive error other than an abort does not end the loop: the datagram is skipped and the
    // next receive is started.
    void receive() {
        socket.async_receive_from(asio::buffer(buffer), sender,
                                  [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
            if (self->closed || ec == asio::error::operation_aborted) return;
            // Both address and port must match, so datagrams from any other endpoint never reach
            // the session.
            if (!ec && self->sender == self->switcher) {
                std::vector<Bytes> out;
                self->client.receive(std::span<const std::uint8_t>(self->buffer.data(), n), Clock::now(), out);
                self->sendAll(out);
                self->noticeChange();
            }
            self->receive();
        });
    }

    void tick() {
        timer.expires_after(kTick);
        timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (self->closed || ec) return;
            // The session judges the switcher by its silence: what has already arrived is
            // read first, so a loop that was held up does not take the wait for silence.
            boost::system::error_code ignored;
            // With data waiting, the client's tick is skipped for this round and tried again after
            // the next kTick. If the query itself fails it returns 0, so the tick still runs.
            if (self->socket.available(ignored) == 0) {
                std::vector<Bytes> out;
                self->client.tick(Clock::now(), out);
                self->sendAll(out);
            }
            // The view also moves with time alone, from connecting to disconnected.
            self->noticeChange();
            self->tick();
        });
    }

    // The new state is recorded before onChange runs, so a callback that leads back here does not
    // report the same change twice.
    void noticeChange() {
        const ClientSession& session = client.session();
        const auto view = session.view(Clock::now());
        if (session.revision() == seenRevision && view == seenView) return;
        seenRevision = session.revision();
        seenView = view;
        if (onChange) onChange();
    }

    // Datagrams are sent whether or not the request was taken. A refusal is put down to the
    // connection first, and to a missing box only when the session is connected.
    Result<void> want(int superSource, std::span<const SuperSourceBox> boxes, bool whole) {
        std::vector<Bytes> out;
        const bool taken = client.want(superSource, boxes, whole, Clock::now(), out);
        sendAll(out);
        if (taken) return {};
        if (const auto refused = notConnected()) return *refused;
        return Error{"The switcher has no such SuperSource box"};
    }

    // Unlike want, this collects no datagrams, so nothing is sent during the call.
    Result<void> wantLook(int superSource, const geometry::SuperSourceLook& look, bool whole) {
        if (client.wantLook(superSource, look, whole)) return {};
        if (const auto refused = notConnected()) return *refused;
        return Error{"The switcher has no such SuperSource"};
    }

    std::optional<Error> notConnected() const {
        if (client.session().phase() == ClientSession::Phase::Connected) return std::nullopt;
        return Error{"The ATEM switcher is not connected"};
    }

    void close() {
        // Cancelling cannot recall a handler already queued with a success code; this flag makes
        // such a handler return instead of starting its loop again.
        closed = true;
        boost::system::error_code ignored;
        timer.cancel();
        socket.close(ignored);
    }
};

AtemSwitcherLink::AtemSwitcherLink(asio::io_context& ioc, std::string host, std::uint16_t port)
    : impl_(std::make_shared<Impl>(ioc, std::move(host), port)) {
    // Captures the bare link, not a shared reference, so the destructor has to clear it.
    impl_->onChange = [this] { changed(); };
}

AtemSwitcherLink::~AtemSwitcherLink() {
    impl_->onChange = nullptr;  // handlers still queued on the loop may outlive this link
    impl_->close();
}

Result<void> AtemSwitcherLink::connect() {
    Impl& s = *impl_;
    boost::system::error_code ec;
    // Only a dotted IPv4 address is accepted; a host name fails here, without a lookup.
    const auto address = asio::ip::make_address_v4(s.host, ec);
    if (ec) return Error{"Invalid ATEM IP address"};
    s.switcher = udp::endpoint(address, s.port);
    s.socket.open(udp::v4(), ec);
    // Port 0 lets the system pick any free local port. The switcher endpoint and the socket must
    // both be ready before start, whose datagrams go out at once.
    if (!ec) s.socket.bind(udp::endpoint(udp::v4(), 0), ec);
    if (ec) return Error{"Cannot open a UDP socket for the switcher: " + ec.message()};
    std::vector<Bytes> out;
    s.client.start(Clock::now(), out);
    s.sendAll(out);
    s.receive();
    s.tick();
    return {};
}

SwitcherStatus AtemSwitcherLink::status() const {
    // The view is worked out for the present moment, so the answer can change between two calls
    // with no datagram in between.
    const auto view = impl_->client.session().view(Clock::now());
    SwitcherStatus status;
    status.mode = "atem";
    status.connection = view == ClientSession::View::Connected    ? ConnectionState::Connected
                        : view == ClientSession::View::Connecting ? ConnectionState::Connecting
                                                                  : ConnectionState::Disconnected;
    status.productIdentifier = impl_->client.session().model().productName();
    return status;
}

std::vector<SwitcherInput> AtemSwitcherLink::inputs() const {
    std::vector<SwitcherInput> list;
    for (const auto& [id, input] : impl_->client.session().model().inputs()) {
        list.push_back({id, input.shortName, input.longName, input.availability});
    }
    return list;
}

std::vector<int> AtemSwitcherLink::superSourceIds() const {
    const ClientSession& session = impl_->client.session();
    if (session.phase() != ClientSession::Phase::Connected) return {};
    return session.model().superSourceIds();
}

std::optional<SuperSourceBoxes> AtemSwitcherLink::superSourceBoxes(int superSourceId) const {
    const ClientSession& session = impl_->client.session();
    if (session.phase() != ClientSession::Phase::Connected) return std::nullopt;
    return session.model().boxes(superSourceId);
}

Result<void> AtemSwitcherLink::applyBoxes(int superSourceId, std::span<const SuperSourceBox> boxes) {
    return impl_->want(superSourceId, boxes, false);
}

Result<void> AtemSwitcherLink::applyLayout(int superSourceId, const SuperSourceBoxes& boxes) {
    return impl_->want(superSourceId, boxes, true);
}

geometry::SuperSourceLook AtemSwitcherLink::superSourceLook(int superSourceId) const {
    const ClientSession& session = impl_->client.session();
    if (session.phase() != ClientSession::Phase::Connected) return {};
    return session.model().look(superSourceId);
}

Result<void> AtemSwitcherLink::applyLook(int superSourceId, const geometry::SuperSourceLook& look, bool whole) {
    return impl_->wantLook(superSourceId, look, whole);
}

SwitcherTally AtemSwitcherLink::tally() const {
    const ClientSession& session = impl_->client.session();
    if (session.phase() != ClientSession::Phase::Connected) return {};
    const SwitcherModel& model = session.model();
    SwitcherTally tally;
    for (int me = 0; me < model.mixEffects(); ++me) {
        const auto program = model.program(me);
        const auto preview = model.preview(me);
        // A mix effect is listed only once both its program and its preview are known.
        if (program && preview) tally.mixEffects.push_back({*program, *preview});
    }
    tally.bySource = model.tally();
    return tally;
}

std::optional<Delivery> AtemSwitcherLink::delivery() const {
    const SwitcherClient& client = impl_->client;
    return Delivery{client.packetsSent(), client.session().linksLost(), client.confirmed()};
}

}  // namespace orvane::daemon
