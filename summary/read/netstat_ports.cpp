#include "read/netstat_ports.h"

#include <algorithm>
#include <sstream>

namespace DiagnosticSummary {
namespace {

std::vector<std::string> columns(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<PortLine> linesOfPort(std::string_view netstat, int port, std::size_t limit) {
  // Appended rather than ":" + to_string(port): mingw's GCC 12 at -O3 takes that sum for an
  // overlapping copy (-Wrestrict, a false warning) and the warning fails the build.
  std::string suffix(1, ':');
  suffix += std::to_string(port);
  std::vector<PortLine> result;
  while (!netstat.empty() && result.size() <= limit) {
    const auto end = netstat.find('\n');
    const std::string_view text = netstat.substr(0, end);
    netstat.remove_prefix(end == std::string_view::npos ? netstat.size() : end + 1);
    if (text.find(suffix) == std::string_view::npos) continue;  // most lines, cheaply
    std::string line(text);
    // "  TCP    0.0.0.0:5001    HOST:0    LISTENING    4242"; UDP lines have no state.
    const auto words = columns(line);
    if (words.size() < 3 || (words[0] != "TCP" && words[0] != "UDP")) continue;
    if (!endsWith(words[1], suffix) && !endsWith(words[2], suffix)) continue;
    const auto start = line.find_first_not_of(" \t");
    const auto last = line.find_last_not_of(" \t\r");
    PortLine found{line.substr(start, last - start + 1), std::nullopt,
                   words[0] == "TCP" && endsWith(words[1], suffix) && endsWith(words[2], ":0")};
    const std::string& lastWord = words.back();
    if (words.size() >= 4 && lastWord.size() <= 10 &&
        lastWord.find_first_not_of("0123456789") == std::string::npos)
      found.pid = std::stoull(lastWord);
    result.push_back(std::move(found));
  }
  return result;
}

std::vector<std::uint64_t> listeningPids(const std::vector<PortLine>& lines) {
  std::vector<std::uint64_t> pids;
  for (const auto& line : lines) {
    if (!line.listening || !line.pid || *line.pid == 0 || *line.pid == 4) continue;
    if (std::find(pids.begin(), pids.end(), *line.pid) == pids.end()) pids.push_back(*line.pid);
  }
  return pids;
}

}  // namespace DiagnosticSummary
