#include "spdlog_peer.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include <string>
#include <string_view>

#include "bench_logging.h"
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

// Our FileSink's work for a spdlog message: level filter, our line, one seek and one write.
// spdlog calls it from its one pool thread only, so it needs no lock.
class LineSink : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  explicit LineSink(const std::filesystem::path& file) : file_(file.wstring()) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const int level = toLogLevel(msg.level);
    if (level > TavrinDesk::Log::logMaxLevel) return;
    const std::string line = TavrinDesk::Log::g3integration::formatLogLine(
        msg.time, std::to_string(msg.thread_id), level,
        std::string_view(msg.payload.data(), msg.payload.size()));
    file_.append(line);
  }
  void flush_() override {}

 private:
  LogFile file_;
};

const std::wstring& statementText() {
  static const std::wstring text = kStatementText;
  return text;
}

}  // namespace

SpdlogPeer::SpdlogPeer(const std::filesystem::path& file)
    : pool_(std::make_shared<spdlog::details::thread_pool>(8192, 1)),
      logger_(std::make_shared<spdlog::async_logger>(
          "peer", std::make_shared<LineSink>(file), pool_, spdlog::async_overflow_policy::block)) {}

SpdlogPeer::~SpdlogPeer() { finish(); }

void SpdlogPeer::statement(int i) {
  logger_->warn("{}{}", TavrinDesk::wideToUtf8(statementText()), i);
}

void SpdlogPeer::finish() {
  // Queued messages hold the logger; the pool's destruction handles them all, then joins.
  logger_.reset();
  pool_.reset();
}

}  // namespace bench
