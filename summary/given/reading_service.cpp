#include "given/reading_service.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "given/reading_child.h"
#include "given/returned_source.h"

namespace DiagnosticSummary {
namespace {

// Progress is said for every entry that may matter (a tool's file, an archive: the names a
// second, shorter reading must reach) and every so many others, so that a walk of a million
// entries is not a million writes.
constexpr std::size_t kProgressEvery = 256;

bool mayMatter(const std::string& entry) {
  const auto slash = entry.find_last_of('/');
  const std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
  return name.find(".log") != std::string::npos || isArchiveName(name);
}

// While a request is read, a thread of the reading process looks at its usage and ends it over a
// bound: under Wine, where the reader cannot see another process's usage and the job's limits do
// not hold, this is what keeps them. It allocates nothing, as the thread it watches may hold the
// heap's lock.
class Watch {
 public:
  explicit Watch(const ReadRequest& request)
      : cpu_(static_cast<std::chrono::milliseconds::rep>(request.cpuLimit)),
        resident_(request.residentLimit),
        start_(ownUsage().cpu),
        thread_([this] { run(); }) {}
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  ~Watch() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; })) {
      const ChildUsage usage = ownUsage();
      if (cpu_.count() != 0 && usage.cpu - start_ > cpu_) endThisProcess(kOverTimeCode);
      if (resident_ != 0 && usage.resident > resident_) endThisProcess(kOverMemoryCode);
    }
  }

  std::chrono::milliseconds cpu_;
  std::uint64_t resident_;
  std::chrono::milliseconds start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

bool answer(const ReadRequest& request, const std::function<bool(std::string_view)>& output) {
  const Watch watch(request);
  bool written = true;
  const auto send = [&](const WireMessage& message) {
    encodeMessage(message, [&](std::string_view piece) { written = written && output(piece); });
  };
  std::string reading;
  const auto seen = [&](std::size_t entries, const std::string& source, const std::string& entry) {
    if (entry.empty() || source != reading || mayMatter(entry) || entries % kProgressEvery == 0)
      send(ReadProgress{entries, source, entry});
    reading = source;
  };
  const std::string& given = request.given;
  const ReadEnd end = readHere(
      std::filesystem::path(std::u8string(given.begin(), given.end())), request.fileBound,
      static_cast<std::size_t>(request.entryLimit), [&](ReturnedFolder set) { send(set); }, seen);
  send(end);
  return written;
}

}  // namespace

ReadEnd readHere(const std::filesystem::path& given, std::uintmax_t fileBound,
                 std::size_t entryLimit, const std::function<void(ReturnedFolder)>& onSet,
                 const ReadingSeen& seen) {
  ReadEnd end;
  try {
    const ReturnedSets sets(given, fileBound, entryLimit, seen);
    for (std::size_t i = 0; i < sets.size(); ++i) onSet(sets.read(i));
    end.notes = sets.notes();
    end.empty = sets.empty();
    if (sets.size() == 0 && !sets.empty()) end.contents = sets.contents();
  } catch (const FolderUnreadable& error) {
    end.unreadable = error.what();
  }
  return end;
}

int serveReadingRequests(const std::function<std::size_t(char*, std::size_t)>& input,
                         const std::function<bool(std::string_view)>& output) {
  WireDecoder decoder;
  std::array<char, 4096> buffer{};
  for (;;) {
    while (auto message = decoder.next()) {
      const auto* request = std::get_if<ReadRequest>(&*message);
      if (request == nullptr) return 2;
      if (!answer(*request, output)) return 1;
    }
    if (decoder.broken()) return 2;
    const std::size_t got = input(buffer.data(), buffer.size());
    if (got == 0) return decoder.idle() ? 0 : 2;
    decoder.add(std::string_view(buffer.data(), got));
  }
}

}  // namespace DiagnosticSummary
