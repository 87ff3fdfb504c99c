#include "daemon/http/HttpServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <csignal>
#include <list>
#include <optional>
#include <utility>

#include <sys/resource.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace orvane::daemon {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

class AsioFrameScheduler final : public FrameScheduler {
public:
    explicit AsioFrameScheduler(asio::io_context& ioc) : timer_(ioc) {}

    TimePoint now() const override { return Clock::now(); }

    void at(TimePoint when, std::function<void()> task) override {
        timer_.expires_at(when);  // aborts a wait still pending
        timer_.async_wait([task = std::move(task)](beast::error_code ec) {
            if (!ec) task();
        });
    }

    void cancel() override { timer_.cancel(); }

private:
    asio::steady_timer timer_;
};

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A request body handed to its BodyReader part by part as the parser takes it in.
struct ReaderBody {
    using value_type = BodyReader*;

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& target) : target_(target) {}

        void init(const boost::optional<std::uint64_t>&, beast::error_code& ec) { ec = {}; }

        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, beast::error_code& ec) {
            std::size_t taken = 0;
            for (const auto buffer : beast::buffers_range_ref(buffers)) {
                target_->read(std::string_view(static_cast<const char*>(buffer.data()), buffer.size()));
                taken += buffer.size();
            }
            ec = {};
            return taken;
        }

        void finish(beast::error_code& ec) { ec = {}; }

    private:
        value_type& target_;
    };
};

// Writes the head of an answer with a whole body: status line, the fields every answer carries,
// the connection's fate where the version needs it said, and the length, in the order and
// spelling of the library's serializer.
void writePlainHead(std::string& head, int status, unsigned version, bool keepAlive, bool json, std::size_t length) {
    head.assign(version >= 11 ? "HTTP/1.1 " : "HTTP/1.0 ");
    head += std::to_string(status);
    head += ' ';
    head += http::obsolete_reason(static_cast<http::status>(status));
    head += "\r\nServer: orvane-daemon\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    if (json) head += "Content-Type: application/json\r\n";
    if (version >= 11 && !keepAlive) head += "Connection: close\r\n";
    if (version < 11 && keepAlive) head += "Connection: keep-alive\r\n";
    // No length is given with a 204, which has no body.
    if (status != 204) {
        head += "Content-Length: ";
        head += std::to_string(length);
        head += "\r\n";
    }
    head += "\r\n";
}

class Session;

}  // namespace

struct HttpServer::Impl {
    explicit Impl(ServerLimits l) : limits(l), acceptor(ioc), acceptPause(ioc), signals(ioc), scheduler(ioc) {}

    ServerLimits limits;
    // Before the loop: sessions whose handlers the loop still holds end with it.
    std::size_t openConnections = 0;
    std::list<Session*> sessions;
    asio::io_context ioc{1};
    tcp::acceptor acceptor;
    asio::steady_timer acceptPause;
    asio::signal_set signals;
    AsioFrameScheduler scheduler;
    Handler handler;
    BodyReaders bodyReaders;

    void accept();
    // Closes the connection that has waited longest for a request head, whether it has sent
    // part of one or nothing; false when none waits.
    bool closeLongestWaiting();
    void shutdown();
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, HttpServer::Impl& server)
        : stream_(std::move(socket)), server_(server), keepAlive_(stream_.get_executor()) {
        ++server_.openConnections;
        place_ = server_.sessions.insert(server_.sessions.end(), this);
    }
    ~Session() {
        if (!closed_) --server_.openConnections;
        server_.sessions.erase(place_);
    }

    void start(bool overCapacity) {
        if (overCapacity) {
            return send(errorResponse(503, "Too many connections"), 11, false);
        }
        awaitRequest(true);
    }

    // Waiting for a request's head, from before its first byte until it is whole: a client
    // that trickles bytes holds its place no better than one that sends nothing.
    bool waitingForHead() const { return waitingForHead_ && !closed_; }
    std::chrono::steady_clock::time_point waitingSince() const { return waitingSince_; }
    void closeWaiting() { close(); }
    // At shutdown: a body still being read changes nothing, and its reader, which holds
    // on to the library, goes before the loop ends.
    void dropBody() { reader_.reset(); }

private:
    // A new connection gets a short while for its first byte, a kept-alive one its idle
    // time; from the first byte on, the head must come whole within its own short time.
    void awaitRequest(bool first) {
        waitingForHead_ = true;
        waitingSince_ = std::chrono::steady_clock::now();
        stream_.expires_after(first ? server_.limits.firstByteTimeout : server_.limits.idleTimeout);
        if (buffer_.size() > 0) return onFirstByte({}, 0);  // the next request came with the last one
        stream_.async_read_some(buffer_.prepare(kFirstRead),
                                beast::bind_front_handler(&Session::onFirstByte, shared_from_this()));
    }

    void onFirstByte(beast::error_code ec, std::size_t bytes) {
        if (ec) return onReadError(ec);
        buffer_.commit(bytes);
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headerLimit));
        parser_->body_limit(kBulkBodyLimit);
        stream_.expires_after(server_.limits.headTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::onHeader, shared_from_this()));
    }

    void onHeader(beast::error_code ec, std::size_t) {
        waitingForHead_ = false;
        if (ec) return onReadError(ec);
        const auto& req = parser_->get();
        const std::size_t limit = bodyLimitFor(req.method_string(), req.target());
        if (const auto length = parser_->content_length(); length && *length > limit) {
            return send(tooLarge(limit), req.version(), false);
        }
        request_ = requestHead();
        if (server_.bodyReaders) reader_ = server_.bodyReaders(request_);
        // A request without a body is whole already: no second read to start.
        if (parser_->is_done()) return reader_ ? onStreamedBody({}, 0) : onBody({}, 0);
        if (reader_) {
            // From here the body goes to the reader as it comes, never held whole.
            streamed_.emplace(std::move(*parser_), reader_.get());
            parser_.reset();
            streamed_->body_limit(limit);
        } else {
            parser_->body_limit(limit);
        }
        stream_.expires_after(server_.limits.readTimeout);
        if (beast::iequals(head()[http::field::expect], "100-continue")) {
            // Clients that wait for leave to send a large body get it at once.
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, head().version());
            return http::async_write(stream_, *interim,
                                     [self = shared_from_this(), interim](beast::error_code ec, std::size_t) {
                                         if (ec) return self->close();
                                         self->readBody();
                                     });
        }
        readBody();
    }

    // The head of the request being read, whichever parser holds it.
    const http::request_header<>& head() const {
        if (streamed_) return streamed_->get();
        return parser_->get();
    }

    HttpRequest requestHead() const {
        const auto& req = head();
        HttpRequest request;
        request.method = std::string(req.method_string());
        request.target = std::string(req.target());
        for (const auto& field : req) {
            request.headers.emplace_back(lowerCase(field.name_string()), std::string(field.value()));
        }
        const bool chunked = streamed_ ? streamed_->chunked() : parser_->chunked();
        const auto length = streamed_ ? streamed_->content_length() : parser_->content_length();
        request.hasBody = chunked || length.value_or(0) > 0;
        return request;
    }

    void readBody() {
        if (streamed_) {
            return http::async_read(stream_, buffer_, *streamed_,
                                    beast::bind_front_handler(&Session::onStreamedBody, shared_from_this()));
        }
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::onBody, shared_from_this()));
    }

    void onBody(beast::error_code ec, std::size_t) {
        if (ec) return onReadError(ec);
        // The time a live recall takes to play is never limited.
        stream_.expires_never();
        HttpRequest request = std::move(request_);
        auto& req = parser_->get();
        request.body = std::move(req.body());
        const unsigned version = req.version();
        const bool keepAlive = req.keep_alive();
        auto self = shared_from_this();
        server_.handler(request, [self, version, keepAlive](HttpResponse response) {
            self->send(std::move(response), version, keepAlive);
        });
    }

    void onStreamedBody(beast::error_code ec, std::size_t) {
        if (ec) return onReadError(ec);
        stream_.expires_never();
        const unsigned version = streamed_ ? streamed_->get().version() : parser_->get().version();
        const bool keepAlive = streamed_ ? streamed_->get().keep_alive() : parser_->get().keep_alive();
        HttpResponse answer = reader_->finish();
        reader_.reset();
        streamed_.reset();
        send(std::move(answer), version, keepAlive);
    }

    void onReadError(beast::error_code ec) {
        reader_.reset();  // a body not read whole changes nothing
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset) {
            return close();
        }
        if (ec == http::error::body_limit) {
            // Possibly from the head's length, before onHeader has set the request's own limit.
            return send(tooLarge(bodyLimitFor(head().method_string(), head().target())), 11, false);
        }
        if (ec == http::error::header_limit) {
            return send(errorResponse(431, "Request header fields too large"), 11, false);
        }
        if (ec.category() == http::make_error_code(http::error::bad_target).category()) {
            return send(errorResponse(400, "Malformed HTTP request"), 11, false);
        }
        close();
    }

    static HttpResponse tooLarge(std::size_t limit) {
        return errorResponse(413, "Request body too large: at most " + std::to_string(limit) +
                                      " bytes are accepted");
    }

    void send(HttpResponse response, unsigned version, bool keepAlive) {
        if (responding_) return;  // one answer per request, whatever calls twice
        responding_ = true;
        if (response.events) return startEvents(std::move(response.events), version);
        if (response.pieces) {
            if (version >= 11) return startPieces(std::move(response), version, keepAlive);
            // No chunks before HTTP/1.1: the pieces make one body.
            while (response.pieces(response.body)) {
            }
        }
        // The head written straight out: the same bytes the library's serializer writes for
        // these fields, without building them one by one for every answer.
        answerBody_ = std::move(response.body);
        writePlainHead(answerHead_, response.status, version, keepAlive, !answerBody_.empty(), answerBody_.size());
        stream_.expires_after(server_.limits.writeTimeout);
        const std::array<asio::const_buffer, 2> buffers{asio::buffer(answerHead_), asio::buffer(answerBody_)};
        asio::async_write(stream_, buffers, [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
            self->responding_ = false;
            self->answerBody_ = std::string();  // a large answer is not kept while the connection idles
            if (ec) return self->close();
            if (!keepAlive) return self->lingerClose();
            self->awaitRequest(false);
        });
    }

    // A body made piece by piece: the head, then each piece as one chunk once the one
    // before it is sent, so only one piece is held at a time.
    void startPieces(HttpResponse response, unsigned version, bool keepAlive) {
        pieces_ = std::move(response.pieces);
        auto head = std::make_shared<http::response<http::empty_body>>(static_cast<http::status>(response.status), version);
        head->set(http::field::server, "orvane-daemon");
        head->set(http::field::content_type, "application/json");
        head->set(http::field::cache_control, "no-store");
        head->set("X-Content-Type-Options", "nosniff");
        head->keep_alive(keepAlive);
        head->chunked(true);
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*head);
        stream_.expires_after(server_.limits.writeTimeout);
        http::async_write_header(stream_, *serializer,
                                 [self = shared_from_this(), head, serializer, keepAlive](beast::error_code ec, std::size_t) {
                                     if (ec) return self->endPieces();
                                     self->writePiece(keepAlive);
                                 });
    }

    void writePiece(bool keepAlive) {
        outgoing_.clear();
        bool more = true;
        while (more && outgoing_.empty()) more = pieces_(outgoing_);
        if (outgoing_.empty()) return finishPieces(keepAlive);
        stream_.expires_after(server_.limits.writeTimeout);
        asio::async_write(stream_, http::make_chunk(asio::buffer(outgoing_)),
                          [self = shared_from_this(), more, keepAlive](beast::error_code ec, std::size_t) {
                              if (ec) return self->endPieces();
                              if (more) return self->writePiece(keepAlive);
                              self->finishPieces(keepAlive);
                          });
    }

    void finishPieces(bool keepAlive) {
        pieces_ = nullptr;
        outgoing_ = std::string();
        stream_.expires_after(server_.limits.writeTimeout);
        asio::async_write(stream_, http::make_chunk_last(),
                          [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                              self->responding_ = false;
                              if (ec) return self->close();
                              if (!keepAlive) return self->lingerClose();
                              self->awaitRequest(false);
                          });
    }

    void endPieces() {
        pieces_ = nullptr;
        outgoing_ = std::string();
        close();
    }

    // Ends the connection without discarding the answer: what the client still sends is
    // read and dropped for a short while, so that no reset overtakes the answer.
    void lingerClose() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(2));
        drain();
    }

    void drain() {
        stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            self->drain();
        });
    }

    void close() {
        reader_.reset();
        if (!closed_) {
            closed_ = true;
            --server_.openConnections;
        }
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.socket().close(ignored);
    }

    // An event stream: the head without a length, then the events as they come until
    // either side ends the connection. The event side only queues; writing happens here,
    // one write at a time, so a slow client never holds up anything else.
    void startEvents(std::shared_ptr<EventStream> events, unsigned version) {
        events_ = std::move(events);
        beast::error_code ignored;
        stream_.socket().set_option(asio::socket_base::send_buffer_size(server_.limits.eventSendBuffer), ignored);
        auto head = std::make_shared<http::response<http::empty_body>>(http::status::ok, version);
        head->set(http::field::server, "orvane-daemon");
        head->set(http::field::content_type, "text/event-stream");
        head->set(http::field::cache_control, "no-store");
        head->set("X-Content-Type-Options", "nosniff");
        head->keep_alive(false);  // the stream's end is the connection's end
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*head);
        stream_.expires_after(server_.limits.writeTimeout);
        http::async_write_header(stream_, *serializer,
                                 [self = shared_from_this(), head, serializer](beast::error_code ec, std::size_t) {
                                     if (ec) return self->endEvents();
                                     self->stream_.expires_never();
                                     std::weak_ptr<Session> weak = self;
                                     self->events_->setWakeUp([weak, executor = self->stream_.get_executor()] {
                                         asio::post(executor, [weak] {
                                             if (auto session = weak.lock()) session->pumpEvents();
                                         });
                                     });
                                     self->watchClient();
                                     self->pumpEvents();
                                 });
    }

    void pumpEvents() {
        if (!events_) return;
        // Dropped for falling behind: a write still waiting on the client ends with the socket.
        if (events_->closed()) return endEvents();
        if (writing_) return;
        std::string text = events_->take();
        if (!text.empty()) return writeEvents(std::move(text));
        keepAlive_.expires_after(server_.limits.eventKeepAlive);
        keepAlive_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec && self->events_ && !self->writing_) self->writeEvents(": keep-alive\n\n");
        });
    }

    void writeEvents(std::string text) {
        writing_ = true;
        outgoing_ = std::move(text);
        keepAlive_.cancel();
        // A client that takes nothing for this long is gone, whatever its queue holds.
        stream_.expires_after(server_.limits.writeTimeout);
        asio::async_write(stream_, asio::buffer(outgoing_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->writing_ = false;
            if (ec) return self->endEvents();
            self->stream_.expires_never();
            self->pumpEvents();
        });
    }

    // Reads and drops what the client sends, to learn at once when it has gone.
    void watchClient() {
        stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->endEvents();
            self->watchClient();
        });
    }

    void endEvents() {
        if (events_) {
            events_->close();  // frees its place among the clients
            events_.reset();
        }
        keepAlive_.cancel();
        close();
    }

    static constexpr std::size_t kFirstRead = 1024;

    beast::tcp_stream stream_;
    HttpServer::Impl& server_;
    std::list<Session*>::iterator place_;
    bool waitingForHead_ = false;
    bool closed_ = false;
    std::chrono::steady_clock::time_point waitingSince_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;  // the head of the request being read
    std::string answerHead_;
    std::string answerBody_;
    // A body read as it arrives: its reader and the parser that feeds it.
    std::unique_ptr<BodyReader> reader_;
    std::optional<http::request_parser<ReaderBody>> streamed_;
    bool responding_ = false;
    std::array<char, 1024> discard_{};
    std::shared_ptr<EventStream> events_;
    asio::steady_timer keepAlive_;
    std::string outgoing_;
    bool writing_ = false;
    std::function<bool(std::string&)> pieces_;
};

}  // namespace

void HttpServer::Impl::accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or the like: try again shortly rather than spin.
            acceptPause.expires_after(std::chrono::milliseconds(50));
            acceptPause.async_wait([this](beast::error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        const bool over = openConnections >= limits.maxConnections && !closeLongestWaiting();
        std::make_shared<Session>(std::move(socket), *this)->start(over);
        accept();
    });
}

bool HttpServer::Impl::closeLongestWaiting() {
    Session* longest = nullptr;
    for (Session* session : sessions) {
        if (session->waitingForHead() && (longest == nullptr || session->waitingSince() < longest->waitingSince()))
            longest = session;
    }
    if (longest == nullptr) return false;
    longest->closeWaiting();
    return true;
}

std::size_t connectionLimitFromDescriptors() {
    // Room for the library, the settings file, the switcher socket, the listener and the
    // standard streams; and a ceiling so that the sessions' buffers stay a few hundred MB.
    constexpr rlim_t kReserved = 64;
    constexpr rlim_t kCeiling = 16384;
    constexpr std::size_t kFloor = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kFloor;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kCeiling + kReserved) return kCeiling;
    return std::max<std::size_t>(kFloor, static_cast<std::size_t>(limit.rlim_cur > kReserved ? limit.rlim_cur - kReserved : 0));
}

void HttpServer::Impl::shutdown() {
    for (Session* session : sessions) session->dropBody();
    beast::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    signals.cancel(ignored);
    scheduler.cancel();
    ioc.stop();
}

HttpServer::HttpServer(ServerLimits limits) : impl_(std::make_unique<Impl>(limits)) {}

HttpServer::~HttpServer() = default;

BindOutcome HttpServer::bind(std::uint16_t port) {
    beast::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
        return {false, ec == asio::error::address_in_use, ec.message()};
    }
    // Caught from now on, so a signal that comes before run() still ends it cleanly.
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    return {true, false, {}};
}

std::uint16_t HttpServer::port() const {
    beast::error_code ec;
    const auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

FrameScheduler& HttpServer::frameScheduler() { return impl_->scheduler; }

asio::io_context& HttpServer::ioContext() { return impl_->ioc; }

void HttpServer::run(Handler handler, BodyReaders bodyReaders) {
    impl_->handler = std::move(handler);
    impl_->bodyReaders = std::move(bodyReaders);
    impl_->signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) impl_->shutdown();
    });
    impl_->accept();
    impl_->ioc.run();
}

void HttpServer::stop() {
    asio::post(impl_->ioc, [this] { impl_->shutdown(); });
}

bool daemonAnswersOn(std::uint16_t port, std::chrono::milliseconds timeout) {
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    beast::flat_buffer buffer;
    http::request<http::empty_body> req{http::verb::get, "/api/v1/status", 11};
    req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    req.keep_alive(false);
    http::response<http::string_body> res;
    bool answered = false;
    stream.expires_after(timeout);
    stream.async_connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port),
                         [&](beast::error_code ec) {
        if (ec) return;
        http::async_write(stream, req, [&](beast::error_code wec, std::size_t) {
            if (wec) return;
            http::async_read(stream, buffer, res, [&](beast::error_code rec, std::size_t) {
                if (rec || res.result_int() != 200) return;
                const auto body = nlohmann::json::parse(res.body(), nullptr, false);
                answered = body.is_object() && body.contains("mode") && body.contains("connection");
            });
        });
    });
    ioc.run();
    return answered;
}

}  // namespace orvane::daemon
