#include "spdlog_peer.h"

#include <fmt/ostream.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "bench_logging.h"
#include "g3log/logmessage.hpp"
#include "tavrin/g3integration/log_file.h"
#include "tavrin/g3integration/log_line_format.h"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"
#include "tavrin/text_conversion.h"

namespace bench {
namespace {

using TavrinDesk::Log::g3integration::LogFile;

int toLogLevel(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::err:
    case spdlog::level::critical:
      return TavrinDesk::Log::LogLevel::Error;
    case spdlog::level::warn:
      return TavrinDesk::Log::LogLevel::Warning;
    case spdlog::level::info:
      return TavrinDesk::Log::LogLevel::Info;
    default:
      return TavrinDesk::Log::LogLevel::Debug;
  }
}

// Our FileSink's work for a spdlog message: level filter, a g3log message as our sink's thread
// rebuilds one, our line, one seek and one write. spdlog calls it from its one pool thread only,
// so it needs no lock. It is made on the thread that makes the statements.
class LineSink : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  explicit LineSink(const std::filesystem::path& file)
      : file_(file.wstring()), caller_(std::this_thread::get_id()) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const int level = toLogLevel(msg.level);
    if (level > TavrinDesk::Log::logMaxLevel) return;
    g3::LogMessage message("spdlog", 1, "sink_it_", TavrinDesk::Log::toG3Level(level));
    // The time as a count since the epoch: a line of the right length is what counts here.
    message._timestamp = g3::high_resolution_time_point(
        std::chrono::duration_cast<g3::high_resolution_time_point::duration>(
            msg.time.time_since_epoch()));
    message._call_thread_id = caller_;
    message.write().assign(msg.payload.data(), msg.payload.size());
    file_.append(TavrinDesk::Log::g3integration::formatLogLine(message));
  }
  void flush_() override {}

 private:
  LogFile file_;
  std::thread::id caller_;
};

}  // namespace

SpdlogPeer::SpdlogPeer(const std::filesystem::path& file, std::size_t queue)
    : pool_(std::make_shared<spdlog::details::thread_pool>(queue, 1)),
      logger_(std::make_shared<spdlog::async_logger>(
          "peer", std::make_shared<LineSink>(file), pool_, spdlog::async_overflow_policy::block)) {}

SpdlogPeer::~SpdlogPeer() { finish(); }

void SpdlogPeer::statement(int i) {
  logger_->warn("{}{}", TavrinDesk::wideToUtf8(statementText()), i);
}

void SpdlogPeer::streamedStatement(int i) {
  std::wostringstream text;
  text << statementText() << i;
  logger_->warn("{}", fmt::streamed(TavrinDesk::wideToUtf8(text.view())));
}

void SpdlogPeer::finish() {
  // Queued messages hold the logger; the pool's destruction handles them all, then joins.
  logger_.reset();
  pool_.reset();
}

}  // namespace bench
