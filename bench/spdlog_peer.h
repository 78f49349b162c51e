// The peer: spdlog's asynchronous logger (one thread, the caller blocks when the queue is full;
// by default spdlog's queue of 8192 messages) with a sink that does our sink's work per line:
// our line format, one seek to the end and one write.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

namespace spdlog {
class async_logger;
namespace details {
class thread_pool;
}
}  // namespace spdlog

namespace bench {

class SpdlogPeer {
 public:
  static constexpr std::size_t kDefaultQueue = 8192;

  // A queue of more messages than a run makes never fills: its callers never wait.
  explicit SpdlogPeer(const std::filesystem::path& file, std::size_t queue = kDefaultQueue);
  SpdlogPeer(const SpdlogPeer&) = delete;
  SpdlogPeer& operator=(const SpdlogPeer&) = delete;
  ~SpdlogPeer();

  // The same statement as ourStatement(i): the wide text converted by wideToUtf8, then the number.
  void statement(int i);
  // The same statement as a stream makes it: a std::wostringstream of its own, its text converted
  // by wideToUtf8 and formatted through fmt::streamed.
  void streamedStatement(int i);
  // Drains the queue and closes the file.
  void finish();

 private:
  std::shared_ptr<spdlog::details::thread_pool> pool_;
  std::shared_ptr<spdlog::async_logger> logger_;
};

}  // namespace bench
