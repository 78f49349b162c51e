#include "given/reading_process.h"

#include <thread>

#include "given/reading_service.h"

namespace DiagnosticSummary {
namespace {

// An address-space limit also bounds one allocation of any size, which the watch from here
// could miss between two looks. A sanitizer's shadow memory is terabytes of address space, so
// that its builds are watched only.
constexpr std::uint64_t kAddressSpace = DIAGNOSTICSUMMARY_SANITIZED ? 0 : std::uint64_t{512} << 20U;
constexpr std::chrono::milliseconds kLook{20};

std::string mebibytes(std::uint64_t bytes) { return std::to_string(bytes >> 20U) + " MiB"; }

// "3 s", "0.5 s", "0.05 s".
std::string seconds(std::chrono::milliseconds time) {
  std::string text = std::to_string(time.count() / 1000);
  if (time.count() % 1000 != 0) {
    std::string fraction = std::to_string(1000 + time.count() % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text + " s";
}

// What reading could not do, for support: what it was reading, and what stopped it.
std::string boundNote(const ReadProgress& progress, const std::filesystem::path& given,
                      const std::string& stopped) {
  if (progress.reading.empty()) {
    const std::u8string name = given.filename().u8string();
    return "what was given (" + std::string(name.begin(), name.end()) + ") could not be read " +
           stopped;
  }
  std::string note = progress.reading + " could not be read " + stopped;
  if (!progress.entry.empty())
    note += "; what it holds after its entry " + progress.entry + " was not read";
  return note;
}

}  // namespace

struct ReadingProcess::Attempt {
  ReadProgress progress;
  std::size_t sets = 0;
  std::optional<ReadEnd> end;
  std::string stopped;  // when it ended before its end: why
};

ReadingProcess::ReadingProcess(std::filesystem::path program, ReadingBounds bounds)
    : program_(std::move(program)), bounds_(bounds) {}

bool ReadingProcess::attempt(ReadRequest request, std::chrono::milliseconds cpu,
                             const std::function<void(ReturnedFolder)>& onSet, Attempt& result) {
  if (!child_)
    child_ = std::make_unique<ReadingChild>(
        program_, std::vector<std::string>{std::string(kReadingProcessOption)},
        ChildLimits{kAddressSpace});
  const auto startCpu = child_->usage().cpu;
  request.cpuLimit = static_cast<std::uint64_t>(cpu.count());
  // The system's bound a little above the watched one: the watch ends it first, and names why.
  child_->limitProcessorTime(cpu + std::chrono::milliseconds(1000));
  const auto started = std::chrono::steady_clock::now();
  WireDecoder decoder;
  bool closed = !child_->send(encodeMessage(request));
  while (!closed) {
    decoder.add(child_->receive(kLook, closed));
    while (auto message = decoder.next()) {
      if (auto* progress = std::get_if<ReadProgress>(&*message)) {
        result.progress = std::move(*progress);
      } else if (auto* set = std::get_if<ReturnedFolder>(&*message)) {
        ++result.sets;
        onSet(std::move(*set));
      } else if (auto* end = std::get_if<ReadEnd>(&*message)) {
        result.end = std::move(*end);
        return true;
      }
    }
    const ChildUsage usage = child_->usage();
    if (decoder.broken()) {
      result.stopped = "(its reading process answered in a form the reader does not know)";
    } else if (usage.cpu - startCpu > cpu) {
      result.stopped = "within " + seconds(cpu) + " of processor time";
    } else if (usage.resident > bounds_.resident) {
      result.stopped = "within " + mebibytes(bounds_.resident) + " of memory";
    } else if (std::chrono::steady_clock::now() - started > bounds_.wall) {
      result.stopped = "within " + seconds(bounds_.wall) + " on the clock";
    } else {
      continue;
    }
    child_->end();
    break;
  }
  if (result.stopped.empty()) {
    ChildBound bound = ChildBound::none;
    const std::string ending = child_->ending(bound);
    result.stopped =
        bound == ChildBound::processorTime ? "within " + seconds(cpu) + " of processor time"
        : bound == ChildBound::memory      ? "within " + mebibytes(bounds_.resident) + " of memory"
                                           : "(its reading process stopped: " + ending + ")";
  }
  child_.reset();  // a process that broke a bound is not used again
  return false;
}

ReadEnd ReadingProcess::read(const std::filesystem::path& given, std::uintmax_t fileBound,
                             const std::function<void(ReturnedFolder)>& onSet) {
  const std::u8string utf8 = given.u8string();
  ReadRequest request{std::string(utf8.begin(), utf8.end()), fileBound, SIZE_MAX, 0,
                      bounds_.resident};
  Attempt first;
  if (attempt(request, bounds_.cpu, onSet, first)) return std::move(*first.end);
  const std::string note = boundNote(first.progress, given, first.stopped);
  ReadEnd end;
  // Ended in its walk: what it had walked is read again, without looking further.
  if (first.sets == 0 && !first.progress.entry.empty() && first.progress.entries > 0) {
    request.entryLimit = first.progress.entries;
    Attempt second;
    if (attempt(request, bounds_.retryCpu, onSet, second)) end = std::move(*second.end);
  }
  end.unreadable.reset();
  end.notes.push_back(note);
  return end;
}

}  // namespace DiagnosticSummary
