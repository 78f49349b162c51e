/*
 * Turns the summary of a folder's files into a report, either text for a person or JSON, by
 * appending to one string from top to bottom. The text path starts with a headline about the
 * newest run, then goes through the files, the runs, the netstat lines, the findings, the merged
 * message and the notes. The JSON path writes the same summary as one object, which jsonBody
 * leaves open for jsonReport to finish. Details, folder names and log lines pass through shown on
 * the text path, and strings pass through json on the other. The functions share no state: they
 * take the summary by const reference and return new strings.
 */
#include "summary_report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <utility>

#include "log_texts.h"
#include "tavrin/control_characters.h"

namespace DiagnosticSummary {
namespace {

// A reply's first line, at most this many bytes of it, for the one-line view of a probe.
constexpr std::size_t kDetailBytes = 60;
// A listing longer than this shows only the entries support looks for, unless --full.
constexpr std::size_t kLongListing = 50;

// Text from the files for a terminal or a mail: valid UTF-8 with every control character
// escaped, so that an ESC, BEL, backspace or CR from the log cannot act on the reader's screen.
std::string shown(std::string_view text) {
  // Made valid before the loop, because the loop looks for controls by byte index and a C1 control
  // takes two bytes in UTF-8.
  const std::string valid = validUtf8(text);
  std::string result;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if (const auto control = TavrinDesk::controlCharacterAt(valid, i)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, control->code < 0x80U ? "\\x%02x" : "\\u%04x",
                    static_cast<unsigned>(control->code));
      result += escaped;
      // The loop's own ++i steps over one byte, so only the rest of a longer control is added
      // here: one more for a two-byte C1 control.
      i += control->length - 1;
    } else {
      result += valid[i];
    }
  }
  return result;
}

// Cuts before it escapes, so an escape such as \x1b is never split. The limit therefore counts the
// detail's own bytes, and the returned text can be longer than kDetailBytes.
std::string shortDetail(const PortProbe& probe) {
  std::string detail = validUtf8(probe.detail);
  if (detail.size() <= kDetailBytes) return shown(detail);
  // Steps back while the first byte to be dropped is a UTF-8 continuation byte, so that no
  // character is halved. With a two-byte letter at bytes 59 and 60, the cut moves from 60 to 59
  // and the whole letter goes. detail[cut] exists at the start because the detail is longer than
  // the limit.
  std::size_t cut = kDetailBytes;
  while (cut > 0 && (static_cast<unsigned char>(detail[cut]) & 0xC0U) == 0x80U) --cut;
  return shown(detail.substr(0, cut)) + "...";
}

// "zmq_sub_port, port 5001: refused (connect error : 10061)": the run's view, with the option
// of the probe's place and the port it logged.
std::string probeLine(const Run& run, std::size_t index, const AskedPorts& asked) {
  // The functions here take the probe's index and not the probe, because its option is worked out
  // from its place in the run. The index must be below run.probes.size().
  const PortProbe& probe = run.probes[index];
  const char* option = optionOfProbe(run, index, asked);
  std::string line = option ? option : "port of an unknown option";
  line += probe.port ? ", port " + std::to_string(*probe.port) : ", port not logged";
  line += ": ";
  line += verdictName(probe.verdict);
  // These two verdicts are printed alone; the others are followed by what the probe got back.
  if (probe.verdict != Verdict::Greeting && probe.verdict != Verdict::Closed)
    line += " (" + shortDetail(probe) + ")";
  return line;
}

// The headline's view of a probe: the port support asked for, how it was given when that differs.
std::string askedProbeLine(const Run& run, std::size_t index, const AskedPorts& asked) {
  const PortProbe& probe = run.probes[index];
  const PortName name = nameOfProbe(run, index, asked);
  const char* given = optionOfProbe(run, index, asked);
  std::string line = name.option ? name.option : "port of an unknown option";
  line += name.port ? ", port " + std::to_string(*name.port) : ", port not logged";
  // The name can carry a port though the probe logged none; the line then says so, lest the reader
  // take the number as read from the log.
  if (name.port && !probe.port) line += " (not logged)";
  // Compared as strings, since both are char pointers and == would compare addresses.
  if (name.option && given && std::string(name.option) != given)
    line += std::string(" (given as ") + given + ")";
  line += ": ";
  line += verdictName(probe.verdict);
  if (probe.verdict != Verdict::Greeting && probe.verdict != Verdict::Closed)
    line += " (" + shortDetail(probe) + ")";
  return line;
}

std::string clientLine(const Run& run) {
  return run.clientFolder ? "client: found in " + shown(*run.clientFolder)
                          : std::string("client: not found");
}

// The distinct codes in the order they first occur: findings A, B, A give "A, B". The linear
// search keeps that order, which a sorted set would lose.
std::string codes(const std::vector<Finding>& findings) {
  if (findings.empty()) return "none";
  std::vector<std::string> seen;
  for (const auto& finding : findings) {
    if (std::find(seen.begin(), seen.end(), finding.code) == seen.end())
      seen.push_back(finding.code);
  }
  std::string text;
  for (const auto& code : seen) text += (text.empty() ? "" : ", ") + code;
  return text;
}

// The newest run at a glance: each asked port, then any other probe, the client, the findings.
std::string headline(const FolderSummary& summary, const AskedPorts& asked) {
  // Runs are kept oldest first, so the newest is at the back and its number equals the count.
  const auto& runs = summary.log.runs;
  if (runs.empty()) return "Newest run: none\n  findings: " + codes(summary.findings) + "\n";
  const Run& run = runs.back();
  std::string out = "Newest run: " + std::to_string(runs.size()) + " of " +
                    std::to_string(runs.size()) + ", started " + run.utcStart + " UTC (local " +
                    run.localStart + ")\n";
  // Marks the probes printed under an asked option, so that the last loop prints the remaining
  // ones and none twice.
  std::vector<bool> shownProbe(run.probes.size(), false);
  const std::pair<const char*, std::optional<int>> options[] = {
      {DiagnosticApp::LogTexts::kSubPortOption, asked.sub},
      {DiagnosticApp::LogTexts::kReqPortOption, asked.req}};
  for (const auto& [option, port] : options) {
    // An option support gave no port for gets no line of its own; a probe of it still appears
    // among the others below.
    if (!port) continue;
    bool found = false;
    // Stops at the first probe with this option. A later probe of the same option stays unmarked
    // and is printed by the loop after this one.
    for (std::size_t i = 0; i < run.probes.size() && !found; ++i) {
      const char* probed = nameOfProbe(run, i, asked).option;
      if (!probed || std::string(probed) != option) continue;
      out += "  " + askedProbeLine(run, i, asked) + "\n";
      shownProbe[i] = found = true;
    }
    if (!found)
      out += std::string("  ") + option + ", port " + std::to_string(*port) + ": not probed\n";
  }
  for (std::size_t i = 0; i < run.probes.size(); ++i) {
    if (!shownProbe[i]) out += "  " + askedProbeLine(run, i, asked) + "\n";
  }
  // Said only when no port was asked for; otherwise the "not probed" lines above already tell it.
  if (run.probes.empty() && !asked.sub && !asked.req) out += "  ports: none probed\n";
  return out + "  " + clientLine(run) + "\n  findings: " + codes(summary.findings) + "\n";
}

// Folder, error and entries must all agree, so a second listing of the same folder that failed or
// found other files is still printed.
bool sameListing(const Listing& a, const Listing& b) {
  return a.folder == b.folder && a.error == b.error && a.entries == b.entries;
}

// What support looks for in a long listing: the programs and libraries (the service program,
// the client's executables and DLLs).
bool looksFor(const std::string& entry) {
  std::string lower;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 0x7F can be where char is signed.
  for (const char c : entry)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto endsWith = [&](std::string_view suffix) {
    // The size is tested first: for an entry shorter than the suffix the unsigned subtraction
    // would wrap and compare would throw.
    return lower.size() >= suffix.size() &&
           lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return endsWith(".exe") || endsWith(".dll");
}

// Gives an empty string for a listing equal to an earlier one of the run, so runText can call it
// for each index and append whatever comes back.
std::string listingText(const Run& run, std::size_t index, const TextOptions& options) {
  const Listing& listing = run.listings[index];
  std::size_t twice = 0;
  for (std::size_t i = 0; i < run.listings.size(); ++i) {
    // Compares with every other listing of the run: an equal one before this index means it was
    // already printed, and equal ones after it are counted for the heading.
    if (i == index || !sameListing(run.listings[i], listing)) continue;
    if (i < index) return "";  // shown with the first
    ++twice;
  }
  // The count leaves out this listing itself: one later copy reads "twice", two read "3 times".
  const std::string times = twice == 1 ? "twice" : std::to_string(twice + 1) + " times";
  const std::string repeat = twice == 0 ? "" : ", listed " + times + " by the tool, shown once";
  std::string out = "  " + shown(listing.folder) + ": ";
  // An error with nothing read leaves only the reason to print. An error after some entries goes
  // on, and its reason joins the heading.
  if (listing.error && listing.entriesRead == 0)
    return out + "cannot be read: " + shown(*listing.error) + repeat + "\n";
  // A listing that stopped part-way: what was read, and why the rest was not.
  const std::string partWay =
      listing.error ? ", the rest could not be read: " + shown(*listing.error) : "";
  const auto& entries = listing.entries;
  // A listing of 50 entries is printed whole, one of 51 is filtered unless --full is given.
  if (options.full || entries.size() <= kLongListing) {
    out += std::to_string(entries.size()) + " entries" + partWay + repeat + "\n";
    for (const auto& entry : entries) out += "    " + shown(entry) + "\n";
    return out;
  }
  // Pointers into the run's own entries, which outlive this call, so no names are copied.
  std::vector<const std::string*> sought;
  for (const auto& entry : entries) {
    if (looksFor(entry)) sought.push_back(&entry);
  }
  // The limit applies again after the filter. For 400 entries with 70 programs and libraries, the
  // heading gives both numbers and says the first 50 are shown.
  const std::size_t count = std::min(sought.size(), kLongListing);
  out += std::to_string(entries.size()) + " entries" + partWay + repeat + "; its " +
         std::to_string(sought.size()) + " programs and libraries" +
         (count < sought.size() ? ", the first " + std::to_string(count) + " of them" : "") +
         " shown (all with --full)\n";
  for (std::size_t i = 0; i < count; ++i) out += "    " + shown(*sought[i]) + "\n";
  return out;
}

// The number is the run's place counted from 1, oldest first, as the headline counts it.
std::string runText(const Run& run, std::size_t number, const AskedPorts& asked,
                    const TextOptions& options) {
  std::string out = "\nRun " + std::to_string(number) + ", started " + run.utcStart +
                    " UTC (local " + run.localStart + ")\n";
  if (run.probes.empty()) out += "  ports: none probed\n";
  for (std::size_t p = 0; p < run.probes.size(); ++p) out += "  " + probeLine(run, p, asked) + "\n";
  out += "  " + clientLine(run) + "\n";
  for (std::size_t l = 0; l < run.listings.size(); ++l) out += listingText(run, l, options);
  for (const auto& stopped : run.stoppedCommands) {
    // A command is described by one limit: the output size if that was recorded, otherwise the
    // seconds.
    out += stopped.outputMiB ? "  command stopped as its output passed " +
                                   std::to_string(*stopped.outputMiB) + " MiB"
                             : "  command stopped after " + std::to_string(stopped.seconds) + " s";
    out += ", its output cut short: " + shown(stopped.command) + "\n";
  }
  for (const auto& failure : run.commandFailures)
    out += "  command failed: " + shown(failure) + "\n";
  return out;
}

// The log's, the folder's, then the findings' notes for support.
std::vector<std::string> allNotes(const FolderSummary& summary) {
  // Starts from the folder's notes and inserts the log's in front, which gives the order above.
  // Equal notes are kept.
  std::vector<std::string> notes = summary.notes;
  notes.insert(notes.begin(), summary.log.notes.begin(), summary.log.notes.end());
  for (const auto& finding : summary.findings)
    notes.insert(notes.end(), finding.notes.begin(), finding.notes.end());
  return notes;
}

// A JSON string: every control character but the line feed as \u00NN, the C1 ones included,
// which JSON itself would let through raw.
std::string json(const std::string& text) {
  const std::string valid = validUtf8(text);
  std::string result = "\"";
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    if (c == '"' || c == '\\') {
      result += '\\';
      result += c;
    } else if (c == '\n') {
      result += "\\n";
    } else if (const auto control = TavrinDesk::controlCharacterAt(valid, i)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(control->code));
      result += escaped;
      i += control->length - 1;
    } else {
      result += c;
    }
  }
  return result + "\"";
}

// Without this overload a null pointer, as for a probe with no known option, would be turned into
// a std::string, which is undefined; here it becomes JSON's null.
std::string json(const char* text) { return text ? json(std::string(text)) : "null"; }

// An absent value is null, a string is quoted and a number stands bare. The branch must be if
// constexpr, as std::to_string does not compile for a string.
template <class T>
std::string jsonOr(const std::optional<T>& value) {
  if (!value) return "null";
  if constexpr (std::is_same_v<T, std::string>) {
    return json(*value);
  } else {
    return std::to_string(*value);
  }
}

// The item function must return finished JSON, since its result is added as it is. A result longer
// than the opening bracket means an element came before, so a comma is due.
template <class List, class Item>
std::string jsonList(const List& list, Item item) {
  std::string result = "[";
  for (const auto& element : list) {
    if (result.size() > 1) result += ", ";
    result += item(element);
  }
  return result + "]";
}

// The report's keys, without the closing brace, so that a set's report can take one more.
std::string jsonBody(const FolderSummary& summary, const AskedPorts& asked) {
  std::string out = "{\"runs\": [";
  const auto& runs = summary.log.runs;
  // The runs stand oldest first here, while the text report prints them newest first.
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
                    (stopped.outputMiB ? ", \"output_mib\": " + std::to_string(*stopped.outputMiB)
                                       : ", \"seconds\": " + std::to_string(stopped.seconds)) +
                    "}";
           });
    out += ", \"command_failures\": " +
           jsonList(run.commandFailures, [](const std::string& failure) { return json(failure); });
    out += "}";
  }
  out += runs.empty() ? "],\n" : "\n],\n";
  out += "\"netstat2\": " + jsonList(summary.netstat, [](const PortInNetstat& port) {
           return "{\"option\": " + json(port.option) + ", \"port\": " + std::to_string(port.port) +
                  ", \"lines\": " +
                  jsonList(port.lines,
                           [](const PortLine& line) {
                             return "{\"line\": " + json(line.line) +
                                    ", \"pid\": " + jsonOr(line.pid) +
                                    ", \"listening\": " + (line.listening ? "true" : "false") + "}";
                           }) +
                  "}";
         });
  out += ",\n\"findings\": " + jsonList(summary.findings, [](const Finding& finding) {
           return "{\"code\": " + json(finding.code) + ", \"reply\": " + json(finding.reply) + "}";
         });
  // The findings' own notes are written here with the others and not inside each finding.
  out += ",\n\"notes\": " +
         jsonList(allNotes(summary), [](const std::string& note) { return json(note); });
  out += ",\n\"message\": " + json(mergedMessage(summary.findings));
  return out;
}

}  // namespace

std::string textReport(const FolderSummary& summary, const AskedPorts& asked,
                       const TextOptions& options) {
  std::string out = headline(summary, asked);
  out += "\nFiles: ";
  if (summary.filesFound.empty()) out += "none of the tool's five";
  for (std::size_t i = 0; i < summary.filesFound.size(); ++i)
    out += (i == 0 ? "" : ", ") + summary.filesFound[i];
  out += "\n";
  const auto& runs = summary.log.runs;
  // Without a limit all runs are shown, and a limit above their number changes nothing. A limit of
  // 0 shows none but still tells how many were left out.
  const std::size_t count = std::min(runs.size(), options.runs.value_or(runs.size()));
  out += "Runs: " + std::to_string(runs.size());
  if (!runs.empty()) out += ", newest first";
  if (count < runs.size())
    out += "; the " + std::to_string(runs.size() - count) + " earliest not shown (--runs " +
           std::to_string(count) + ")";
  out += "\n";
  for (std::size_t shownRuns = 0; shownRuns < count; ++shownRuns) {
    // Counts back from the newest: of 5 runs with a limit of 2, r is 4 and then 3, printed as Run
    // 5 and Run 4.
    const std::size_t r = runs.size() - 1 - shownRuns;
    out += runText(runs[r], r + 1, asked, options);
  }
  for (const auto& port : summary.netstat) {
    out += "\nnetstat2.log, port " + std::to_string(port.port) + " (" + port.option + "):\n";
    if (port.lines.empty()) out += "  no line\n";
    for (const auto& line : port.lines)
      out += "  " + shown(line.line) +
             (line.pid ? "  [PID " + std::to_string(*line.pid) + "]" : "") +
             (line.listening ? "  [listening]" : "") + "\n";
  }
  out += "\nFindings:";
  out += summary.findings.empty() ? " none\n" : "\n";
  for (const auto& finding : summary.findings)
    out += "  " + finding.code + "\n    Reply: " +
           (finding.reply.empty() ? "none, for support only (see the notes)" : finding.reply) +
           "\n";
  // Empty when there is nothing to send; the heading is then left out too.
  const std::string message = mergedMessage(summary.findings);
  if (!message.empty()) out += "\nMessage to send (the replies merged):\n" + message;
  const auto notes = allNotes(summary);
  if (!notes.empty()) out += "\nNotes:\n";
  for (const auto& note : notes) out += "  " + shown(note) + "\n";
  return out;
}

std::string jsonReport(const FolderSummary& summary, const AskedPorts& asked) {
  return jsonBody(summary, asked) + "}\n";
}

// A single set is printed exactly as a folder's report, without set headings. The sets are taken
// in the order given: the caller must put the one with the newest run first, as the heading says.
std::string textReport(const std::vector<FolderSummary>& sets, const AskedPorts& asked,
                       const TextOptions& options) {
  if (sets.size() == 1) return textReport(sets.front(), asked, options);
  std::string out = "Sets of the tool's files: " + std::to_string(sets.size()) +
                    ", the set with the newest run first\n";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    out += "\n=== Set " + std::to_string(i + 1) + " of " + std::to_string(sets.size()) +
           ": found in " + shown(sets[i].where) + "\n\n";
    out += textReport(sets[i], asked, options);
  }
  return out;
}

// The first set's keys stay at the top level, so a consumer finds them where a single folder's
// report has them; the others go into other_sets. There must be at least one set, as front() is
// undefined on an empty vector.
std::string jsonReport(const std::vector<FolderSummary>& sets, const AskedPorts& asked) {
  std::string out = jsonBody(sets.front(), asked) + ",\n\"other_sets\": [";
  for (std::size_t i = 1; i < sets.size(); ++i) {
    out += i == 1 ? "\n" : ",\n";
    // substr(1) drops the body's opening brace, because the object was already opened to put
    // "where" first; the brace added at the end closes it.
    out += "{\"where\": " + json(sets[i].where) + ",\n" + jsonBody(sets[i], asked).substr(1) + "}";
  }
  return out + (sets.size() > 1 ? "\n]}\n" : "]}\n");
}

}  // namespace DiagnosticSummary
