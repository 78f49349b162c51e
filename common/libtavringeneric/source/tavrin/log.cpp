#include "tavrin/log.h"

#include <csignal>
#include <locale>
#include <vector>

#include "g3log/g3log.hpp"
#include "tavrin/g3integration/thread_id.h"
#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace Log {

const LEVELS semiFATAL{999, "semiFATAL"};

LEVELS toG3Level(int level) {
  switch (level) {
    case LogLevel::Error:
      return semiFATAL;
    case LogLevel::Warning:
      return WARNING;
    case LogLevel::Info:
      return INFO;
    default:
      return DEBUG;
  }
}

int fromG3Level(const LEVELS& level) {
  if (level.value == semiFATAL.value) return LogLevel::Error;
  if (level.value == WARNING.value) return LogLevel::Warning;
  if (level.value == INFO.value) return LogLevel::Info;
  return LogLevel::Debug;
}

template <class Stream, class StringStream>
LogProxy<Stream, StringStream>::~LogProxy() {
  // A destructor must not throw; a message that cannot be built for lack of memory is lost.
  try {
    flush();
  } catch (...) {
  }
}

template <class Stream, class StringStream>
void LogProxy<Stream, StringStream>::flush() {
  if (flushed_) return;
  flushed_ = true;
  const LEVELS level = toG3Level(level_);
  if (!g3::logLevel(level)) return;
  const std::string text = wideToUtf8(stream_.str());
  g3integration::noteCallingThread();  // before g3log records the thread
  LogCapture capture(__FILE__, __LINE__, static_cast<const char*>(__PRETTY_FUNCTION__), level, "",
                     SIGABRT, nullptr);
  capture.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
}

template <class Stream, class StringStream>
void LogProxy<Stream, StringStream>::restart(int level) {
  using Text =
      std::basic_string<typename StringStream::char_type, typename StringStream::traits_type,
                        typename StringStream::allocator_type>;
  stream_.str(Text());  // empty; the buffer keeps its capacity
  stream_.clear();
  stream_.exceptions(std::ios_base::goodbit);
  stream_.flags(std::ios_base::skipws | std::ios_base::dec);
  stream_.width(0);
  stream_.precision(6);
  stream_.tie(nullptr);
  const std::locale global;
  if (stream_.getloc() != global) stream_.imbue(global);
  stream_.fill(stream_.widen(' '));
  level_ = level;
  flushed_ = false;
}

template class LogProxy<std::wostream, std::wostringstream>;

namespace {

// One proxy per thread, more only while statements nest (one made while the text of another is
// being inserted). A proxy that held a long text is not kept.
constexpr std::size_t kKeptProxies = 4;
constexpr std::streamoff kKeptTextSize = 16 * 1024;

thread_local bool t_proxiesGone = false;

struct ProxyPool {
  std::vector<std::unique_ptr<WideLogProxy>> proxies;
  ~ProxyPool() { t_proxiesGone = true; }  // statements made later, at thread exit, get their own
};
thread_local ProxyPool t_proxies;

std::unique_ptr<WideLogProxy> takeProxy(int level) {
  if (t_proxiesGone || t_proxies.proxies.empty()) return std::make_unique<WideLogProxy>(level);
  std::unique_ptr<WideLogProxy> proxy = std::move(t_proxies.proxies.back());
  t_proxies.proxies.pop_back();
  proxy->restart(level);
  return proxy;
}

}  // namespace

void LogStatement::EndStatement::operator()(WideLogProxy* proxy) const noexcept {
  std::unique_ptr<WideLogProxy> owned(proxy);
  try {
    proxy->flush();
    const std::streamoff size = proxy->stream().tellp();
    if (t_proxiesGone || t_proxies.proxies.size() >= kKeptProxies || size < 0 ||
        size > kKeptTextSize)
      return;
    t_proxies.proxies.push_back(std::move(owned));
  } catch (...) {
    // A message that cannot be built for lack of memory is lost; the proxy is deleted.
  }
}

std::wostream& LogStatement::begin(int level) {
  std::unique_ptr<WideLogProxy, EndStatement> next(takeProxy(level).release());
  proxy_ = std::move(next);  // ends the previous statement, if any
  return proxy_->stream();
}

}  // namespace Log
}  // namespace TavrinDesk
