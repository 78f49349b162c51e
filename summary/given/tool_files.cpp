#include "given/tool_files.h"

#include <algorithm>
#include <array>
#include <string>

#include "diagnosticlog/log_texts.h"
#include "tavrin/g3integration/log_line_parse.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

// The five in the order of LogTexts::kFileNames: the log, then the network commands' files.
constexpr std::size_t kLog = 0;
constexpr std::size_t kRoutes = 1;
constexpr std::size_t kConnections = 2;
constexpr std::size_t kFirewallState = 3;
constexpr std::size_t kFirewallConfig = 4;
static_assert(Texts::kFileNames[kConnections] == Texts::kConnectionsFileName);

bool isNameDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameLetter(char c) { return isNameDigit(c) || (c >= 'a' && c <= 'z'); }

// What Explorer, browsers and archivers add to a copy's name, in lower case: " (2)", and the
// copy words of Windows in English, German, French and Spanish.
constexpr std::array<std::string_view, 4> kCopyWords = {" - copy", " - kopie", " - copie",
                                                        " - copia"};
constexpr std::array<std::string_view, 2> kCopyPrefixes = {"copy of ", "kopie von "};

// The name without what copying adds.
std::string withoutCopyMarks(std::string name) {
  for (const auto prefix : kCopyPrefixes) {
    if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
  }
  for (const auto word : kCopyWords) {
    for (auto at = name.find(word); at != std::string::npos; at = name.find(word))
      name.erase(at, word.size());
  }
  std::string result;
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 2, " (") == 0) {
      std::size_t end = i + 2;
      while (end < name.size() && isNameDigit(name[end])) ++end;
      if (end > i + 2 && end < name.size() && name[end] == ')') {
        i = end + 1;
        continue;
      }
    }
    result += name[i++];
  }
  return result;
}

// Whether rest is one suffix or more, each a dot and one to eight letters or digits.
bool onlySuffixes(std::string_view rest) {
  if (rest.empty()) return false;
  while (!rest.empty()) {
    if (rest.front() != '.') return false;
    std::size_t end = 1;
    while (end < rest.size() && isNameLetter(rest[end])) ++end;
    if (end == 1 || end > 9) return false;
    rest.remove_prefix(end);
  }
  return true;
}

bool nameEndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The first bytes as text: UTF-16 with its mark converted, a UTF-8 mark dropped.
std::string textOfStart(std::string_view start) {
  if (start.substr(0, 2) == "\xFF\xFE")
    return TavrinDesk::utf8OfUtf16Units(start.substr(2), TavrinDesk::ByteOrder::little);
  if (start.substr(0, 2) == "\xFE\xFF")
    return TavrinDesk::utf8OfUtf16Units(start.substr(2), TavrinDesk::ByteOrder::big);
  if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
  return std::string(start);
}

// A line of netstat -a: TCP or UDP, then the local address with its port.
bool isConnectionLine(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  if (line.substr(0, 3) != "TCP" && line.substr(0, 3) != "UDP") return false;
  line.remove_prefix(3);
  if (line.empty() || (line.front() != ' ' && line.front() != '\t')) return false;
  const auto address = line.find_first_not_of(" \t");
  if (address == std::string_view::npos) return false;
  const auto end = line.find_first_of(" \t", address);
  return line.substr(address, end - address).find(':') != std::string_view::npos;
}

// A rule of a route table: netstat -r draws one in '=' in every language.
bool isRouteRule(std::string_view line) {
  return line.size() >= 20 && line.find_first_not_of("=\r") == std::string_view::npos;
}

}  // namespace

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::optional<ToolFile> toolFileOfName(std::string_view name) {
  for (std::size_t i = 0; i < Texts::kFileNames.size(); ++i) {
    if (name == Texts::kFileNames[i]) return ToolFile{i, KnownBy::ExactName};
  }
  const std::string plain = withoutCopyMarks(lowered(name));
  for (std::size_t i = 0; i < Texts::kFileNames.size(); ++i) {
    const std::string file = lowered(Texts::kFileNames[i]);
    const std::string stem = file.substr(0, file.rfind('.'));
    if (plain == file ||
        (plain.rfind(stem, 0) == 0 && onlySuffixes(std::string_view(plain).substr(stem.size()))))
      return ToolFile{i, KnownBy::OtherName};
  }
  return std::nullopt;
}

bool worthSniffing(std::string_view name) {
  const std::string lower = lowered(name);
  return lower.rfind("._", 0) != 0 && (nameEndsWith(lower, ".txt") || nameEndsWith(lower, ".log"));
}

std::optional<std::size_t> toolFileOfStart(std::string_view start) {
  const std::string text = textOfStart(start);
  bool connections = false;
  bool routes = false;
  std::string broken;  // the start of a line a mail client broke
  for (std::size_t from = 0; from < text.size();) {
    auto end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    from = end + 1;
    // Of a broken line, every piece but the last ends in its blank.
    if (isSoftBreak(line) || (!broken.empty() && !line.empty() && line.back() == ' ')) {
      broken += line;
      continue;
    }
    if (!broken.empty()) {
      broken += line;
      line = broken;
    }
    if (TavrinDesk::Log::g3integration::parseLogLine(line)) return kLog;
    connections = connections || isConnectionLine(line);
    routes = routes || isRouteRule(line);
    broken.clear();
  }
  if (connections) return kConnections;
  if (routes) return kRoutes;
  const std::string lower = lowered(text);
  if (lower.find("firewall") == std::string::npos) return std::nullopt;
  // show config heads each profile's part "... configuration:" (German "Konfiguration").
  return lower.find("onfigur") != std::string::npos ? kFirewallConfig : kFirewallState;
}

bool isMacOsExtra(std::string_view path) {
  if (path.rfind("__MACOSX", 0) == 0 && (path.size() == 8 || path[8] == '/')) return true;
  const auto slash = path.find_last_of('/');
  return path.substr(slash == std::string_view::npos ? 0 : slash + 1).rfind("._", 0) == 0;
}

}  // namespace DiagnosticSummary
