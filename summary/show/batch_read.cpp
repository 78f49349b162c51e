#include "show/batch_read.h"

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "given/reading_process.h"
#include "given/returned_folder.h"

namespace DiagnosticSummary {

namespace {

// What file managers leave in a folder of their own accord: no ticket.
bool fileManagersOwn(const std::u8string& name) {
  std::string lower;
  for (const char8_t c : name)
    lower += static_cast<char>(c >= u8'A' && c <= u8'Z' ? c - u8'A' + u8'a' : c);
  return lower == "desktop.ini" || lower == "thumbs.db" || lower == ".ds_store";
}

}  // namespace

std::vector<std::filesystem::path> ticketsIn(const std::filesystem::path& inbox) {
  std::error_code error;
  if (!std::filesystem::is_directory(inbox, error))
    throw FolderUnreadable(error ? error.message() : "not a folder");
  std::filesystem::directory_iterator entries(inbox, error);
  if (error) throw FolderUnreadable(error.message());
  std::vector<std::pair<std::u8string, std::filesystem::path>> named;
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    auto name = entries->path().filename().u8string();
    if (!fileManagersOwn(name)) named.emplace_back(std::move(name), entries->path());
  }
  if (error) throw FolderUnreadable(error.message());
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::filesystem::path> tickets;
  tickets.reserve(named.size());
  for (auto& entry : named) tickets.push_back(std::move(entry.second));
  return tickets;
}

namespace {

std::optional<AskedPorts> portsOf(const std::filesystem::path& ticket, const BatchPorts& ports) {
  const auto found = ports.byTicket.find(nameOfTicket(ticket));
  return found != ports.byTicket.end() ? std::optional(found->second) : ports.others;
}

}  // namespace

void readBatch(const std::vector<std::filesystem::path>& tickets, const BatchPorts& ports,
               std::size_t threads, const std::function<void(TicketResult&&)>& row,
               const std::function<void(std::size_t, std::size_t)>& progress,
               const std::filesystem::path& readingProgram) {
  const std::size_t count =
      std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(tickets.size(), 1));
  // How far the threads may read ahead of the rows written: a slow ticket holds back only this
  // many results, not the rest of the inbox.
  const std::size_t window = std::max<std::size_t>(64, 4 * count);
  std::vector<std::optional<TicketResult>> results(tickets.size());
  std::mutex mutex;
  std::condition_variable readOne;  // a result is in
  std::condition_variable room;     // rows were written, or the batch ends
  std::size_t done = 0;
  std::size_t next = 0;
  std::size_t written = 0;
  bool ended = false;
  const auto work = [&] {
    std::optional<ReadingProcess> process;
    if (!readingProgram.empty()) process.emplace(readingProgram);
    TicketReading reading;
    if (process) {
      reading = [&](const std::filesystem::path& path, const AskedPorts& asked) {
        return summarizeSets(
            [&](const std::function<void(ReturnedFolder)>& onSet) {
              return process->read(path, kFileBound, onSet);
            },
            asked);
      };
    }
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return ended || next >= tickets.size() || next < written + window; });
        if (ended || next >= tickets.size()) return;
        i = next++;
      }
      TicketResult result = readTicket(tickets[i], portsOf(tickets[i], ports), reading);
      const std::lock_guard lock(mutex);
      results[i] = std::move(result);
      ++done;
      readOne.notify_one();
    }
  };
  // libarchive has the C library set up its time zone (tzset) as it opens an archive. The C
  // library does that under a lock of its own, which a thread sanitizer cannot see; set up once
  // here, before the threads, it is then only compared with TZ, where TZ is set.
  std::tm epoch{};
  epoch.tm_year = 70;
  epoch.tm_mday = 1;
  std::mktime(&epoch);

  std::vector<std::jthread> pool;
  pool.reserve(count);
  for (std::size_t t = 0; t < count; ++t) pool.emplace_back(work);
  // However this ends (a row that throws too), the threads stop taking tickets before they are
  // joined.
  struct End {
    std::mutex& mutex;
    std::condition_variable& room;
    bool& ended;
    ~End() {
      {
        const std::lock_guard lock(mutex);
        ended = true;
      }
      room.notify_all();
    }
  } end{mutex, room, ended};

  std::size_t reported = 0;
  for (std::size_t handed = 0; handed < tickets.size();) {
    std::vector<TicketResult> ready;
    {
      std::unique_lock lock(mutex);
      readOne.wait(lock, [&] { return done > reported || results[written].has_value(); });
      reported = done;
      for (; written < tickets.size() && results[written]; ++written) {
        ready.push_back(std::move(*results[written]));
        results[written].reset();
      }
    }
    room.notify_all();
    for (auto& result : ready) row(std::move(result));
    handed += ready.size();
    progress(reported, tickets.size());
  }
}

}  // namespace DiagnosticSummary
