// The batch over an inbox of tickets made here from the recorded folders (testing/folders/),
// some of them zipped and a few that cannot be read.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "decide/folder_summary.h"
#include "show/batch_ports.h"
#include "show/batch_read.h"
#include "show/batch_report.h"
#include "show/batch_ticket.h"
#include "show/summary_app.h"
#include "tavrin/testing/environment.h"
#include "tavrin/testing/temp_folder.h"
#include "testing/test_archives.h"

namespace DiagnosticSummary {
namespace {

// Tickets are read as the reader reads them, each thread's in a reading process of the reader's
// own program that it keeps (one process per thread: libarchive's and the C library's
// conversions are never shared between threads).
const std::filesystem::path kReader = DIAGNOSTICSUMMARY_READER;

using Json = nlohmann::ordered_json;
using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

// CASE/ holds what the tool wrote, CASE.args the reader's arguments, CASE.json what the reader
// says of it.
const std::string kFolders = DIAGNOSTICSUMMARY_FOLDERS;
const std::string kZips = DIAGNOSTICSUMMARY_ZIPS;

struct Result {
  int code;
  std::string out;
  std::string err;
};

Result run(std::vector<std::string> args) {
  args.insert(args.begin(), "DiagnosticSummary");
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const auto& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int code = runSummary(static_cast<int>(argv.size()), argv.data(), out, err, kReader);
  return {code, out.str(), err.str()};
}

// The recorded folders, by name.
std::vector<std::string> recordedFolders() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kFolders)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The ports of a recorded folder's .args, as a ports file's row: "39745,38917", ",44169", ",".
std::string portsCells(const std::string& name) {
  std::istringstream in(readFile(kFolders + "/" + name + ".args"));
  std::string sub;
  std::string req;
  for (std::string option, value; in >> option >> value;)
    (option == "--sub-port" ? sub : req) = value;
  return sub + "," + req;
}

// A zip of a recorded folder's files below logs/, as Explorer's Send to makes it, packed before
// every recorded run, so that the packing time tells nothing here.
std::string zipOf(const std::string& name) {
  std::vector<Testing::ArchiveEntry> entries;
  for (const auto& file : std::filesystem::directory_iterator(kFolders + "/" + name))
    entries.push_back({"logs/" + file.path().filename().string(), readFile(file.path()),
                       1797465600});  // 2026-12-17 00:00 UTC
  return Testing::archiveOf("zip", "none", "", entries);
}

// What a ticket should give: the recorded folder it was made of, else why it cannot be read.
struct Expected {
  std::string recorded;
  std::string unreadable;
};

// The inbox: every recorded folder as a folder ticket, three of them zipped here and the
// recorded zips of one, three tickets that are no folder nor archive, and what file managers
// leave; its ports file from the recorded arguments.
struct Inbox {
  // With TZ set, the C library sets its time zone up once (before the threads, see readBatch)
  // and then only compares it. Unset, it makes it anew on each call of libarchive's (under its
  // own lock, which a thread sanitizer cannot see), and the sanitizer would report that.
  TavrinDesk::testing::ScopedTimeZone zone{"UTC0"};
  TempFolder temp;
  std::filesystem::path folder = temp.path() / "inbox";
  std::filesystem::path ports = temp.path() / "ports.csv";
  std::map<std::string, Expected> tickets;

  Inbox() {
    std::filesystem::create_directory(folder);
    std::string csv = "ticket,sub_port,req_port\r\n";
    const auto add = [&](const std::string& ticket, const std::string& recorded) {
      tickets[ticket] = {recorded, ""};
      csv += ticket + "," + portsCells(recorded) + "\r\n";
    };
    for (const auto& name : recordedFolders()) {
      std::filesystem::copy(kFolders + "/" + name, folder / name);
      add(name, name);
    }
    for (const char* name : {"refused", "swapped", "no-client"}) {
      writeFile(folder / ("zipped-" + std::string(name) + ".zip"), zipOf(name));
      add("zipped-" + std::string(name) + ".zip", name);
    }
    for (const char* zip : {"greeting-below.zip", "greeting-bzip2.zip", "greeting-lzma.zip"}) {
      std::filesystem::copy(kZips + "/" + std::string(zip), folder / zip);
      add(zip, "greeting");
    }
    const std::string notArchive =
        "not a folder, nor an archive the reader can read (Unrecognized archive format)";
    writeFile(folder / "notes.txt", "the customer's words\n");
    tickets["notes.txt"] = {"", notArchive};
    writeFile(folder / "empty.zip", "");
    tickets["empty.zip"] = {"", notArchive};
    writeFile(folder / "cut.zip", readFile(kZips + "/greeting-below.zip").substr(0, 40));
    tickets["cut.zip"] = {
        "", "not a folder, nor an archive the reader can read (Truncated ZIP file header)"};
    // Left by file managers: no tickets.
    writeFile(folder / "desktop.ini", "[.ShellClassInfo]\r\n");
    writeFile(folder / "Thumbs.db", std::string(64, '\0'));
    writeFile(ports, csv);
  }
};

Json parsed(const std::string& text) { return Json::parse(text); }

// The codes of a report's findings, and the verdicts of its newest run's probes.
std::vector<std::string> codesOf(const Json& report) {
  std::vector<std::string> codes;
  for (const auto& finding : report["findings"]) codes.push_back(finding["code"]);
  return codes;
}
std::vector<std::string> verdictsOf(const Json& report) {
  std::vector<std::string> verdicts;
  if (report["runs"].empty()) return verdicts;
  for (const auto& port : report["runs"].back()["ports"]) verdicts.push_back(port["verdict"]);
  return verdicts;
}

TEST(Batch, EveryTicketIsWhatTheReaderSaysOfItAndTheTotalsAddUp) {
  const Inbox inbox;
  const Result result =
      run({"--batch", inbox.folder.string(), "--json", "--ports", inbox.ports.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err, "");  // no progress line: standard error is no console here
  std::vector<Json> lines;
  std::istringstream in(result.out);
  for (std::string line; std::getline(in, line);) lines.push_back(parsed(line));
  ASSERT_EQ(lines.size(), inbox.tickets.size() + 1);

  std::map<std::string, std::size_t> findings;  // tickets with each code, from the recorded JSON
  std::size_t without = 0;
  auto expected = inbox.tickets.begin();  // the map's order is the names' byte order
  for (std::size_t i = 0; i < inbox.tickets.size(); ++i, ++expected) {
    Json line = lines[i];
    ASSERT_EQ(line["ticket"], expected->first);
    line.erase("ticket");
    if (!expected->second.unreadable.empty()) {
      EXPECT_EQ(line, Json({{"unreadable", expected->second.unreadable}})) << expected->first;
      continue;
    }
    const Json recorded = parsed(readFile(kFolders + "/" + expected->second.recorded + ".json"));
    if (expected->first == expected->second.recorded) {
      EXPECT_EQ(line, recorded) << expected->first;  // a folder: the single reader's report whole
    } else {
      // An archive adds the note of where its files were read.
      EXPECT_EQ(codesOf(line), codesOf(recorded)) << expected->first;
      EXPECT_EQ(verdictsOf(line), verdictsOf(recorded)) << expected->first;
      EXPECT_EQ(line["message"], recorded["message"]) << expected->first;
    }
    const auto codes = codesOf(recorded);
    for (const auto& code : std::set<std::string>(codes.begin(), codes.end())) ++findings[code];
    if (codes.empty()) ++without;
  }
  const Json totals = lines.back()["totals"];
  EXPECT_EQ(totals["tickets"], inbox.tickets.size());
  EXPECT_EQ(totals["read"], inbox.tickets.size() - 3);
  EXPECT_EQ(totals["without_findings"], without);
  EXPECT_EQ(totals["findings"], Json(findings));
  EXPECT_EQ(
      totals["unreadable"],
      Json(
          {{"not a folder, nor an archive the reader can read (Truncated ZIP file header)", 1},
           {"not a folder, nor an archive the reader can read (Unrecognized archive format)", 2}}));
}

// The ports support gives, for the tickets named; a table that is not one is refused with its
// line.
TEST(Batch, APortsFileGivesEachTicketsPorts) {
  using Table = std::map<std::string, AskedPorts, std::less<>>;
  struct Case {
    std::string csv;
    Table ports;
    std::string error;
  };
  const Case cases[] = {
      {"ticket,sub_port,req_port\r\nT-1,5001,5002\r\nT-2,,5002\r\nT-3,,\r\n",
       {{"T-1", {5001, 5002}}, {"T-2", {std::nullopt, 5002}}, {"T-3", {}}},
       ""},
      // As a spreadsheet saves it: a byte-order mark, ";" in some languages, a name quoted.
      {"\xEF\xBB\xBFticket;sub_port;req_port\nT-1;5001;5002\n\n\"Müller; Zoë\";0;65535\n",
       {{"T-1", {5001, 5002}}, {"Müller; Zoë", {0, 65535}}},
       ""},
      {"\"a \"\"quoted\"\",\nname\", 5001 ,5002", {{"a \"quoted\",\nname", {5001, 5002}}}, ""},
      {"", {}, ""},
      {"T-1,5001,65536\n", {}, "line 1: req_port '65536' is no port (0 to 65535)"},
      {"ticket,sub_port,req_port\nT-1,-1,5002\n",
       {},
       "line 2: sub_port '-1' is no port (0 to 65535)"},
      {"T-1,50x1,5002\n", {}, "line 1: sub_port '50x1' is no port (0 to 65535)"},
      {"T-1,5001\n", {}, "line 1: 2 fields, not 3 (ticket,sub_port,req_port)"},
      {"T-1,1,2\nT-2,1,2,3\n", {}, "line 2: 4 fields, not 3 (ticket,sub_port,req_port)"},
      {"T-1,1,2\r\nT-1,3,4\r\n", {}, "line 2: the ticket T-1 is named twice"},
      {",1,2\n", {}, "line 1: no ticket named"},
      {"T-1,1,2\n\"T-2,1,2\n", {}, "line 2: a quote is not closed"},
  };
  for (const auto& c : cases) {
    if (c.error.empty()) {
      const Table table = portsTable(c.csv);
      ASSERT_EQ(table.size(), c.ports.size()) << c.csv;
      for (const auto& [ticket, ports] : c.ports) {
        const auto found = table.find(ticket);
        ASSERT_NE(found, table.end()) << ticket;
        EXPECT_EQ(found->second.sub, ports.sub) << ticket;
        EXPECT_EQ(found->second.req, ports.req) << ticket;
      }
    } else {
      try {
        portsTable(c.csv);
        ADD_FAILURE() << "taken: " << c.csv;
      } catch (const PortsTableInvalid& error) {
        EXPECT_EQ(error.what(), c.error);
      }
    }
  }
}

TEST(Batch, ACsvCellIsQuotedAndNeverAFormula) {
  const std::pair<std::string, std::string> cases[] = {
      {"greeting", "greeting"},
      {"", ""},
      {"a, b", "\"a, b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1", "\"'+1\""},
      {"-2+3", "\"'-2+3\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"a=b", "a=b"},
      {"line\r\nend", "line\\x0d\\x0aend"},  // no line end of its own, nor a control character
      {"\tx", "\\x09x"},
      {"Zoë", "Zoë"},
  };
  for (const auto& [text, cell] : cases) EXPECT_EQ(csvCell(text), cell) << text;
}

// Without a ports file the ticket's ports are those its newest run logged: a refusal logs none,
// and a lone probe's option is not in the log.
TEST(Batch, ATicketWithoutPortsTakesItsNewestRunsPorts) {
  struct Case {
    const char* recorded;
    std::optional<int> sub;
    std::optional<int> req;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"greeting", 39745, 38917, {}},
      {"netstat-pids", 40775, 37721, {"port-not-zeromq", "pid-on-port"}},
      {"refused", std::nullopt, std::nullopt, {"port-refused", "port-refused"}},
      {"one-port-only", std::nullopt, std::nullopt, {}},
      {"three-runs", std::nullopt, std::nullopt, {"port-not-zeromq"}},
      {"bom-only", std::nullopt, std::nullopt, {"command-line-rejected"}},
  };
  for (const auto& c : cases) {
    const TicketResult ticket = readTicket(kFolders + "/" + c.recorded, std::nullopt);
    EXPECT_EQ(ticket.name, c.recorded);
    EXPECT_FALSE(ticket.unreadable) << c.recorded;
    EXPECT_EQ(ticket.ports.sub, c.sub) << c.recorded;
    EXPECT_EQ(ticket.ports.req, c.req) << c.recorded;
    ASSERT_EQ(ticket.sets.size(), 1U) << c.recorded;
    std::vector<std::string> codes;
    for (const auto& finding : ticket.sets.front().findings) codes.push_back(finding.code);
    EXPECT_EQ(codes, c.codes) << c.recorded;
  }
}

// Whatever the number of threads and whichever ticket is read first, the rows come in the order
// of the names, each once, and progress counts every ticket.
TEST(Batch, RowsComeInTheOrderOfNamesOnAnyNumberOfThreads) {
  const Inbox inbox;
  const auto tickets = ticketsIn(inbox.folder);
  ASSERT_EQ(tickets.size(), inbox.tickets.size());
  std::vector<std::string> names;
  std::transform(inbox.tickets.begin(), inbox.tickets.end(), std::back_inserter(names),
                 [](const auto& entry) { return entry.first; });
  std::vector<std::string> once;
  for (const std::size_t threads : {1U, 3U, 16U}) {
    std::vector<std::string> rows;
    std::size_t lastDone = 0;
    readBatch(
        tickets, {}, threads, [&](TicketResult&& ticket) { rows.push_back(jsonLine(ticket)); },
        [&](std::size_t done, std::size_t total) {
          EXPECT_GE(done, lastDone);
          EXPECT_EQ(total, tickets.size());
          lastDone = done;
        },
        kReader);
    EXPECT_EQ(lastDone, tickets.size()) << threads;
    ASSERT_EQ(rows.size(), names.size()) << threads;
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(parsed(rows[i])["ticket"], names[i]) << threads;
    if (once.empty()) once = rows;
    EXPECT_EQ(rows, once) << threads;
  }
}

// More tickets than the threads may read ahead of the rows: every one comes, in order.
TEST(Batch, AnInboxLargerThanTheReadAheadComesWholeAndInOrder) {
  const TempFolder temp;
  constexpr int kTickets = 300;
  for (int i = 0; i < kTickets; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T-%03d", i);
    if (i % 10 == 0) {
      writeFile(temp.path() / (std::string(name) + ".txt"), "a note\n");
    } else {
      std::filesystem::create_directory(temp.path() / name);
    }
  }
  const auto tickets = ticketsIn(temp.path());
  ASSERT_EQ(tickets.size(), static_cast<std::size_t>(kTickets));
  for (const std::size_t threads : {1U, 2U, 16U}) {
    int index = 0;
    readBatch(
        tickets, {}, threads,
        [&](TicketResult&& ticket) {
          char name[16];
          std::snprintf(name, sizeof name, "T-%03d", index);
          if (index % 10 == 0) {
            EXPECT_EQ(ticket.name, std::string(name) + ".txt");
            EXPECT_TRUE(ticket.unreadable) << ticket.name;
          } else {
            EXPECT_EQ(ticket.name, name);
            ASSERT_EQ(ticket.sets.size(), 1U) << ticket.name;
            ASSERT_EQ(ticket.sets.front().findings.size(), 1U) << ticket.name;
            EXPECT_EQ(ticket.sets.front().findings.front().code, "no-files") << ticket.name;
          }
          ++index;
        },
        [](std::size_t, std::size_t) {}, kReader);
    EXPECT_EQ(index, kTickets) << threads;
  }
}

// A small inbox as support reads it: a ticket named like a formula, one that cannot be read.
struct SmallInbox {
  TempFolder temp;
  std::filesystem::path folder = temp.path() / "inbox";

  SmallInbox() {
    std::filesystem::create_directory(folder);
    std::filesystem::copy(kFolders + "/greeting", folder / "T-100 greeting");
    std::filesystem::copy(kFolders + "/refused", folder / "=1+2");
    // Two users' log folders in one ticket: two sets, the newest run first.
    std::filesystem::create_directories(folder / "T-200" / "user1");
    std::filesystem::create_directories(folder / "T-200" / "user2");
    std::filesystem::copy(kFolders + "/greeting", folder / "T-200" / "user1" / "logs");
    std::filesystem::copy(kFolders + "/no-client", folder / "T-200" / "user2" / "logs");
    writeFile(folder / "T-300.txt", "a mail's text\n");
  }
};

TEST(Batch, TheTableHasARowPerTicketThenTheTotals) {
  const SmallInbox inbox;
  const Result result = run({"--batch", inbox.folder.string()});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  // Not a console: 120 columns. T-200's newest set greeted; its other was asked for the newest
  // run's ports too.
  EXPECT_EQ(result.out,
            "TICKET          NEWEST RUN  SUB PORT    REQ PORT    FINDINGS                        "
            "HEADLINE\n"
            "=1+2            2026-12-17  refused     refused     port-refused                    "
            "Nothing answered on one of the po...\n"
            "T-100 greeting  2026-12-17  greeting    greeting    none                            "
            "client found, every probed port g...\n"
            "T-200           2026-12-17  greeting    greeting    ports-not-probed,client-not...  "
            "2 sets, the newest: client found,...\n"
            "T-300.txt       -           -           -           unreadable                      "
            "not a folder, nor an archive the ...\n"
            "\n"
            "Tickets: 4, 3 read, 1 unreadable\n"
            "Tickets with each finding (a ticket counts once, in any of its sets):\n"
            "        1  client-not-found\n"
            "        1  port-refused\n"
            "        1  ports-not-probed\n"
            "        1  none (every asked port greeted, the client found)\n"
            "Unreadable tickets, by why:\n"
            "        1  not a folder, nor an archive the reader can read (Unrecognized archive "
            "format)\n");
}

TEST(Batch, ATableLineIsNeverWiderThanItsConsole) {
  const SmallInbox inbox;
  const auto tickets = ticketsIn(inbox.folder);
  std::vector<std::string> names;
  names.reserve(tickets.size());
  for (const auto& ticket : tickets) names.push_back(nameOfTicket(ticket));
  for (const std::size_t width : {40U, 58U, 60U, 79U, 100U, 200U}) {
    const TableLayout layout = tableLayout(width, names);
    std::string text = tableHeader(layout);
    readBatch(
        tickets, {}, 2, [&](TicketResult&& ticket) { text += tableRow(ticket, layout); },
        [](std::size_t, std::size_t) {}, kReader);
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
      });
      // Narrower than its least, a line is at its least.
      EXPECT_LE(static_cast<std::size_t>(columns), std::max<std::size_t>(width, 58U)) << line;
    }
    EXPECT_EQ(count, tickets.size() + 1) << width;
  }
}

TEST(Batch, TheCsvHasARowPerSetAndItsTotalsOnStandardError) {
  const SmallInbox inbox;
  const Result result = run({"--batch", inbox.folder.string(), "--csv"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(
      result.out,
      "\xEF\xBB\xBF"
      "ticket,set,sets,where,newest_run_utc,runs,sub_port,sub_verdict,req_port,req_verdict,"
      "other_probes,client_folder,findings,headline,unreadable\r\n"
      "\"'=1+2\",1,1,the folder given,2026-12-17 15:28:22.871,1,,refused,,refused,,"
      "C:\\Program Files (x86)\\Tavrin Desk,port-refused,"
      "Nothing answered on one of the ports: no program was listening on it when the tool "
      "ran.,\r\n"
      "T-100 greeting,1,1,the folder given,2026-12-17 07:35:27.028,1,39745,greeting,38917,"
      "greeting,,C:\\Program Files (x86)\\Tavrin Desk,none,\"client found, every probed port "
      "greeted\",\r\n"
      "T-200,1,2,the folder user1/logs inside the folder given,2026-12-17 07:35:27.028,1,39745,"
      "greeting,38917,greeting,,C:\\Program Files (x86)\\Tavrin Desk,none,\"client found, every "
      "probed port greeted\",\r\n"
      "T-200,2,2,the folder user2/logs inside the folder given,2026-12-17 07:35:00.572,1,39745,"
      "not probed,38917,not probed,,,ports-not-probed client-not-found,\"The tool ran but did not "
      "test the ports: most likely it was started by double-click, or without the port options; "
      "or the options did not reach it (a command copied from a mail often carries a long dash "
      "instead of two hyphens).\",\r\n"
      "T-300.txt,,,,,,,,,,,,unreadable,cannot be read,\"not a folder, nor an archive the reader "
      "can read (Unrecognized archive format)\"\r\n");
  EXPECT_EQ(result.err,
            "Tickets: 4, 3 read, 1 unreadable\n"
            "Tickets with each finding (a ticket counts once, in any of its sets):\n"
            "        1  client-not-found\n"
            "        1  port-refused\n"
            "        1  ports-not-probed\n"
            "        1  none (every asked port greeted, the client found)\n"
            "Unreadable tickets, by why:\n"
            "        1  not a folder, nor an archive the reader can read (Unrecognized archive "
            "format)\n");
}

TEST(Batch, WhatCannotBeReadEndsWithAMessage) {
  const SmallInbox inbox;
  const TempFolder temp;
  writeFile(temp.path() / "bad.csv", "T-100 greeting,5001\n");
  writeFile(temp.path() / "good.csv", "T-100 greeting,1,2\n");
  const std::string folder = inbox.folder.string();
  const std::string missing = (temp.path() / "missing").string();
  const std::string file = (temp.path() / "good.csv").string();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string errStart;
  };
  const Case cases[] = {
      {{"--batch", missing}, 1, "DiagnosticSummary: cannot read the folder " + missing + ": "},
      {{"--batch", file},
       1,
       "DiagnosticSummary: cannot read the folder " + file + ": not a folder"},
      {{"--batch", folder, folder},
       2,
       "DiagnosticSummary: --batch reads the entries of its own FOLDER"},
      {{"--csv", folder}, 2, "DiagnosticSummary: --csv is for --batch\nUsage: "},
      {{"--ports", file, folder}, 2, "DiagnosticSummary: --ports is for --batch\nUsage: "},
      {{"--batch", folder, "--csv", "--json"},
       2,
       "DiagnosticSummary: --csv and --json exclude each other"},
      {{"--batch", folder, "--runs", "1"}, 2, "DiagnosticSummary: --runs is not for --batch"},
      {{"--batch", folder, "--sub-port", "70000"},
       2,
       "DiagnosticSummary: the argument ('70000') for option '--sub-port' is out of range"},
      {{"--batch", folder, "--ports", missing},
       2,
       "DiagnosticSummary: cannot read the ports file " + missing + ": "},
      {{"--batch", folder, "--ports", (temp.path() / "bad.csv").string()},
       2,
       "DiagnosticSummary: the ports file " + (temp.path() / "bad.csv").string() +
           ", line 1: 2 fields, not 3 (ticket,sub_port,req_port)\nUsage: "},
      // Not an abbreviation of --ports.
      {{"--batch", folder, "--port", file}, 2, "DiagnosticSummary: unrecognised option '--port'"},
      {{"--batch"}, 2, "DiagnosticSummary: the required argument for option '--batch' is missing"},
  };
  for (const auto& c : cases) {
    const Result result = run(c.args);
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart);
    EXPECT_EQ(result.out, "");
  }
}

// The ports of --ports for the tickets it names, of --sub-port and --req-port for the others.
TEST(Batch, GivenPortsAreEachTicketsOwn) {
  const SmallInbox inbox;
  const TempFolder temp;
  writeFile(temp.path() / "ports.csv", "ticket,sub_port,req_port\n=1+2,49604,49605\n");
  const Result result = run({"--batch", inbox.folder.string(), "--json", "--ports",
                             (temp.path() / "ports.csv").string(), "--req-port", "38917"});
  EXPECT_EQ(result.code, 0) << result.err;
  std::istringstream in(result.out);
  std::vector<Json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(parsed(line));
  ASSERT_EQ(lines.size(), 5U);
  // The refused folder, read for the ports it was asked for, says what the recorded one says.
  Json formula = lines[0];
  formula.erase("ticket");
  EXPECT_EQ(formula, parsed(readFile(kFolders + "/refused.json")));
  // The greeting read for its req port alone.
  EXPECT_EQ(codesOf(lines[1]), std::vector<std::string>{});
  EXPECT_EQ(lines[1]["netstat2"].size(), 1U);
  EXPECT_EQ(lines[1]["netstat2"][0]["port"], 38917);
}

TEST(Batch, CountsAreWrittenInThousands) {
  const std::pair<std::size_t, const char*> cases[] = {{0, "0"},          {37, "37"},
                                                       {999, "999"},      {1000, "1,000"},
                                                       {12345, "12,345"}, {1234567, "1,234,567"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(countText(count), text);
}

TEST(Batch, AnEmptyInboxHasTotalsOnly) {
  const TempFolder temp;
  const Result result = run({"--batch", temp.path().string(), "--json"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out,
            "{\"totals\":{\"tickets\":0,\"read\":0,\"without_findings\":0,\"findings\":{},"
            "\"unreadable\":{}}}\n");
}

}  // namespace
}  // namespace DiagnosticSummary
