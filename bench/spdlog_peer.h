// The peer: spdlog's asynchronous logger (its default queue of 8192 messages, one thread,
// the caller blocks when the queue is full) with a sink that does our sink's work per line:
// our line format, one seek to the end and one write.
#pragma once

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
  explicit SpdlogPeer(const std::filesystem::path& file);
  SpdlogPeer(const SpdlogPeer&) = delete;
  SpdlogPeer& operator=(const SpdlogPeer&) = delete;
  ~SpdlogPeer();

  // The same statement as ourStatement(i): the wide text converted by wideToUtf8, then the number.
  void statement(int i);
  // Drains the queue and closes the file.
  void finish();

 private:
  std::shared_ptr<spdlog::details::thread_pool> pool_;
  std::shared_ptr<spdlog::async_logger> logger_;
};

}  // namespace bench
