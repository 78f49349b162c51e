#include "summary_report.h"

#include <cstdio>

namespace DiagnosticSummary {
namespace {

// A reply's first line, at most this many bytes of it, for the one-line view of a probe.
constexpr std::size_t kDetailBytes = 60;

std::string shortDetail(const PortProbe& probe) {
  std::string detail = validUtf8(probe.detail);
  if (detail.size() <= kDetailBytes) return detail;
  std::size_t cut = kDetailBytes;
  while (cut > 0 && (static_cast<unsigned char>(detail[cut]) & 0xC0U) == 0x80U) --cut;
  return detail.substr(0, cut) + "...";
}

std::vector<std::string> allNotes(const FolderSummary& summary) {
  std::vector<std::string> notes = summary.notes;
  notes.insert(notes.begin(), summary.log.notes.begin(), summary.log.notes.end());
  return notes;
}

std::string json(const std::string& text) {
  std::string result = "\"";
  for (const char c : validUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      result += '\\';
      result += c;
    } else if (byte < 0x20U) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
      result += escaped;
    } else {
      result += c;
    }
  }
  return result + "\"";
}

std::string json(const char* text) { return text ? json(std::string(text)) : "null"; }

template <class T>
std::string jsonOr(const std::optional<T>& value) {
  if (!value) return "null";
  if constexpr (std::is_same_v<T, std::string>) {
    return json(*value);
  } else {
    return std::to_string(*value);
  }
}

template <class List, class Item>
std::string jsonList(const List& list, Item item) {
  std::string result = "[";
  for (const auto& element : list) {
    if (result.size() > 1) result += ", ";
    result += item(element);
  }
  return result + "]";
}

}  // namespace

std::string textReport(const FolderSummary& summary, const AskedPorts& asked) {
  std::string out;
  out += "Files: ";
  if (summary.filesFound.empty()) out += "none of the tool's five";
  for (std::size_t i = 0; i < summary.filesFound.size(); ++i)
    out += (i == 0 ? "" : ", ") + summary.filesFound[i];
  out += "\n";
  const auto& runs = summary.log.runs;
  out += "Runs: " + std::to_string(runs.size()) + (runs.empty() ? "\n" : ", oldest first\n");
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    out += "\nRun " + std::to_string(r + 1) + ", started " + run.utcStart + " UTC (local " +
           run.localStart + ")\n";
    if (run.probes.empty()) out += "  ports: none probed\n";
    for (std::size_t p = 0; p < run.probes.size(); ++p) {
      const PortProbe& probe = run.probes[p];
      const char* option = optionOfProbe(run, p, asked);
      out += "  ";
      out += option ? option : "port of an unknown option";
      out += probe.port ? ", port " + std::to_string(*probe.port) : ", port not logged";
      out += ": ";
      out += verdictName(probe.verdict);
      if (probe.verdict != Verdict::Greeting && probe.verdict != Verdict::Closed)
        out += " (" + shortDetail(probe) + ")";
      out += "\n";
    }
    out += run.clientFolder ? "  client: found in " + validUtf8(*run.clientFolder) + "\n"
                            : std::string("  client: not found\n");
    for (const auto& listing : run.listings) {
      out += "  " + validUtf8(listing.folder) + ": ";
      if (listing.error) {
        out += "cannot be read: " + validUtf8(*listing.error) + "\n";
        continue;
      }
      out += std::to_string(listing.entries.size()) + " entries\n";
      for (const auto& entry : listing.entries) out += "    " + validUtf8(entry) + "\n";
    }
    for (const auto& stopped : run.stoppedCommands)
      out += "  command stopped after " + std::to_string(stopped.seconds) +
             " s, its output cut short: " + validUtf8(stopped.command) + "\n";
  }
  for (const auto& port : summary.netstat) {
    out += "\nnetstat2.log, port " + std::to_string(port.port) + " (" + port.option + "):\n";
    if (port.lines.empty()) out += "  no line\n";
    for (const auto& line : port.lines)
      out += "  " + validUtf8(line.line) +
             (line.pid ? "  [PID " + std::to_string(*line.pid) + "]" : "") + "\n";
  }
  out += "\nFindings:";
  out += summary.findings.empty() ? " none\n" : "\n";
  for (const auto& finding : summary.findings)
    out += "  " + finding.code + "\n    Reply: " + finding.reply + "\n";
  const auto notes = allNotes(summary);
  if (!notes.empty()) out += "\nNotes:\n";
  for (const auto& note : notes) out += "  " + validUtf8(note) + "\n";
  return out;
}

std::string jsonReport(const FolderSummary& summary, const AskedPorts& asked) {
  std::string out = "{\"runs\": [";
  const auto& runs = summary.log.runs;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    out += r == 0 ? "\n  " : ",\n  ";
    out += "{\"started\": " + json(run.utcStart) + ", \"ports\": [";
    for (std::size_t p = 0; p < run.probes.size(); ++p) {
      const PortProbe& probe = run.probes[p];
      out += p == 0 ? "" : ", ";
      out += "{\"option\": " + json(optionOfProbe(run, p, asked)) +
             ", \"port\": " + jsonOr(probe.port) +
             ", \"verdict\": " + json(verdictName(probe.verdict)) +
             ", \"detail\": " + json(probe.detail) + "}";
    }
    out += "], \"client_folder\": " + jsonOr(run.clientFolder) + ", \"desktopsync\": ";
    out += jsonList(run.listings, [](const Listing& listing) {
      return "{\"folder\": " + json(listing.folder) + ", \"error\": " + jsonOr(listing.error) +
             ", \"entries\": " +
             jsonList(listing.entries, [](const std::string& entry) { return json(entry); }) + "}";
    });
    out += ", \"stopped_commands\": " +
           jsonList(run.stoppedCommands, [](const StoppedCommand& stopped) {
             return "{\"command\": " + json(stopped.command) +
                    ", \"seconds\": " + std::to_string(stopped.seconds) + "}";
           });
    out += "}";
  }
  out += runs.empty() ? "],\n" : "\n],\n";
  out += "\"netstat2\": " + jsonList(summary.netstat, [](const PortInNetstat& port) {
           return "{\"option\": " + json(port.option) + ", \"port\": " + std::to_string(port.port) +
                  ", \"lines\": " +
                  jsonList(port.lines,
                           [](const PortLine& line) {
                             return "{\"line\": " + json(line.line) +
                                    ", \"pid\": " + jsonOr(line.pid) + "}";
                           }) +
                  "}";
         });
  out += ",\n\"findings\": " + jsonList(summary.findings, [](const Finding& finding) {
           return "{\"code\": " + json(finding.code) + ", \"reply\": " + json(finding.reply) + "}";
         });
  out += ",\n\"notes\": " +
         jsonList(allNotes(summary), [](const std::string& note) { return json(note); });
  return out + "}\n";
}

}  // namespace DiagnosticSummary
