// The smallest HTTP server of the daemon's stack: Beast on one Asio thread, keep-alive,
// answering each path with a fixed body read from a file. It sends the same bytes the
// daemon sends, so the daemon's request rates can be set against it.
//
// usage: bare_http_server PATH=FILE...   (prints its port on the first line)

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

using Bodies = std::map<std::string, std::string, std::less<>>;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, const Bodies& bodies) : stream_(std::move(socket)), bodies_(bodies) {}

    void read() {
        request_ = {};
        http::async_read(stream_, buffer_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) self->answer();
        });
    }

private:
    void answer() {
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(request_.version());
        const auto found = bodies_.find(std::string_view(request_.target()));
        res->result(found == bodies_.end() ? http::status::not_found : http::status::ok);
        res->set(http::field::content_type, "application/json");
        if (found != bodies_.end()) res->body() = found->second;
        res->keep_alive(request_.keep_alive());
        res->prepare_payload();
        http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
            if (!ec && res->keep_alive()) self->read();
        });
    }

    beast::tcp_stream stream_;
    const Bodies& bodies_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
};

void accept(tcp::acceptor& acceptor, const Bodies& bodies) {
    acceptor.async_accept([&acceptor, &bodies](beast::error_code ec, tcp::socket socket) {
        if (!ec) std::make_shared<Session>(std::move(socket), bodies)->read();
        accept(acceptor, bodies);
    });
}

}  // namespace

int main(int argc, char** argv) {
    Bodies bodies;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        std::ifstream file(arg.substr(eq + 1), std::ios::binary);
        if (eq == std::string::npos || !file) {
            std::cerr << "usage: bare_http_server PATH=FILE...\n";
            return 2;
        }
        std::ostringstream text;
        text << file.rdbuf();
        bodies[arg.substr(0, eq)] = text.str();
    }
    asio::io_context ioc{1};
    tcp::acceptor acceptor(ioc, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    std::printf("%u\n", static_cast<unsigned>(acceptor.local_endpoint().port()));
    std::fflush(stdout);
    accept(acceptor, bodies);
    ioc.run();
}
