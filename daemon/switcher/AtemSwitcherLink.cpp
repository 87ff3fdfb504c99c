#include "daemon/switcher/AtemSwitcherLink.h"

#include <algorithm>
#include <array>
#include <random>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "core/switcher/BoxWriter.h"
#include "core/switcher/ClientSession.h"

namespace orvane::daemon {

using namespace switcher;
namespace asio = boost::asio;
using udp = asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace {
constexpr auto kTick = std::chrono::milliseconds(5);
// After this long without a frame and with nothing in flight, the switcher's own report
// becomes the base for the next change, so changes made elsewhere are not missed.
constexpr auto kIdleResync = std::chrono::milliseconds(300);
}  // namespace

struct AtemSwitcherLink::Impl : std::enable_shared_from_this<Impl> {
    Impl(asio::io_context& ioc, std::string h, std::uint16_t p)
        : host(std::move(h)), port(p), socket(ioc), timer(ioc), session(firstHelloId()) {}

    static std::uint16_t firstHelloId() {
        std::random_device random;
        return static_cast<std::uint16_t>(random() & 0x7fff);
    }

    std::string host;
    std::uint16_t port;
    udp::socket socket;
    asio::steady_timer timer;
    udp::endpoint switcher;
    udp::endpoint sender;
    std::array<std::uint8_t, 2048> buffer{};
    ClientSession session;
    BoxWriter writer;
    ClientSession::Phase lastPhase = ClientSession::Phase::Idle;
    Clock::time_point lastFrame{};
    bool closed = false;

    void sendAll(std::vector<Bytes>& out) {
        for (const Bytes& d : out) {
            boost::system::error_code ignored;  // a lost datagram is resent like any other
            socket.send_to(asio::buffer(d), switcher, 0, ignored);
        }
        out.clear();
    }

    // Runs after every input: a newly connected link starts from the switcher's boxes, and
    // frames held back by a full window go out as soon as there is room.
    void settle(Clock::time_point now, std::vector<Bytes>& out) {
        const auto phase = session.phase();
        if (phase == ClientSession::Phase::Connected && lastPhase != phase) writer.reset(session.model());
        lastPhase = phase;
        if (phase != ClientSession::Phase::Connected) return;
        if (writer.pending() && session.canSend()) {
            session.send(writer.takeFrame(session.model().generation()), now, out);
            lastFrame = now;
        } else if (!writer.pending() && session.inFlight() == 0 && now - lastFrame > kIdleResync) {
            writer.reset(session.model());
        }
    }

    void receive() {
        socket.async_receive_from(asio::buffer(buffer), sender,
                                  [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
            if (self->closed || ec == asio::error::operation_aborted) return;
            if (!ec && self->sender == self->switcher) {
                std::vector<Bytes> out;
                const auto now = Clock::now();
                self->session.receive(std::span<const std::uint8_t>(self->buffer.data(), n), now, out);
                self->settle(now, out);
                self->sendAll(out);
            }
            self->receive();
        });
    }

    void tick() {
        timer.expires_after(kTick);
        timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (self->closed || ec) return;
            std::vector<Bytes> out;
            const auto now = Clock::now();
            self->session.tick(now, out);
            self->settle(now, out);
            self->sendAll(out);
            self->tick();
        });
    }

    void close() {
        closed = true;
        boost::system::error_code ignored;
        timer.cancel();
        socket.close(ignored);
    }
};

AtemSwitcherLink::AtemSwitcherLink(asio::io_context& ioc, std::string host, std::uint16_t port)
    : impl_(std::make_shared<Impl>(ioc, std::move(host), port)) {}

AtemSwitcherLink::~AtemSwitcherLink() { impl_->close(); }

Result<void> AtemSwitcherLink::connect() {
    Impl& s = *impl_;
    boost::system::error_code ec;
    const auto address = asio::ip::make_address_v4(s.host, ec);
    if (ec) return Error{"Invalid ATEM IP address"};
    s.switcher = udp::endpoint(address, s.port);
    s.socket.open(udp::v4(), ec);
    if (!ec) s.socket.bind(udp::endpoint(udp::v4(), 0), ec);
    if (ec) return Error{"Cannot open a UDP socket for the switcher: " + ec.message()};
    std::vector<Bytes> out;
    s.session.start(Clock::now(), out);
    s.sendAll(out);
    s.receive();
    s.tick();
    return {};
}

SwitcherStatus AtemSwitcherLink::status() const {
    const auto view = impl_->session.view(Clock::now());
    SwitcherStatus status;
    status.mode = "atem";
    status.connection = view == ClientSession::View::Connected    ? ConnectionState::Connected
                        : view == ClientSession::View::Connecting ? ConnectionState::Connecting
                                                                  : ConnectionState::Disconnected;
    status.productIdentifier = impl_->session.model().productName();
    return status;
}

std::vector<SwitcherInput> AtemSwitcherLink::inputs() const {
    std::vector<SwitcherInput> list;
    for (const auto& [id, input] : impl_->session.model().inputs()) list.push_back({id, input.shortName, input.longName});
    return list;
}

std::vector<int> AtemSwitcherLink::superSourceIds() const {
    if (impl_->session.phase() != ClientSession::Phase::Connected) return {};
    return impl_->session.model().superSourceIds();
}

std::optional<SuperSourceBoxes> AtemSwitcherLink::superSourceBoxes(int superSourceId) const {
    if (impl_->session.phase() != ClientSession::Phase::Connected) return std::nullopt;
    return impl_->session.model().boxes(superSourceId);
}

Result<void> AtemSwitcherLink::applyBoxes(int superSourceId, std::span<const SuperSourceBox> boxes) {
    Impl& s = *impl_;
    if (s.session.phase() != ClientSession::Phase::Connected) return Error{"The ATEM switcher is not connected"};
    const auto ids = s.session.model().superSourceIds();
    for (const SuperSourceBox& box : boxes) {
        if (std::find(ids.begin(), ids.end(), superSourceId) == ids.end() || box.id < 0 || box.id >= kBoxesPerSuperSource) {
            return Error{"The switcher has no such SuperSource box"};
        }
    }
    for (const SuperSourceBox& box : boxes) s.writer.want(superSourceId, box);
    std::vector<Bytes> out;
    s.settle(Clock::now(), out);
    s.sendAll(out);
    return {};
}

}  // namespace orvane::daemon
