// The reader takes whatever a customer sends back: the input is a DiagnosticApp.log (and the same
// bytes as a netstat2.log), and it is also an archive (zip, 7z, tar with each compressor, rar)
// whose entries are walked and whose log is read as the reader reads it. Reading it and making
// its findings never crashes, and both reports are valid UTF-8 without a raw control character
// (C0, DEL, C1) but the line ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decide/findings.h"
#include "decide/folder_summary.h"
#include "given/returned_source.h"
#include "read/netstat_ports.h"
#include "read/returned_log.h"
#include "show/summary_report.h"
#include "tavrin/unicode.h"

namespace {
void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "summary_fuzzer: %s\n", what);
  std::abort();
}

// Whether text (valid UTF-8) holds a control character as it is but the line feed: a byte below
// 0x20 or DEL, or C2 followed by 80 to 9F (U+0080 to U+009F, the C1 controls).
bool holdsRawControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (text[i] != '\n' && (byte < 0x20U || byte == 0x7FU)) return true;
    if (byte == 0xC2U && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80U &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9FU)
      return true;
  }
  return false;
}

// The input as an archive: its entries walked (a few thousand at most), then its log read, as
// the reader reads a set; the log's bytes, or the input itself when it is no archive.
std::string asArchive(std::string_view input) {
  using namespace DiagnosticSummary;
  std::string problem;
  const auto source = openArchiveBytes("given.zip", std::string(input), problem);
  if (!source) return std::string(input);
  std::vector<std::string> notes;
  std::string log;
  std::size_t entries = 0;
  source->walk(
      [&](const SourceEntry& entry) {
        require(!entry.path.empty() && entry.path.front() != '/', "an entry's path leads out");
        if (log.empty() && !entry.folder && entry.path.size() >= 17 &&
            entry.path.compare(entry.path.size() - 17, 17, "DiagnosticApp.log") == 0)
          log = entry.path;
        return ++entries < 4096;
      },
      notes);
  if (log.empty()) return std::string(input);
  auto read = source->read({{log, {std::uintmax_t{1} << 20U, true}}});
  return std::move(read[log].bytes);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace DiagnosticSummary;
  const std::string read = asArchive(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view input(read);
  const AskedPorts asked{49611, 49612};
  FolderSummary summary;
  summary.filesFound = {"DiagnosticApp.log", "netstat2.log"};
  summary.log = readRuns(input);
  summary.netstat.push_back({"zmq_sub_port", 49611, linesOfPort(input, 49611)});
  summary.netstat.push_back({"zmq_req_port", 49612, linesOfPort(input, 49612)});
  for (const auto& run : summary.log.runs) {
    require(run.probes.size() <= 2, "a run with more than two probes");
    for (const auto& listing : run.listings)
      require(!listing.size || listing.entriesRead <= *listing.size, "more entries than its size");
  }
  summary.findings = findingsOf(summary, asked);

  const std::string text = textReport(summary, asked);
  require(TavrinDesk::validUtf8(text) == text, "the text report is not valid UTF-8");
  require(!holdsRawControl(text), "a raw control character in the text report");
  const std::string json = jsonReport(summary, asked);
  require(TavrinDesk::validUtf8(json) == json, "the JSON report is not valid UTF-8");
  require(!holdsRawControl(json), "a raw control character in JSON");
  return 0;
}
