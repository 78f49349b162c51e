// For tests: a TCP peer on 127.0.0.1 that serves one connection on its own thread, for a bounded
// time, and records everything the client sends.
#pragma once

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace DiagnosticApp {
namespace testing {

// It reads the 18 bytes of a request, then sends the pieces of its reply. A piece after the first
// goes out only once the client has closed, so that a client that reads once sees only the first
// however late it reads (one-byte pieces make a peer that drips its reply); only an empty piece
// is a pause instead: the piece after it goes out kPause later (a late reply). Then it shuts its
// sending side (or, holding open, sends nothing and never closes) and reads on until the client
// closes.
//
// A hostile peer breaks the connection off instead of replying.
class LoopbackPeer {
 public:
  enum class BreakOff {
    // Resets the connection (a close with SO_LINGER 0) without reading anything. It waits for the
    // request to arrive first: a reset that overtook the client's send would make the send fail
    // instead of the receive, and which of the two happens would be left to chance.
    ResetOnceRequested,
    // Reads the first bytes of the request and closes; the unread rest makes the close a reset.
    CloseMidRequest,
  };

  explicit LoopbackPeer(std::vector<std::string> pieces, bool holdOpen = false)
      : pieces_(std::move(pieces)), holdOpen_(holdOpen) {
    start([this] { readRequest(); });
  }

  explicit LoopbackPeer(BreakOff how) : holdOpen_(false) {
    start(
        [this, how] { how == BreakOff::ResetOnceRequested ? resetOnceRequested() : closeEarly(); });
  }

  // Winsock's io_context::stop and the join may throw; a peer that cannot be stopped ends the
  // test program, which is the right end for a test.
  ~LoopbackPeer() {  // NOLINT(bugprone-exception-escape)
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  std::uint16_t port() const { return port_; }

  // Waits until the peer is done and returns the bytes the client sent.
  std::string received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  using ErrorCode = boost::system::error_code;
  using Tcp = boost::asio::ip::tcp;
  // How long a peer waits for its client at most: far beyond any client's delay on a loaded
  // machine, so that only a client that never comes ends it.
  static constexpr std::chrono::seconds kLifetime{60};
  // Well below the client's receive bound, so that a late reply still arrives in time.
  static constexpr std::chrono::seconds kPause{1};

  static constexpr std::size_t kRequestLength = 18;
  static constexpr std::size_t kMidRequest = 4;

  void start(const std::function<void()>& serve) {
    port_ = acceptor_.local_endpoint().port();
    acceptor_.async_accept(socket_, [serve](const ErrorCode& error) {
      if (!error) serve();
    });
    thread_ = std::thread([this] { io_.run_for(kLifetime); });
  }

  void resetOnceRequested() {
    socket_.async_receive(boost::asio::buffer(chunk_.data(), kRequestLength),
                          Tcp::socket::message_peek, [this](const ErrorCode&, std::size_t length) {
                            received_.append(chunk_.data(), length);
                            ErrorCode ignored;
                            socket_.set_option(boost::asio::socket_base::linger(true, 0), ignored);
                            socket_.close(ignored);
                          });
  }

  void closeEarly() {
    boost::asio::async_read(socket_, boost::asio::buffer(chunk_),
                            boost::asio::transfer_exactly(kMidRequest),
                            [this](const ErrorCode&, std::size_t length) {
                              received_.append(chunk_.data(), length);
                              ErrorCode ignored;
                              socket_.close(ignored);
                            });
  }

  void readRequest() {
    boost::asio::async_read(socket_, boost::asio::buffer(chunk_),
                            boost::asio::transfer_exactly(kRequestLength),
                            [this](const ErrorCode& error, std::size_t length) {
                              received_.append(chunk_.data(), length);
                              if (!error) sendPiece(0);
                            });
  }

  void sendPiece(std::size_t index) {
    if (index == pieces_.size()) return finishReply();
    boost::asio::async_write(socket_, boost::asio::buffer(pieces_[index]),
                             [this, index](const ErrorCode& error, std::size_t) {
                               if (error) return;
                               if (index + 1 == pieces_.size()) return finishReply();
                               if (pieces_[index].empty()) return pause(index + 1);
                               readUntilClosed([this, index] { sendPiece(index + 1); });
                             });
  }

  void pause(std::size_t next) {
    timer_.expires_after(kPause);
    timer_.async_wait([this, next](const ErrorCode& error) {
      if (!error) sendPiece(next);
    });
  }

  void readUntilClosed(const std::function<void()>& next) {
    socket_.async_read_some(boost::asio::buffer(chunk_),
                            [this, next](const ErrorCode& error, std::size_t length) {
                              received_.append(chunk_.data(), length);
                              if (error) return next();
                              readUntilClosed(next);
                            });
  }

  void finishReply() {
    ErrorCode ignored;
    if (!holdOpen_) socket_.shutdown(Tcp::socket::shutdown_send, ignored);
    readUntilClosed([this] {
      ErrorCode ignored;
      socket_.close(ignored);
    });
  }

  const std::vector<std::string> pieces_;
  const bool holdOpen_;
  boost::asio::io_context io_;
  Tcp::acceptor acceptor_{io_, Tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)};
  Tcp::socket socket_{io_};
  boost::asio::steady_timer timer_{io_};
  std::array<char, 4096> chunk_{};
  std::string received_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// A loopback port on which nothing listens, for as long as this object lives: it holds the port
// bound without listening, so that no other program can take it meanwhile. A connection to it is
// refused.
class ClosedLoopbackPort {
 public:
  ClosedLoopbackPort() {
    socket_.open(boost::asio::ip::tcp::v4());
    socket_.bind(boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  }

  std::uint16_t port() const { return socket_.local_endpoint().port(); }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_{io_};
};

}  // namespace testing
}  // namespace DiagnosticApp
