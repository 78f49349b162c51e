/*
 * Renders the summary of one or several sets of a diagnostic tool's files, either as indented
 * plain text or as JSON. The text path starts with a headline on the newest run, then prints the
 * runs from newest to oldest, the connection lines, the findings with their replies, the merged
 * message and the notes. The JSON path first builds a report whose runs are an empty placeholder;
 * writeReport then fills in the runs while writing, so the list of sets must stay in step with the
 * nested reports. Both paths choose the reply language through replyLanguage and take their notes
 * from allNotes. Control characters are escaped by shown in the text and by quoted in the JSON.
 */
#include "show/summary_report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "diagnosticlog/log_texts.h"
#include "tavrin/control_characters.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {

std::string shown(std::string_view text) {
  const std::string valid = TavrinDesk::validUtf8(text);
  std::string result;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if (const auto control = TavrinDesk::controlCharacterAt(valid, i)) {
      // The longer form takes six characters and the terminating null, so eight bytes are enough
      // for any code up to four hex digits.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, control->code < 0x80U ? "\\x%02x" : "\\u%04x",
                    static_cast<unsigned>(control->code));
      result += escaped;
      // A control character can take more than one byte in UTF-8, as U+0085 does (C2 85). The
      // loop's own ++i skips one of them, this line the rest; otherwise the trailing byte would be
      // copied alone.
      i += control->length - 1;
    } else {
      result += valid[i];
    }
  }
  return result;
}

namespace {

// A reply's first line, at most this many bytes of it, for the one-line view of a probe.
constexpr std::size_t kDetailBytes = 60;
// A listing longer than this shows only the entries support looks for, unless --full.
constexpr std::size_t kLongListing = 50;

// The limit counts bytes before escaping, so the result can be longer than kDetailBytes once shown
// has widened control characters and the dots are added.
std::string shortDetail(const PortProbe& probe) {
  std::string detail = TavrinDesk::validUtf8(probe.detail);
  if (detail.size() <= kDetailBytes) return shown(detail);
  // Steps back while the first byte to be dropped is a UTF-8 continuation byte (10xxxxxx), so that
  // no character is split. With a three-byte character at bytes 59 to 61, byte 60 is a
  // continuation byte, so the cut moves to 59 and the whole character goes.
  std::size_t cut = kDetailBytes;
  while (cut > 0 && (static_cast<unsigned char>(detail[cut]) & 0xC0U) == 0x80U) --cut;
  return shown(detail.substr(0, cut)) + "...";
}

// "zmq_sub_port, port 5001: refused (connect error : 10061)": the run's view, with the option
// of the probe's place and the port it logged.
std::string probeLine(const Run& run, std::size_t index, const AskedPorts& asked) {
  const PortProbe& probe = run.probes[index];
  const char* option = optionOfProbe(run, index, asked);
  std::string line = option ? option : "port of an unknown option";
  line += probe.port ? ", port " + std::to_string(*probe.port) : ", port not logged";
  line += ": ";
  line += verdictName(probe.verdict);
  // A greeting or a closed port says enough by its verdict's name; the other verdicts carry the
  // logged detail in brackets.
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
  // The port here comes from nameOfProbe, not from the probe itself, so the line says when the log
  // held no port of its own.
  if (name.port && !probe.port) line += " (not logged)";
  // Compares the characters, not the pointers: two const char* with the same text need not have
  // the same address.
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

// Lists the codes in the order they first appear, each once: findings A, B, A give "A, B". The
// linear search keeps that order, which a sorted set would lose.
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
std::string headline(const FolderSummary& summary, const AskedPorts& asked,
                     const TextOptions& textOptions) {
  // The runs are kept oldest first, so back() is the newest and its number equals the count: with
  // three runs the line says "3 of 3".
  const auto& runs = summary.log.runs;
  if (runs.empty()) return "Newest run: none\n  findings: " + codes(summary.findings) + "\n";
  const Run& run = runs.back();
  // The age is printed only if the start time can be parsed and the caller gave a time of reading;
  // otherwise the line goes on without it.
  const auto started = utcTimeOf(run.utcStart);
  const std::string age = started && textOptions.reading
                              ? ", " + ageText(*started, *textOptions.reading)
                              : std::string();
  std::string out = "Newest run: " + std::to_string(runs.size()) + " of " +
                    std::to_string(runs.size()) + ", started " + run.utcStart + " UTC" + age +
                    " (local " + run.localStart + ")\n";
  // Marks the probes already printed under an asked port, so that the last loop prints the
  // remaining ones and none appears twice.
  std::vector<bool> shownProbe(run.probes.size(), false);
  const std::pair<const char*, std::optional<int>> options[] = {
      {DiagnosticApp::LogTexts::kSubPortOption, asked.sub},
      {DiagnosticApp::LogTexts::kReqPortOption, asked.req}};
  for (const auto& [option, port] : options) {
    if (!port) continue;
    bool found = false;
    // Stops at the first probe of this option. A further probe of the same option stays unmarked
    // and is printed with the others below.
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
  // Printed only if no port was asked for either; an asked port without a probe already has its
  // "not probed" line.
  if (run.probes.empty() && !asked.sub && !asked.req) out += "  ports: none probed\n";
  return out + "  " + clientLine(run) + "\n  findings: " + codes(summary.findings) + "\n";
}

// The error is part of the comparison, so a listing that failed is not merged with one of the same
// folder that succeeded.
bool sameListing(const Listing& a, const Listing& b) {
  return a.folder == b.folder && a.error == b.error && a.entries == b.entries;
}

// What support looks for in a long listing: the programs and libraries (the service program,
// the client's executables and DLLs).
bool looksFor(const std::string& entry) {
  // Lower-cased so that "Client.EXE" matches too. The cast to unsigned char is needed because
  // std::tolower is undefined for negative values, which bytes above 0x7F are where char is
  // signed.
  std::string lower;
  for (const char c : entry)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto endsWith = [&](std::string_view suffix) {
    // The size check comes first: for an entry shorter than the suffix the subtraction would wrap
    // around and compare would throw.
    return lower.size() >= suffix.size() &&
           lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return endsWith(".exe") || endsWith(".dll");
}

// Gives the text of one listing, or an empty string if an equal one stands earlier in the run, so
// runText can append the result for each index without checking.
std::string listingText(const Run& run, std::size_t index, const TextOptions& options) {
  const Listing& listing = run.listings[index];
  // Counts the equal listings after this one, not this one itself. One later copy gives "twice";
  // two give twice = 2 and so "3 times".
  std::size_t twice = 0;
  for (std::size_t i = 0; i < run.listings.size(); ++i) {
    if (i == index || !sameListing(run.listings[i], listing)) continue;
    if (i < index) return "";  // shown with the first
    ++twice;
  }
  const std::string times = twice == 1 ? "twice" : std::to_string(twice + 1) + " times";
  const std::string repeat = twice == 0 ? "" : ", listed " + times + " by the tool, shown once";
  std::string out = "  " + shown(listing.folder) + ": ";
  // Only a listing that failed before its first entry is reported as unreadable. If some entries
  // were read, they are shown below and the error is added to the count line.
  if (listing.error && listing.entriesRead == 0)
    return out + "cannot be read: " + shown(*listing.error) + repeat + "\n";
  // A listing that stopped part-way: what was read, and why the rest was not.
  const std::string partWay =
      listing.error ? ", the rest could not be read: " + shown(*listing.error) : "";
  const auto& entries = listing.entries;
  if (options.full || entries.size() <= kLongListing) {
    out += std::to_string(entries.size()) + " entries" + partWay + repeat + "\n";
    for (const auto& entry : entries) out += "    " + shown(entry) + "\n";
    return out;
  }
  // Points into the run's own entries instead of copying them; the run is const and outlives this
  // call.
  std::vector<const std::string*> sought;
  for (const auto& entry : entries) {
    if (looksFor(entry)) sought.push_back(&entry);
  }
  // The long view has the same limit as the short one. With 400 entries of which 70 match, the
  // line gives both numbers and says that the first 50 are shown.
  const std::size_t count = std::min(sought.size(), kLongListing);
  out += std::to_string(entries.size()) + " entries" + partWay + repeat + "; its " +
         std::to_string(sought.size()) + " programs and libraries" +
         (count < sought.size() ? ", the first " + std::to_string(count) + " of them" : "") +
         " shown (all with --full)\n";
  for (std::size_t i = 0; i < count; ++i) out += "    " + shown(*sought[i]) + "\n";
  return out;
}

// The number is the run's place in the log counted from 1, not its place in the report, so a run
// keeps its number however many are shown.
std::string runText(const Run& run, std::size_t number, const AskedPorts& asked,
                    const TextOptions& options) {
  std::string out = "\nRun " + std::to_string(number) + ", started " + run.utcStart +
                    " UTC (local " + run.localStart + ")\n";
  if (run.probes.empty()) out += "  ports: none probed\n";
  for (std::size_t p = 0; p < run.probes.size(); ++p) out += "  " + probeLine(run, p, asked) + "\n";
  out += "  " + clientLine(run) + "\n";
  for (std::size_t l = 0; l < run.listings.size(); ++l) out += listingText(run, l, options);
  for (const auto& stopped : run.stoppedCommands) {
    // A stopped command has a size limit or a time limit as its reason; a set outputMiB decides
    // for the first, and the seconds are then left out.
    out += stopped.outputMiB ? "  command stopped as its output passed " +
                                   std::to_string(*stopped.outputMiB) + " MiB"
                             : "  command stopped after " + std::to_string(stopped.seconds) + " s";
    out += ", its output cut short: " + shown(stopped.command) + "\n";
  }
  for (const auto& failure : run.commandFailures)
    out += "  command failed: " + shown(failure) + "\n";
  return out;
}

// The log's, the folder's, the findings' notes for support, then the language the files show.
std::vector<std::string> allNotes(const FolderSummary& summary, const ReplyOptions& options) {
  // The folder's notes are copied first and the log's put in front of them, which gives the order
  // log, folder, findings, language.
  std::vector<std::string> notes = summary.notes;
  notes.insert(notes.begin(), summary.log.notes.begin(), summary.log.notes.end());
  for (const auto& finding : summary.findings)
    notes.insert(notes.end(), finding.notes.begin(), finding.notes.end());
  // The files' language, when it is not the default: whether the reply is in it, else how.
  const auto& shows = summary.language;
  // Languages are compared by address here and below. This works as long as defaultLanguage,
  // languageOf and the summary refer to the same objects; a copied LanguageWords would never
  // compare equal.
  if (!shows || shows->language == &defaultLanguage()) return notes;
  std::vector<Field> fields = {{"language", {std::string(shows->language->name)}},
                               {"evidence", {shows->evidence}}};
  // With "auto" the reply always uses the files' language, so this is true. It is false when
  // another language was chosen, and the note then also carries the code to ask for.
  const bool used = &replyLanguage(summary, options) == shows->language;
  if (!used) fields.push_back({"code", {std::string(shows->language->code)}});
  notes.push_back(noteText(used ? Note::LanguageUsed : Note::LanguageOffered, fields));
  return notes;
}

using Json = nlohmann::ordered_json;

// A JSON string as nlohmann-json escapes it, but every control character but the line feed as
// \u00NN: its short forms (\b, \f, \r, \t) become that too, and the DEL and C1 ones, which it
// lets through raw, are escaped, so that no ESC or CSI reaches a ticket tool's screen.
std::string quoted(const std::string& text) {
  constexpr std::pair<char, char32_t> kShortForms[] = {
      {'b', 0x08}, {'f', 0x0C}, {'r', 0x0D}, {'t', 0x09}};
  // dump() throws on invalid UTF-8 by default, hence validUtf8 first. The dumped text includes the
  // surrounding quotes, which the loop copies like other characters.
  const std::string dumped = Json(TavrinDesk::validUtf8(text)).dump();
  std::string result;
  const auto escape = [&](char32_t code) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
    result += escaped;
  };
  for (std::size_t i = 0; i < dumped.size(); ++i) {
    if (dumped[i] == '\\') {
      // Reads the backslash and the character after it as a pair. The path C:\bin is dumped as
      // C:\\bin: the two backslashes are taken together, and the b after them is not mistaken for
      // the short form \b. A dumped string never ends in a lone backslash, so the extra step stays
      // inside.
      const char next = dumped[++i];
      const auto* form = std::find_if(std::begin(kShortForms), std::end(kShortForms),
                                      [&](const auto& entry) { return entry.first == next; });
      if (form != std::end(kShortForms)) {
        escape(form->second);
      } else {
        result += '\\';
        result += next;
      }
    } else if (const auto control = TavrinDesk::controlCharacterAt(dumped, i)) {
      escape(control->code);
      i += control->length - 1;
    } else {
      result += dumped[i];
    }
  }
  return result;
}

// A value on one line: ", " between elements, ": " after a key.
void writeLine(std::string& out, const Json& value) {
  if (!value.is_structured()) {
    out += value.is_string() ? quoted(value.get_ref<const std::string&>()) : value.dump();
    return;
  }
  out += value.is_object() ? '{' : '[';
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it != value.begin()) out += ", ";
    // Only objects have keys; calling key() on an iterator into an array throws.
    if (value.is_object()) out += quoted(it.key()) + ": ";
    writeLine(out, it.value());
  }
  out += value.is_object() ? '}' : ']';
}

// Declared ahead because writeReport builds the runs itself, while the definition needs orNull,
// which follows below.
Json runJson(const Run& run, const AskedPorts& asked);

// A report as ticket tools have read it: each key on a line of its own, each run on one line
// indented by two and each other set a report again; the rest of a key's value on its line. The
// runs are those of sets[index], each made as it is written, so that the report's memory does not
// grow with them; the other sets are sets[index + 1] on.
void writeReport(std::string& out, const Json& report,
                 const std::vector<const FolderSummary*>& sets, std::size_t index,
                 const AskedPorts& asked) {
  out += '{';
  for (auto it = report.begin(); it != report.end(); ++it) {
    out += (it == report.begin() ? "" : ",\n") + quoted(it.key()) + ": ";
    // The value stored under this key is ignored; the key only marks the place where the runs go.
    // Without it in the report, no runs would be written.
    if (it.key() == "runs") {
      const auto& runs = sets.at(index)->log.runs;
      out += '[';
      for (std::size_t r = 0; r < runs.size(); ++r) {
        out += r == 0 ? "\n  " : ",\n  ";
        writeLine(out, runJson(runs[r], asked));
      }
      out += runs.empty() ? "]" : "\n]";
      continue;
    }
    if (it.key() != "other_sets") {
      writeLine(out, it.value());
      continue;
    }
    out += '[';
    // Pairs the nested reports with the sets by position. For the outer report index is 0, so its
    // first element gets sets[1] and the second sets[2]. An element added without its set would
    // shift the runs of those after it.
    std::size_t other = index;
    for (auto element = it->begin(); element != it->end(); ++element) {
      out += element == it->begin() ? "\n" : ",\n";
      writeReport(out, *element, sets, ++other, asked);
    }
    out += it->empty() ? "]" : "\n]";
  }
  out += '}';
}

// Both branches are wrapped in Json because the conditional operator needs a common type; an
// absent value becomes null, so the key is still there for readers.
template <class T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Gives the data in full, unlike the text: the detail is not shortened, repeated listings are all
// kept and long ones are not filtered. In nlohmann-json a brace list made up of pairs that start
// with a string becomes an object, which is how the entries below get their keys.
Json runJson(const Run& run, const AskedPorts& asked) {
  Json ports = Json::array();
  for (std::size_t p = 0; p < run.probes.size(); ++p) {
    const PortProbe& probe = run.probes[p];
    const char* option = optionOfProbe(run, p, asked);
    ports.push_back({{"option", option ? Json(option) : Json(nullptr)},
                     {"port", orNull(probe.port)},
                     {"verdict", verdictName(probe.verdict)},
                     {"detail", probe.detail}});
  }
  Json listings = Json::array();
  for (const auto& listing : run.listings)
    listings.push_back({{"folder", listing.folder},
                        {"error", orNull(listing.error)},
                        {"entries", listing.entries}});
  Json stopped = Json::array();
  for (const auto& command : run.stoppedCommands) {
    Json entry = {{"command", command.command}};
    // Each entry has exactly one of the two keys, so a reader can tell the reason for the stop by
    // which one is present.
    if (command.outputMiB) {
      entry["output_mib"] = *command.outputMiB;
    } else {
      entry["seconds"] = command.seconds;
    }
    stopped.push_back(std::move(entry));
  }
  return {{"started", run.utcStart},
          {"ports", std::move(ports)},
          {"client_folder", orNull(run.clientFolder)},
          {"desktopsync", std::move(listings)},
          {"stopped_commands", std::move(stopped)},
          {"command_failures", run.commandFailures}};
}

// The report but its runs, which writeReport makes as it writes them.
Json reportJson(const FolderSummary& summary, const ReplyOptions& options) {
  const LanguageWords& language = replyLanguage(summary, options);
  Json netstat = Json::array();
  for (const auto& port : summary.netstat) {
    Json lines = Json::array();
    for (const auto& line : port.lines)
      lines.push_back(
          {{"line", line.line}, {"pid", orNull(line.pid)}, {"listening", line.listening}});
    netstat.push_back({{"option", port.option}, {"port", port.port}, {"lines", std::move(lines)}});
  }
  Json findings = Json::array();
  for (const auto& finding : summary.findings)
    findings.push_back({{"code", finding.code}, {"reply", replyOf(finding, language)}});
  // ordered_json keeps the keys in the order given here, so this is also the order in the output.
  // A finding without a reply has an empty string here, where the text report prints a remark.
  return {
      {"runs", Json::array()},           {"netstat2", std::move(netstat)},
      {"findings", std::move(findings)}, {"notes", allNotes(summary, options)},
      {"language", language.code},       {"message", mergedMessage(summary.findings, language)}};
}

std::string written(const Json& report, const std::vector<const FolderSummary*>& sets,
                    const AskedPorts& asked) {
  std::string out;
  writeReport(out, report, sets, 0, asked);
  return out + "\n";
}

}  // namespace

// With "auto" the language the files show is taken, if there is one. Any other value is looked up
// as given, and an unknown one falls back to the default instead of failing. The result is a
// reference to the language object itself, which allNotes relies on when it compares addresses.
const LanguageWords& replyLanguage(const FolderSummary& summary, const ReplyOptions& options) {
  if (options.language == "auto")
    return summary.language ? *summary.language->language : defaultLanguage();
  const LanguageWords* chosen = languageOf(options.language);
  return chosen ? *chosen : defaultLanguage();
}

// Collects the texts that contain a space, over all sets; a text without one is dropped, as there
// is no space to break it at. Paths, commands and details are added in the escaped or shortened
// form the text report prints, so a change to that form must be made in both places. Repeated
// texts are kept.
std::vector<std::string> unbreakableTexts(const std::vector<FolderSummary>& sets) {
  std::vector<std::string> texts;
  const auto add = [&](std::string text) {
    if (text.find(' ') != std::string::npos) texts.push_back(std::move(text));
  };
  for (const auto& summary : sets) {
    add(shown(summary.where));
    for (const auto& finding : summary.findings) {
      for (const auto& step : finding.steps) {
        for (const auto& field : step.phrase.fields) {
          for (const auto& value : field.values) add(value);
        }
      }
      for (const auto& seen : finding.seen) {
        for (const auto& field : seen.fields) {
          for (const auto& value : field.values) add(value);
        }
      }
    }
    for (const auto& run : summary.log.runs) {
      if (run.clientFolder) add(shown(*run.clientFolder));
      for (const auto& probe : run.probes) add(shortDetail(probe));
      for (const auto& listing : run.listings) add(shown(listing.folder));
      for (const auto& stopped : run.stoppedCommands) add(shown(stopped.command));
      for (const auto& failure : run.commandFailures) add(shown(failure));
    }
    for (const auto& port : summary.netstat) {
      for (const auto& line : port.lines) add(shown(line.line));
    }
  }
  return texts;
}

std::string textReport(const FolderSummary& summary, const AskedPorts& asked,
                       const TextOptions& options) {
  const LanguageWords& language = replyLanguage(summary, options.reply);
  std::string out = headline(summary, asked, options);
  out += "\nFiles: ";
  if (summary.filesFound.empty()) out += "none of the tool's five";
  for (std::size_t i = 0; i < summary.filesFound.size(); ++i)
    out += (i == 0 ? "" : ", ") + summary.filesFound[i];
  out += "\n";
  const auto& runs = summary.log.runs;
  // No limit means all runs, and a limit above their number is cut down to it. With 12 runs and a
  // limit of 3, runs 12, 11 and 10 are printed and the line says that the 9 earliest are not
  // shown.
  const std::size_t count = std::min(runs.size(), options.runs.value_or(runs.size()));
  out += "Runs: " + std::to_string(runs.size());
  if (!runs.empty()) out += ", newest first";
  if (count < runs.size())
    out += "; the " + std::to_string(runs.size() - count) + " earliest not shown (--runs " +
           std::to_string(count) + ")";
  out += "\n";
  for (std::size_t shownRuns = 0; shownRuns < count; ++shownRuns) {
    // Counts down from the last element; count is never above runs.size(), so the subtraction
    // cannot wrap around.
    const std::size_t r = runs.size() - 1 - shownRuns;
    out += runText(runs[r], r + 1, asked, options);
  }
  for (const auto& port : summary.netstat) {
    out += "\n" + std::string(DiagnosticApp::LogTexts::kConnectionsFileName) + ", port " +
           std::to_string(port.port) + " (" + port.option + "):\n";
    if (port.lines.empty()) out += "  no line\n";
    for (const auto& line : port.lines)
      out += "  " + shown(line.line) +
             (line.pid ? "  [PID " + std::to_string(*line.pid) + "]" : "") +
             (line.listening ? "  [listening]" : "") + "\n";
  }
  out += "\nFindings:";
  out += summary.findings.empty() ? " none\n" : "\n";
  for (const auto& finding : summary.findings) {
    const std::string reply = replyOf(finding, language);
    out += "  " + finding.code +
           "\n    Reply: " + (reply.empty() ? "none, for support only (see the notes)" : reply) +
           "\n";
  }
  const std::string message = mergedMessage(summary.findings, language);
  // Left out together with its heading when no finding gives anything to send.
  if (!message.empty()) out += "\nMessage to send (the replies merged):\n" + message;
  const auto notes = allNotes(summary, options.reply);
  if (!notes.empty()) out += "\nNotes:\n";
  for (const auto& note : notes) out += "  " + shown(note) + "\n";
  return out;
}

std::string jsonReport(const FolderSummary& summary, const AskedPorts& asked,
                       const ReplyOptions& options) {
  // The report has no "other_sets" key in this form, so the list needs just the one set.
  return written(reportJson(summary, options), {&summary}, asked);
}

std::string textReport(const std::vector<FolderSummary>& sets, const AskedPorts& asked,
                       const TextOptions& options) {
  // A single set gets the plain report, without the count and the set heading.
  if (sets.size() == 1) return textReport(sets.front(), asked, options);
  // The order is the caller's: nothing is sorted here, so the sets must already come with the
  // newest run first for this line to hold.
  std::string out = "Sets of the tool's files: " + std::to_string(sets.size()) +
                    ", the set with the newest run first\n";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    out += "\n=== Set " + std::to_string(i + 1) + " of " + std::to_string(sets.size()) + ": " +
           shown(sets[i].path) + "\n\n";
    out += textReport(sets[i], asked, options);
  }
  return out;
}

std::string jsonReport(const std::vector<FolderSummary>& sets, const AskedPorts& asked,
                       const ReplyOptions& options) {
  // Needs at least one set, since front() of an empty vector is undefined. The first set forms the
  // outer report and the others are nested in it.
  Json report = reportJson(sets.front(), options);
  Json others = Json::array();
  std::vector<const FolderSummary*> all{&sets.front()};
  for (std::size_t i = 1; i < sets.size(); ++i) {
    // Where and path are put in before update() appends the rest, so they lead each nested report.
    // The two push_back calls below must stay together, because writeReport finds a nested
    // report's runs by its position.
    Json other = {{"where", sets[i].where}, {"path", sets[i].path}};
    other.update(reportJson(sets[i], options));
    others.push_back(std::move(other));
    all.push_back(&sets[i]);
  }
  // The outer path is given only when there are several sets to tell apart, while "other_sets" is
  // present even for one set, as an empty array.
  if (sets.size() > 1) report["path"] = sets.front().path;
  report["other_sets"] = std::move(others);
  return written(report, all, asked);
}

}  // namespace DiagnosticSummary
