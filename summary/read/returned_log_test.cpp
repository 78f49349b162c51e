/*
 * Builds log texts in memory, reads them with readRuns and compares the runs, probes, listings and
 * notes with what each case expects. Builders at namespace scope write the log's layout: line and
 * warning for one fixed thread, onThread for a chosen one. kNoClientListings is a complete run in
 * three lines, and many cases are sums of such pieces. The overlap tests hold a run as a list of
 * messages, mix the lists with part and interleaved, and compare each run read as one line of text
 * from described. Expected notes carry line numbers, so a line added to a case's log shifts them.
 */
#include "read/returned_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

// One time serves as both the UTC and the local one, and the thread id is fixed at 36, so lines
// built here look like one thread's. level has to come padded to eight characters, as in "
// Warning" and "    Info".
std::string line(const std::string& time, const std::string& level, const std::string& text) {
  return "- 2026-12-16 " + time + " UTC (2026-12-16 " + time + ") [      36]" + level + ": " +
         text + "\n";
}
std::string warning(const std::string& text) { return line("22:20:07.722", " Warning", text); }

const std::string kNoClientListings =
    warning("runOfflineSyncProcessDiagnostics: DesktopSync listing size:0") +
    warning(
        "runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync "
        "listing size:0") +
    warning(
        "runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync "
        "listing size:0");

// A bad piece must cost no more than itself: the runs expected are those that stand before and
// after it. The notes are compared as one vector, so their order and their number count as well as
// their words.
TEST(ReturnedLog, BadInputGivesNotesAndKeepsTheRunsAroundIt) {
  struct Case {
    const char* name;
    std::string log;
    std::size_t runs;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"torn last line",
       kNoClientListings + "- 2026-12-16 22:2",
       1,
       {"DiagnosticApp.log ends inside a line: the file may be cut short",
        "DiagnosticApp.log line 4: not in the log's layout (a torn or foreign line)"}},
      {"foreign file",
       std::string("\x89PNG\r\n\x1A\n\x00\x00", 10),
       0,
       {"DiagnosticApp.log ends inside a line: the file may be cut short",
        "DiagnosticApp.log holds bytes that are not UTF-8, shown as U+FFFD",
        "DiagnosticApp.log: 3 line(s) before its first log line are not in the log's layout "
        "(first: line 1)",
        "DiagnosticApp.log holds no line in the log's layout: not this tool's log"}},
      {"invalid UTF-8 in an entry",
       warning("runOfflineSyncProcessDiagnostics: DesktopSync listing size:3") +
           warning("runOfflineSyncProcessDiagnostics: .") +
           warning("runOfflineSyncProcessDiagnostics: ..") +
           warning("runOfflineSyncProcessDiagnostics: caf\xE9.txt") +
           kNoClientListings.substr(kNoClientListings.find('\n') + 1),
       1,
       {"DiagnosticApp.log holds bytes that are not UTF-8, shown as U+FFFD"}},
      {"listing cut short",
       warning("runOfflineSyncProcessDiagnostics: DesktopSync listing size:5") +
           warning("runOfflineSyncProcessDiagnostics: .") + kNoClientListings,
       2,
       {"DiagnosticApp.log line 3: the listing of DesktopSync ends after 1 of its 5 entries"}},
      {"an unknown line between runs",
       kNoClientListings + warning("runCommandLines: netstat.exe stopped after 60 seconds") +
           kNoClientListings,
       2,
       {"1 log line(s) with a text this reader does not know were skipped"}},
  };
  for (const auto& c : cases) {
    // c.log is a const lvalue, so the call takes the std::string_view overload and leaves the
    // case's text as it is.
    const ReadLog read = readRuns(c.log);
    EXPECT_EQ(read.runs.size(), c.runs) << c.name;
    EXPECT_EQ(read.notes, c.notes) << c.name;
  }
}

// The tool's line for a network command it stopped, as diagnostics_run_test.cpp expects it.
std::string stoppedLine(const std::string& seconds, const std::string& command) {
  // seconds is text and not a number, so that a case can log a time that cannot be read, as "two
  // minutes" does below.
  return warning("runOfflineSyncProcessDiagnostics: command stopped after " + seconds +
                 " s, its output so far kept: " + command);
}

// The commands run after the listings, so their line belongs to the run whose listings came last.
TEST(ReturnedLog, AStoppedCommandBelongsToTheRunBeforeIt) {
  // The command line has to come back exactly as logged, with its quotes and its redirection. The
  // two commands differ in their spacing, " > " here and "> " in the next, so a reader that tidied
  // blanks would fail.
  const std::string netstat2 =
      "netstat.exe -a -o > \"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\netstat2.log\"";
  const std::string netstat4 =
      "netsh firewall show config> "
      "\"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\netstat4.log\"";
  struct Case {
    const char* name;
    std::string log;
    // Per run: "<seconds> <command>", "<MiB> MiB <command>" or "failed: <what was logged>".
    std::vector<std::vector<std::string>> stopped;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"one stopped, then the next run",
       kNoClientListings + stoppedLine("120", netstat2) + kNoClientListings,
       {{"120 " + netstat2}, {}},
       {}},
      {"two stopped in the last run",
       kNoClientListings + kNoClientListings + stoppedLine("120", netstat2) +
           stoppedLine("5", netstat4),
       {{}, {"120 " + netstat2, "5 " + netstat4}},
       {}},
      {"stopped at the output limit, and a command that failed to start",
       kNoClientListings +
           warning("runOfflineSyncProcessDiagnostics: command stopped as its output passed 64 "
                   "MiB, its output up to there kept: " +
                   netstat2) +
           warning("runOfflineSyncProcessDiagnostics: command not started: " + netstat4 +
                   " Error: Error 2: The system cannot find the file specified.") +
           kNoClientListings,
       {{"64 MiB " + netstat2, "failed: command not started: " + netstat4 +
                                   " Error: Error 2: The system cannot find the file specified."},
        {}},
       {}},
      {"before any listing",
       stoppedLine("120", netstat2) + kNoClientListings,
       {{}},
       {"DiagnosticApp.log line 1: a stopped command before its run's listings"}},
      {"without its time",
       kNoClientListings + stoppedLine("two minutes", netstat2),
       {{}},
       {"DiagnosticApp.log line 4: a stopped command without its time"}},
  };
  for (const auto& c : cases) {
    const ReadLog read = readRuns(c.log);
    std::vector<std::vector<std::string>> stopped;
    for (const auto& run : read.runs) {
      // Stopped commands and failed starts leave a run complete, since that flag speaks of its
      // listings.
      EXPECT_TRUE(run.complete) << c.name;
      // Each run gets a list, even an empty one, so the comparison below also catches a run too
      // many or too few.
      stopped.emplace_back();
      // outputMiB tells the two kinds of stop apart: when it is set the text is "64 MiB
      // netstat.exe ...", otherwise the seconds lead, as in "120 netstat.exe ...".
      for (const auto& command : run.stoppedCommands)
        stopped.back().push_back(
            command.outputMiB ? std::to_string(*command.outputMiB) + " MiB " + command.command
                              : std::to_string(command.seconds) + " " + command.command);
      // Run keeps failures in a vector of their own, so their place among the stopped commands is
      // not known here. They are put after them, and a case that expects both has to list them in
      // that order.
      for (const auto& failure : run.commandFailures)
        stopped.back().push_back("failed: " + failure);
    }
    EXPECT_EQ(stopped, c.stopped) << c.name;
    EXPECT_EQ(read.notes, c.notes) << c.name;
  }
}

// A listing that stopped part-way ends with its folder's error line after the entries read: the
// error is that listing's, its entries are kept, and the run goes on. The folder listed twice
// (the client in an (x86) folder) shows whose error it is: an error line then a size line of 0 is
// the second listing's, which could not be opened.
TEST(ReturnedLog, AListingThatStoppedPartWayKeepsItsEntriesAndItsError) {
  const std::string desk = "C:\\Program Files (x86)\\Tavrin Desk";
  const std::string listed = desk + "\\DesktopSync";
  const std::string selected =
      line("22:20:07.722", "    Info",
           "OfflineSyncProcess::readExeParentDirectory path selected: " + desk);
  // The count includes "." and "..", as the tool logs it: size(3) goes with {".", "..", "a.dll"},
  // of which a.dll alone is expected back.
  const auto size = [&](int count) {
    return warning("runOfflineSyncProcessDiagnostics: " + listed +
                   " listing size:" + std::to_string(count));
  };
  const auto entries = [](const std::vector<std::string>& names) {
    std::string lines;
    for (const auto& name : names) lines += warning("runOfflineSyncProcessDiagnostics: " + name);
    return lines;
  };
  // The added line feed leaves a blank line after the error's line. The cases expect no note for
  // it, and the size line or the end of the log that follows must still decide whose error it is.
  const std::string error =
      warning("OfflineSyncProcessDiagnostics::getFolderListing() Folder: " + listed +
              " Error: Error 5: Access is denied.") +
      "\n";
  // The first of the run's three listings is one that could not be opened: its error line, then a
  // size line of 0. The second Desk listing fails in the same shape in one case below, so this
  // error must not move to a neighbour either.
  const std::string bridge =
      warning(
          "OfflineSyncProcessDiagnostics::getFolderListing() Folder: C:\\Program Files "
          "(x86)\\Tavrin Bridge\\DesktopSync Error: Error 3: Path not found.") +
      "\n" +
      warning(
          "runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync "
          "listing size:0");
  struct Shown {
    std::optional<std::string> error;
    std::vector<std::string> entries;
  };
  struct Case {
    const char* name;
    std::string log;
    std::vector<Shown> desk;  // the listings of Tavrin Desk's folder, in their order
  };
  const std::string denied = "Error 5: Access is denied.";
  // The first and the fourth case are the same text up to the error line, so the owner cannot be
  // known when that line is read. The size line after it decides: 4 leaves the error with the
  // listing before it, 0 gives it to the listing after it. In the third case a size of 0 comes
  // before the error and 3 after it, so the error belongs to the first listing. An error at the
  // end of the log has no size line after it and stays with the last listing.
  const Case cases[] = {
      {"the first stopped part-way, the second whole",
       selected + bridge + size(3) + entries({".", "..", "a.dll"}) + error + size(4) +
           entries({".", "..", "a.dll", "b.exe"}),
       {{denied, {"a.dll"}}, {std::nullopt, {"a.dll", "b.exe"}}}},
      {"the second stopped part-way",
       selected + bridge + size(3) + entries({".", "..", "a.dll"}) + size(2) +
           entries({".", ".."}) + error,
       {{std::nullopt, {"a.dll"}}, {denied, {}}}},
      {"the first stopped before its first entry",
       selected + bridge + size(0) + error + size(3) + entries({".", "..", "a.dll"}),
       {{denied, {}}, {std::nullopt, {"a.dll"}}}},
      {"the second could not be opened",
       selected + bridge + size(3) + entries({".", "..", "a.dll"}) + error + size(0),
       {{std::nullopt, {"a.dll"}}, {denied, {}}}},
      {"both stopped part-way",
       selected + bridge + size(3) + entries({".", "..", "a.dll"}) + error + size(2) +
           entries({".", ".."}) + error,
       {{denied, {"a.dll"}}, {denied, {}}}},
  };
  for (const auto& c : cases) {
    const ReadLog read = readRuns(c.log);
    // A listing's error is something the tool writes in the normal course, so it ends up in
    // Listing::error and leaves no note.
    EXPECT_EQ(read.notes, std::vector<std::string>{}) << c.name;
    // A failed ASSERT leaves the test at once, which keeps the indexing below from running past
    // the end of a shorter vector.
    ASSERT_EQ(read.runs.size(), 1U) << c.name;
    // The type needs its namespace here: a TEST body is a member of a class derived from
    // testing::Test, whose own member function Run hides the struct's name.
    const DiagnosticSummary::Run& run = read.runs[0];
    EXPECT_TRUE(run.complete) << c.name;
    ASSERT_EQ(run.listings.size(), 3U) << c.name;
    EXPECT_EQ(run.listings[0].error, "Error 3: Path not found.") << c.name;
    // Listing 0 is Bridge's, so Desk's two listings stand at 1 and 2 and are compared with desk[0]
    // and desk[1].
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(run.listings[i + 1].folder, listed) << c.name;
      EXPECT_EQ(run.listings[i + 1].error, c.desk[i].error) << c.name << ", listing " << i + 1;
      EXPECT_EQ(run.listings[i + 1].entries, c.desk[i].entries) << c.name << ", listing " << i + 1;
    }
  }
}

TEST(ReturnedLog, ProbeVerdictsFollowTheLastLine) {
  struct Case {
    std::string last;
    std::string continuation;
    Verdict verdict;
  };
  // The step and the number count together: 10060 is Silent after "recv failed" but Failed after
  // "connect error". A single U+FFFD is a greeting, while two of them are a reply. A bare "Server
  // resp" is Closed with nothing behind it, but becomes a Reply when a line without a header
  // follows, which is the case whose continuation starts with a line feed in the reply.
  const Case cases[] = {
      {"Server resp\xEF\xBF\xBD", "", Verdict::Greeting},
      {"Server resp", "", Verdict::Closed},
      {"Server respHTTP/1.1 404 Not Found", "Content-Length: 0\n\n", Verdict::Reply},
      // The tool writes a reply's line breaks escaped, all on one line.
      {R"(Server respHTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n)", "", Verdict::Reply},
      {"Server resp\xEF\xBF\xBD\xEF\xBF\xBD", "", Verdict::Reply},
      {"Server resp", "a reply that starts with a line feed\n", Verdict::Reply},
      {"connect error : 10061", "", Verdict::Refused},
      {"connect error : 111", "", Verdict::Refused},
      {"connect error : 10060", "", Verdict::Failed},
      {"recv failed : 10060", "", Verdict::Silent},
      {"recv failed : 110", "", Verdict::Silent},
      {"recv failed : 10054", "", Verdict::Failed},
      {"Send failed : 10054", "", Verdict::Failed},
      {"Could not create socket : 10047", "", Verdict::Failed},
      {"Failed. Error Code :10091", "", Verdict::Failed},
  };
  for (const auto& c : cases) {
    // The Connected line is there in each case, even before a "connect error", so the port is
    // expected throughout and the verdict has to come from the last step. The continuation goes in
    // bare, without a header, directly after that step. The listings then close the run.
    const std::string log = warning("rawTCPDiagnosticZMQCall Initialising Winsock...") +
                            warning("rawTCPDiagnosticZMQCall Connected to 127.0.0.1:49611") +
                            warning("rawTCPDiagnosticZMQCall " + c.last) + c.continuation +
                            kNoClientListings;
    const ReadLog read = readRuns(log);
    ASSERT_EQ(read.runs.size(), 1U) << c.last;
    ASSERT_EQ(read.runs[0].probes.size(), 1U) << c.last;
    EXPECT_EQ(read.runs[0].probes[0].verdict, c.verdict) << c.last;
    // port is an optional, and an empty one is unequal to any number, so this also checks that a
    // port was found.
    EXPECT_EQ(read.runs[0].probes[0].port, 49611) << c.last;
  }
}

// A run that was cut off inside its probes: the next run's first probe starts a block of its own.
TEST(ReturnedLog, ABlockCutShortIsFailed) {
  // Two probes get no further than Initialised, and the third is refused. A new Initialising line
  // closes an unfinished block, which leaves the first run with two probes; the third probe begins
  // the second run. The first run has no listings and is therefore not complete, while the second
  // one has all three.
  const std::string log = warning("rawTCPDiagnosticZMQCall Initialising Winsock...") +
                          warning("rawTCPDiagnosticZMQCall Initialised") +
                          warning("rawTCPDiagnosticZMQCall Initialising Winsock...") +
                          warning("rawTCPDiagnosticZMQCall Initialised") +
                          warning("rawTCPDiagnosticZMQCall Initialising Winsock...") +
                          warning("rawTCPDiagnosticZMQCall connect error : 10061") +
                          kNoClientListings;
  const ReadLog read = readRuns(log);
  ASSERT_EQ(read.runs.size(), 2U);
  EXPECT_EQ(read.runs[0].probes.size(), 2U);
  EXPECT_EQ(read.runs[0].probes[0].verdict, Verdict::Failed);
  EXPECT_FALSE(read.runs[0].complete);
  ASSERT_EQ(read.runs[1].probes.size(), 1U);
  EXPECT_EQ(read.runs[1].probes[0].verdict, Verdict::Refused);
  EXPECT_TRUE(read.runs[1].complete);
}

// A log line as a peer may forge it inside its reply: the tool escapes the reply's line breaks,
// so the forgery stands in the middle of the probe's line.
const std::string kForgedLine =
    "- 2099-01-01 00:00:00.000 UTC (2099-01-01 00:00:00.000) [       1]    Info: "
    "OfflineSyncProcess::readExeParentDirectory path selected: C:\\Forged";

// A log line inside a reply is the reply's text: it starts no message, so no run, no client and
// no other probe, and the probe's verdict and detail are the whole reply's.
TEST(ReturnedLog, ALogLineInAReplyIsTheReplysText) {
  struct Case {
    const char* name;
    std::string reply;  // as logged after "Server resp"
    Verdict verdict;
  };
  // The raw strings hold a backslash and a letter instead of a line break, so each reply stays on
  // one line of the log. The third reply opens with the U+FFFD of a greeting, but more text
  // follows it, which makes it a Reply.
  const Case cases[] = {
      {"after the reply's line end", R"(ok\r\n)" + kForgedLine + R"(\r\n)", Verdict::Reply},
      {"at the reply's start", kForgedLine, Verdict::Reply},
      {"after a greeting, starting a probe",
       "\xEF\xBF\xBD- 2099-01-01 00:00:00.000 UTC (2099-01-01 00:00:00.000) [       1] Warning: "
       "rawTCPDiagnosticZMQCall Initialising Winsock...",
       Verdict::Reply},
      {"twice", kForgedLine + kForgedLine, Verdict::Reply},
  };
  // A run of known content stands on each side of the one with the reply. If the forged text
  // started a run or ended one, the count of three runs below would be off.
  const std::string refusedRun = warning("rawTCPDiagnosticZMQCall Initialising Winsock...") +
                                 warning("rawTCPDiagnosticZMQCall connect error : 10061") +
                                 kNoClientListings;
  for (const auto& c : cases) {
    const std::string log =
        refusedRun + warning("rawTCPDiagnosticZMQCall Initialising Winsock...") +
        warning("rawTCPDiagnosticZMQCall Connected to 127.0.0.1:49611") +
        warning("rawTCPDiagnosticZMQCall Server resp" + c.reply) + kNoClientListings + refusedRun;
    const ReadLog read = readRuns(log);
    EXPECT_EQ(read.notes, std::vector<std::string>{}) << c.name;
    ASSERT_EQ(read.runs.size(), 3U) << c.name;
    // Each of the three runs has one probe and no client. A forged "path selected" that got
    // through would show as a client folder of C:\Forged, and a forged Initialising line as one
    // more probe.
    for (const auto& run : read.runs) {
      ASSERT_EQ(run.probes.size(), 1U) << c.name;
      EXPECT_EQ(run.clientFolder, std::nullopt) << c.name;
      EXPECT_TRUE(run.complete) << c.name;
    }
    EXPECT_EQ(read.runs[1].probes[0].verdict, c.verdict) << c.name;
    EXPECT_EQ(read.runs[1].probes[0].port, 49611) << c.name;
    // The detail is the reply exactly as logged, with its escapes still escaped and nothing cut
    // away at the forged header.
    EXPECT_EQ(read.runs[1].probes[0].detail, c.reply) << c.name;
    EXPECT_EQ(read.runs[2].probes[0].verdict, Verdict::Refused) << c.name;
  }
}

// Pads both the thread id and the level to eight characters: "376" gets five spaces, "Info" four.
// Neither may be longer than eight, because 8 minus the size is unsigned and would wrap to a huge
// count. With thread "36" and the default level the header equals the one warning writes, so lines
// from both builders belong to the same thread.
std::string onThread(const std::string& thread, const std::string& text,
                     const std::string& level = "Warning") {
  return "- 2026-12-16 22:20:07.722 UTC (2026-12-16 22:20:07.722) [" +
         std::string(8 - thread.size(), ' ') + thread + "]" + std::string(8 - level.size(), ' ') +
         level + ": " + text + "\n";
}

// A run's three listings, each empty, on a thread of its own.
std::string emptyListingsOn(const std::string& thread) {
  std::string lines;
  // The list holds char pointers, and the loop variable turns each into a std::string so that +
  // can join it to the literals.
  for (const std::string folder :
       {"DesktopSync", "C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync",
        "C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync"})
    lines += onThread(thread, "runOfflineSyncProcessDiagnostics: " + folder + " listing size:0");
  return lines;
}

// What a crash, a power loss or an interrupted run leaves: how many runs, each one's probes and
// whether it is complete, and the notes.
TEST(ReturnedLog, TornLinesAndChangedThreadsStartRuns) {
  const std::string probeStart = warning("rawTCPDiagnosticZMQCall Initialising Winsock...");
  // The header is whole, the text is cut and there is no line end, so whatever is added next
  // stands on the same line. The NUL case takes the first 40 characters, which stop inside the
  // header's local date, after "(2026-12-1".
  const std::string torn =
      "- 2026-12-16 22:20:07.722 UTC (2026-12-16 22:20:07.722) [      36] "
      "Warning: runOfflineSyncProcessDiagnostics: C:\\Program Fi";
  struct Case {
    const char* name;
    std::string log;
    std::vector<std::size_t> probes;  // per run
    std::vector<std::string> notes;
  };
  // In the glued cases the cut text is dropped but the log line behind it is still read, so the
  // next run keeps its probe and {0, 1} is expected. NUL bytes add a second note because they are
  // shown as U+FFFD. The raw escape \xC2\x9B adds none: it is valid UTF-8 for the control
  // character U+009B. In both torn replies the first run has already had its two probes, so the
  // Initialising line behind the tear is a third one and opens the next run.
  const Case cases[] = {
      {"a torn line, the next run glued to it",
       kNoClientListings + torn + probeStart +
           warning("rawTCPDiagnosticZMQCall connect error : 10061") + kNoClientListings,
       {0, 1},
       {"DiagnosticApp.log line 4: a line cut short, the next log line glued to it (a crash or "
        "power loss); skipped"}},
      {"NUL bytes a lost write left, then the next run",
       kNoClientListings + std::string(torn.substr(0, 40)) + std::string(600, '\0') + probeStart +
           warning("rawTCPDiagnosticZMQCall connect error : 10061") + kNoClientListings,
       {0, 1},
       {"DiagnosticApp.log line 4: a line cut short, the next log line glued to it (a crash or "
        "power loss); skipped",
        "DiagnosticApp.log holds bytes that are not UTF-8, shown as U+FFFD"}},
      // What the tool never writes into a reply, NUL bytes or another raw control character,
      // shows the reply was torn there: the log line after it begins the next run (a third
      // probe).
      {"a reply torn by a lost write, then the next run",
       probeStart + warning("rawTCPDiagnosticZMQCall connect error : 10061") + probeStart +
           warning("rawTCPDiagnosticZMQCall Connected to 127.0.0.1:49611") +
           "- 2026-12-16 22:20:07.722 UTC (2026-12-16 22:20:07.722) [      36] Warning: "
           "rawTCPDiagnosticZMQCall Server respHTTP/1.1 4" +
           std::string(300, '\0') + probeStart +
           warning("rawTCPDiagnosticZMQCall connect error : 10061") + kNoClientListings,
       {2, 1},
       {"DiagnosticApp.log line 5: a line cut short, the next log line glued to it (a crash or "
        "power loss); skipped",
        "DiagnosticApp.log holds bytes that are not UTF-8, shown as U+FFFD"}},
      {"a reply torn after a raw escape, then the next run",
       probeStart + warning("rawTCPDiagnosticZMQCall connect error : 10061") + probeStart +
           warning("rawTCPDiagnosticZMQCall Connected to 127.0.0.1:49611") +
           "- 2026-12-16 22:20:07.722 UTC (2026-12-16 22:20:07.722) [      36] Warning: "
           "rawTCPDiagnosticZMQCall Server resp\xC2\x9B" +
           probeStart + warning("rawTCPDiagnosticZMQCall connect error : 10061") +
           kNoClientListings,
       {2, 1},
       {"DiagnosticApp.log line 5: a line cut short, the next log line glued to it (a crash or "
        "power loss); skipped"}},
      // A log line forged inside a reply, by contrast, is the reply's text.
      {"a log line forged in a reply, between two runs",
       probeStart + warning("rawTCPDiagnosticZMQCall connect error : 10061") + kNoClientListings +
           probeStart + warning("rawTCPDiagnosticZMQCall Connected to 127.0.0.1:49611") +
           warning("rawTCPDiagnosticZMQCall Server respok\\r\\n" + kForgedLine) +
           kNoClientListings + probeStart +
           warning("rawTCPDiagnosticZMQCall connect error : 10061") + kNoClientListings,
       {1, 1, 1},
       {}},
      {"a run cut in its probe, then a run without ports on another thread",
       onThread("36", "rawTCPDiagnosticZMQCall Initialising Winsock...") +
           onThread("36", "rawTCPDiagnosticZMQCall Initialised") +
           onThread("4120", "runOfflineSyncProcessDiagnostics: DesktopSync listing size:0") +
           onThread("4120",
                    "runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin "
                    "Bridge\\DesktopSync listing size:0") +
           onThread("4120",
                    "runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin "
                    "Desk\\DesktopSync listing size:0"),
       {1, 0},
       {}},
      {"a listing cut short, the next run on another thread",
       onThread("36", "runOfflineSyncProcessDiagnostics: DesktopSync listing size:4") +
           onThread("36", "runOfflineSyncProcessDiagnostics: .") +
           onThread("52", "runOfflineSyncProcessDiagnostics: a.txt") + kNoClientListings,
       {0, 0},
       {"DiagnosticApp.log line 3: the listing of DesktopSync ends after 1 of its 4 entries",
        "DiagnosticApp.log line 3: a listing entry without its folder's size line"}},
      // A thread id that comes back after another run does not make the cut run go on.
      {"a run cut in its probe, a run on another thread, then a run with the first one's id",
       onThread("36", "rawTCPDiagnosticZMQCall Initialising Winsock...") +
           onThread("36", "rawTCPDiagnosticZMQCall Initialised") +
           onThread("52", "rawTCPDiagnosticZMQCall Initialising Winsock...") +
           onThread("52", "rawTCPDiagnosticZMQCall connect error : 10061") + emptyListingsOn("52") +
           probeStart + warning("rawTCPDiagnosticZMQCall connect error : 10061") +
           kNoClientListings,
       {1, 1, 1},
       {}},
      {"a listing cut short, a run on another thread, then a run with the first one's id",
       onThread("36", "runOfflineSyncProcessDiagnostics: DesktopSync listing size:4") +
           onThread("36", "runOfflineSyncProcessDiagnostics: .") + emptyListingsOn("52") +
           kNoClientListings,
       {0, 0, 0},
       {"DiagnosticApp.log line 3: the listing of DesktopSync ends after 1 of its 4 entries"}},
  };
  for (const auto& c : cases) {
    const ReadLog read = readRuns(c.log);
    // The number of probes is enough to tell a split from a merge. A probe on thread 36 and
    // listings on 4120 must give {1, 0}, where the same lines on one thread would be a single run,
    // {1}. The lone entry on thread 52 is noted but is no run: that case expects two runs, the cut
    // one and the whole one after it.
    std::vector<std::size_t> probes;
    for (const auto& run : read.runs) probes.push_back(run.probes.size());
    EXPECT_EQ(probes, c.probes) << c.name;
    EXPECT_EQ(read.notes, c.notes) << c.name;
    // back() on an empty vector is undefined, so the test stops here first. In each case the last
    // run is whole, and damage before it must not carry over into it.
    ASSERT_FALSE(read.runs.empty()) << c.name;
    EXPECT_TRUE(read.runs.back().complete) << c.name;
  }
}

// The note on runs whose lines are interleaved.
std::string overlapped(const std::string& runs) {
  return runs +
         " overlapped: the tool ran more than once at the same time, their lines are interleaved "
         "in the log and were told apart by thread id";
}

// Two copies of the tool started at once: their lines interleave, each copy on its own thread.
// This one probes two ports and finds the client; its netstat was stopped after its listings.
std::vector<std::string> twoPortsRun(const std::string& thread) {
  const auto at = [&](const std::string& text) { return onThread(thread, text); };
  // The message and the blank line after it are one element, so mixing runs by elements cannot put
  // another copy's line between them.
  const std::string bridgeError =
      at("OfflineSyncProcessDiagnostics::getFolderListing() Folder: C:\\Program Files "
         "(x86)\\Tavrin Bridge\\DesktopSync Error: Error 3: Path not found.") +
      "\n";
  const std::string desk =
      "runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync "
      "listing size:4";
  // The overlap test cuts this list by position, so an element added or removed moves its cuts. 0
  // to 10 are the two probes, 11 names the client, 12 and 13 are Bridge's failed listing, 14 to 18
  // and 19 to 23 are the two Desk listings with their entries, and 24 is the stopped command.
  return {
      at("rawTCPDiagnosticZMQCall Initialising Winsock..."),
      at("rawTCPDiagnosticZMQCall Initialised"),
      at("rawTCPDiagnosticZMQCall Socket created."),
      at("rawTCPDiagnosticZMQCall Connected to 127.0.0.1:39745"),
      at("rawTCPDiagnosticZMQCall Data Send"),
      at("rawTCPDiagnosticZMQCall Reply received"),
      at("rawTCPDiagnosticZMQCall Server resp\xEF\xBF\xBD"),
      at("rawTCPDiagnosticZMQCall Initialising Winsock..."),
      at("rawTCPDiagnosticZMQCall Initialised"),
      at("rawTCPDiagnosticZMQCall Socket created."),
      at("rawTCPDiagnosticZMQCall connect error : 10061"),
      onThread(thread,
               "OfflineSyncProcess::readExeParentDirectory path selected: C:\\Program Files "
               "(x86)\\Tavrin Desk",
               "Info"),
      bridgeError,
      at("runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync "
         "listing size:0"),
      at(desk),  // 14
      at("runOfflineSyncProcessDiagnostics: ."),
      at("runOfflineSyncProcessDiagnostics: .."),
      at("runOfflineSyncProcessDiagnostics: libzmq.dll"),
      at("runOfflineSyncProcessDiagnostics: TavrinSyncService.exe"),
      at(desk),  // 19
      at("runOfflineSyncProcessDiagnostics: ."),
      at("runOfflineSyncProcessDiagnostics: .."),
      at("runOfflineSyncProcessDiagnostics: libzmq.dll"),
      at("runOfflineSyncProcessDiagnostics: TavrinSyncService.exe"),
      at("runOfflineSyncProcessDiagnostics: command stopped after 120 s, its output so far kept: "
         "netstat.exe -a -o > "
         "\"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\netstat2.log\""),
  };
}

// This one probes one port, does not find the client and lists a DesktopSync in its own folder.
std::vector<std::string> onePortRun(const std::string& thread) {
  const auto at = [&](const std::string& text) { return onThread(thread, text); };
  // As in twoPortsRun, the blank line after the error belongs to the same element as the error.
  const auto error = [&](const std::string& folder) {
    return at("OfflineSyncProcessDiagnostics::getFolderListing() Folder: " + folder +
              " Error: Error 3: Path not found.") +
           "\n";
  };
  // Positions matter here too: 0 to 6 are the probe, 7 is the size line of DesktopSync, 8 to 10
  // are its entries, and the two failed listings start at 11. The probe ends in a bare "Server
  // resp", which reads as closed.
  return {
      at("rawTCPDiagnosticZMQCall Initialising Winsock..."),
      at("rawTCPDiagnosticZMQCall Initialised"),
      at("rawTCPDiagnosticZMQCall Socket created."),
      at("rawTCPDiagnosticZMQCall Connected to 127.0.0.1:38917"),
      at("rawTCPDiagnosticZMQCall Data Send"),
      at("rawTCPDiagnosticZMQCall Reply received"),
      at("rawTCPDiagnosticZMQCall Server resp"),
      at("runOfflineSyncProcessDiagnostics: DesktopSync listing size:3"),  // 7
      at("runOfflineSyncProcessDiagnostics: ."),
      at("runOfflineSyncProcessDiagnostics: .."),
      at("runOfflineSyncProcessDiagnostics: notes.txt"),
      error("C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync"),  // 11
      at("runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync "
         "listing size:0"),
      error("C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync"),
      at("runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync "
         "listing size:0"),
  };
}

// This one probes nothing and finds nothing.
std::vector<std::string> noPortsRun(const std::string& thread) {
  std::vector<std::string> lines;
  for (const std::string folder :
       {"DesktopSync", "C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync",
        "C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync"}) {
    // The error comes before its size line of 0, which marks it as the error of the listing that
    // could not be opened and not of the one before. Two elements for each of three folders make
    // six in all.
    lines.push_back(onThread(thread, "OfflineSyncProcessDiagnostics::getFolderListing() Folder: " +
                                         folder + " Error: Error 3: Path not found.") +
                    "\n");
    lines.push_back(
        onThread(thread, "runOfflineSyncProcessDiagnostics: " + folder + " listing size:0"));
  }
  return lines;
}

// Copies the elements from from up to but not including to. to is cut to the list's size, so the
// default npos means the rest: part(a, 11) of 25 elements gives 11 to 24. from is not cut, so a
// caller must keep it within the size, as interleaved does.
std::vector<std::string> part(const std::vector<std::string>& lines, std::size_t from,
                              std::size_t to = std::string::npos) {
  return {lines.begin() + static_cast<std::ptrdiff_t>(from),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(to, lines.size()))};
}

std::string joined(const std::vector<std::string>& lines) {
  std::string log;
  for (const auto& line : lines) log += line;
  return log;
}

// The runs' messages taken in turn, block of them from each, until all are used.
std::string interleaved(const std::vector<std::vector<std::string>>& runs, std::size_t block) {
  std::string log;
  // The loop has no end condition of its own; it ends with the first round in which no run had a
  // message left. With runs of 25 and 15 messages and a block of 4, the shorter one is used up in
  // round four, the longer one in round seven, and round eight returns the log.
  for (std::size_t from = 0;; from += block) {
    bool any = false;
    for (const auto& run : runs) {
      // A run that is used up has fewer messages than from. Cutting from to its size gives an
      // empty part, while the longer runs go on alone.
      for (const auto& line : part(run, std::min(from, run.size()), from + block)) {
        log += line;
        any = true;
      }
    }
    if (!any) return log;
  }
}

// A run in one line: its probes | its client | its listings | complete | its stopped commands.
std::string described(const Run& run) {
  // Gives text like "closed 38917 | no client | notes.txt, error, error | complete", so a failed
  // comparison shows the whole run at once.
  std::string text;
  // Each port appended on its own: mingw's GCC 12 at -O3 takes " " + a temporary string for an
  // overlapping copy (-Wrestrict).
  for (const auto& probe : run.probes) {
    // The text is still empty at the first probe, which is how the comma is left out there. A run
    // without probes therefore starts with " | ".
    text += std::string(text.empty() ? "" : ", ") + verdictName(probe.verdict);
    // A refused probe was never connected and has no port, so its name stands alone, as in
    // "greeting 39745, refused".
    if (probe.port) text += ' ' + std::to_string(*probe.port);
  }
  text += " | " + run.clientFolder.value_or("no client") + " |";
  for (std::size_t i = 0; i < run.listings.size(); ++i) {
    const Listing& listing = run.listings[i];
    // The separator is written even for a listing without entries or error, so the number of
    // listings can still be seen.
    text += i == 0 ? " " : ", ";
    if (listing.error) text += "error";
    for (std::size_t e = 0; e < listing.entries.size(); ++e)
      text += (e == 0 ? "" : " ") + listing.entries[e];
  }
  text += run.complete ? " | complete" : " | cut short";
  for (const auto& stopped : run.stoppedCommands)
    text += " | stopped after " + std::to_string(stopped.seconds) + " s";
  return text;
}

// Lines of several copies are mixed in different ways, and each run must come out the same as if
// it had been logged alone. Runs are ordered by their first line: with b's line first, onePort is
// run 1.
TEST(ReturnedLog, OverlappingRunsAreToldApartByThread) {
  // The expected texts follow the builders: two probes of which one has a port, Bridge's error,
  // the Desk folder's entries twice without "." and "..", and the stopped command.
  const std::string twoPorts =
      "greeting 39745, refused | C:\\Program Files (x86)\\Tavrin Desk | error, libzmq.dll "
      "TavrinSyncService.exe, libzmq.dll TavrinSyncService.exe | complete | stopped after 120 s";
  const std::string onePort = "closed 38917 | no client | notes.txt, error, error | complete";
  const std::string noPorts = " | no client | error, error, error | complete";
  const auto a = twoPortsRun("376");
  const auto b = onePortRun("412");
  struct Case {
    const char* name;
    std::string log;
    std::vector<std::string> runs;  // described(), oldest first
    std::vector<std::string> notes;
  };
  // In the fourth case b stands whole between a's probes and a's listings, so thread 376 comes
  // back and goes on with its own run, with its client line next. In the entries case both size
  // lines come first, 4 for a and 3 for b, and then the entries take turns, so one shared count
  // would end too early. With three runs, thread 376 has finished its three listings before it
  // returns, so its next line opens run 2 and the note names runs 2 and 3.
  const Case cases[] = {
      {"line by line", interleaved({a, b}, 1), {twoPorts, onePort}, {overlapped("runs 1 and 2")}},
      {"line by line, the other copy first",
       interleaved({b, a}, 1),
       {onePort, twoPorts},
       {overlapped("runs 1 and 2")}},
      {"in blocks of four",
       interleaved({a, b}, 4),
       {twoPorts, onePort},
       {overlapped("runs 1 and 2")}},
      {"one copy whole between the other's probes and its listings",
       joined(part(a, 0, 11)) + joined(b) + joined(part(a, 11)),
       {twoPorts, onePort},
       {overlapped("runs 1 and 2")}},
      // Each listing's entries are counted by its own thread: the other copy's lines between
      // them are neither entries nor an end.
      {"listing entries interleaved",
       joined(part(a, 0, 15)) + joined(part(b, 0, 8)) +
           interleaved({part(a, 15, 19), part(b, 8, 11)}, 1) + joined(part(a, 19)) +
           joined(part(b, 11)),
       {twoPorts, onePort},
       {overlapped("runs 1 and 2")}},
      // The first run's thread id comes back in the next run, which overlaps a third.
      {"three runs, the last two overlap",
       joined(noPortsRun("376")) + interleaved({a, b}, 1),
       {noPorts, twoPorts, onePort},
       {overlapped("runs 2 and 3")}},
      {"three copies at once",
       interleaved({a, noPortsRun("520"), b}, 2),
       {twoPorts, noPorts, onePort},
       {overlapped("runs 1, 2 and 3")}},
  };
  for (const auto& c : cases) {
    const ReadLog read = readRuns(c.log);
    std::vector<std::string> runs;
    // Comparing the texts as a vector checks the number of runs and their order together with
    // their content.
    for (const auto& run : read.runs) runs.push_back(described(run));
    EXPECT_EQ(runs, c.runs) << c.name;
    EXPECT_EQ(read.notes, c.notes) << c.name;
  }
}

// A hostile log can hold a bad line in every line: each kind is shown three times, then counted.
// An entry name far beyond a file name's length is cut, so that a hostile log cannot fill memory
// or the report; the cut keeps a character whole.
TEST(ReturnedLog, AnOverlongEntryNameIsCut) {
  const std::string folder = "C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync";
  // The name is 4025 bytes long, and the two bytes of \xC3\xA9 are its 1024th and 1025th. A cut at
  // 1024 bytes would split that character, so it is left out whole and 1023 bytes remain.
  const std::string longName = std::string(1023, 'x') + "\xC3\xA9" + std::string(3000, 'y');
  const ReadLog read =
      readRuns(warning("runOfflineSyncProcessDiagnostics: DesktopSync listing size:0") +
               warning("runOfflineSyncProcessDiagnostics: C:\\Program Files (x86)\\Tavrin "
                       "Bridge\\DesktopSync listing size:0") +
               warning("runOfflineSyncProcessDiagnostics: " + folder + " listing size:3") +
               warning("runOfflineSyncProcessDiagnostics: .") +
               warning("runOfflineSyncProcessDiagnostics: ..") +
               warning("runOfflineSyncProcessDiagnostics: " + longName));
  ASSERT_EQ(read.runs.size(), 1U);
  ASSERT_EQ(read.runs[0].listings.size(), 3U);
  // The cut name still counts as the third entry of size 3, and "." and ".." are left out as
  // usual, so it is the one entry of the third listing.
  EXPECT_EQ(read.runs[0].listings[2].entries, std::vector<std::string>{std::string(1023, 'x')});
  EXPECT_EQ(read.notes, std::vector<std::string>{"DiagnosticApp.log line 6: an entry name longer "
                                                 "than 1024 bytes, cut there"});
}

TEST(ReturnedLog, NotesOfOneKindAreCounted) {
  std::string log = kNoClientListings;
  for (int i = 0; i < 1000; ++i) log += warning("rawTCPDiagnosticZMQCall Initialised");
  const ReadLog read = readRuns(log);
  EXPECT_EQ(read.notes, (std::vector<std::string>{
                            "DiagnosticApp.log line 4: a probe line outside a probe block",
                            "DiagnosticApp.log line 5: a probe line outside a probe block",
                            "DiagnosticApp.log line 6: a probe line outside a probe block",
                            "DiagnosticApp.log: and 997 more line(s) like that: a probe line "
                            "outside a probe block",
                        }));

  // So are the groups of runs that overlapped.
  std::string overlaps;
  // Eight runs on eight threads, in four pairs. A pair's twelve messages are all written before
  // the next pair starts, so overlaps do not chain into one large group. Three groups are named
  // and the fourth is counted.
  for (const auto& [first, second] : {std::pair{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}})
    overlaps += interleaved({noPortsRun(first), noPortsRun(second)}, 1);
  EXPECT_EQ(readRuns(overlaps).notes,
            (std::vector<std::string>{overlapped("runs 1 and 2"), overlapped("runs 3 and 4"),
                                      overlapped("runs 5 and 6"),
                                      "and 1 more group(s) of runs that overlapped"}));
}

// Re-saved by an editor as UTF-16 (either byte order, with its mark) it reads as the same text.
TEST(ReturnedLog, AUtf16LogReadsAsItsText) {
  // The DesktopSync listing has one entry whose name needs two, three or more bytes in one
  // encoding or the other, and substr takes the other two listings from kNoClientListings to
  // complete the run.
  const std::string text =
      warning("rawTCPDiagnosticZMQCall Initialising Winsock...") +
      warning("rawTCPDiagnosticZMQCall connect error : 10061") +
      warning("runOfflineSyncProcessDiagnostics: DesktopSync listing size:1") +
      warning("runOfflineSyncProcessDiagnostics: Zo\xC3\xAB \xF0\x9F\x98\x80") +
      kNoClientListings.substr(kNoClientListings.find('\n') + 1);
  // "Zoë 😀" as UTF-16: the text is ASCII but for these units.
  const std::u16string units = u"Zo\u00EB \U0001F600";
  for (const bool little : {true, false}) {
    // The byte-order mark comes first and is what shows the byte order: FF FE for little endian,
    // FE FF for big endian.
    std::string utf16 = little ? "\xFF\xFE" : "\xFE\xFF";
    const std::string marker = "Zo\xC3\xAB \xF0\x9F\x98\x80";
    const auto at = text.find(marker);
    // Writes one unit in the chosen byte order: U+00EB becomes EB 00 in little endian and 00 EB in
    // big endian.
    const auto addUnit = [&](char16_t unit) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      utf16 += little ? std::string{low, high} : std::string{high, low};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i == at) {
        for (const char16_t unit : units) addUnit(unit);
        // The loop's own ++i adds the last step, so the nine bytes of the marker are passed by
        // adding eight.
        i += marker.size() - 1;
      } else {
        // Widening a byte to a unit is right for ASCII alone, since a char above 0x7F may be
        // negative and would extend its sign. The bytes of the marker, the one place with such
        // values, are handled in the branch above.
        addUnit(static_cast<char16_t>(text[i]));
      }
    }
    const ReadLog read = readRuns(utf16);
    // The conversion itself is noted, and nothing else is: a wrong byte order or a split surrogate
    // pair would bring further notes or a changed name.
    EXPECT_EQ(read.notes, std::vector<std::string>{
                              "DiagnosticApp.log was saved as UTF-16 and is read as such"});
    ASSERT_EQ(read.runs.size(), 1U);
    EXPECT_EQ(read.runs[0].probes.size(), 1U);
    ASSERT_FALSE(read.runs[0].listings.empty());
    // The entry is compared with its UTF-8 form, so the surrogate pair must have become one
    // character of four bytes again.
    EXPECT_EQ(read.runs[0].listings[0].entries, std::vector<std::string>{marker});
    EXPECT_TRUE(read.runs[0].complete);
  }
}

// A log pasted into a mail comes back with its long lines broken as a flowed text breaks them:
// after a blank, kept at the piece's end. The pieces are one line again; a short line ending in a
// blank is none, nor one whose next line is a log line.
TEST(ReturnedLog, LinesAMailClientBrokeAreOneAgain) {
  struct Case {
    const char* name;
    std::string log;
    std::vector<std::string> entries;  // of the first listing
    std::vector<std::string> notes;
  };
  // The Bridge and Desk listings, which complete the run after a case's own DesktopSync listing.
  const std::string rest = kNoClientListings.substr(kNoClientListings.find('\n') + 1);
  // In the first case the line is broken inside its header, before its text and twice inside a
  // name. The blank stays at the end of each piece, so joining "Tavrin ", "Desk " and "Setup.exe"
  // adds nothing and gives the name back. In the second case the next line has a header of its
  // own; joining it would swallow Bridge's size line and change the name. In the third, the line
  // "entry" ends without a blank, so the lines after it are not part of the name, and they leave
  // no note.
  const Case cases[] = {
      {"a listing's lines broken in their header and text",
       "- 2026-12-16 22:20:07.722 UTC (2026-12-16 22:20:07.722) [      36] \r\n"
       "Warning: runOfflineSyncProcessDiagnostics: DesktopSync listing size:3\r\n"
       "- 2026-12-16 22:20:07.722 UTC (2026-12-16 22:20:07.722) [      36] Warning: \r\n"
       "runOfflineSyncProcessDiagnostics: .\r\n" +
           warning("runOfflineSyncProcessDiagnostics: ..") +
           "- 2026-12-16 22:20:07.722 UTC (2026-12-16 22:20:07.722) [      36] Warning: \r\n"
           "runOfflineSyncProcessDiagnostics: Tavrin \r\nDesk \r\nSetup.exe\r\n" +
           rest,
       {"Tavrin Desk Setup.exe"},
       {}},
      {"an entry ending in a blank, the next line a log line",
       warning("runOfflineSyncProcessDiagnostics: DesktopSync listing size:3") +
           warning("runOfflineSyncProcessDiagnostics: .") +
           warning("runOfflineSyncProcessDiagnostics: ..") +
           warning("runOfflineSyncProcessDiagnostics: a blank at the end ") + rest,
       {"a blank at the end "},
       {}},
      {"a short line ending in a blank",
       warning("runOfflineSyncProcessDiagnostics: DesktopSync listing size:3") +
           warning("runOfflineSyncProcessDiagnostics: .") +
           warning("runOfflineSyncProcessDiagnostics: ..") +
           warning("runOfflineSyncProcessDiagnostics: entry") + "a short one \nnot joined\n" + rest,
       {"entry"},
       {}},
  };
  for (const auto& c : cases) {
    const ReadLog read = readRuns(c.log);
    ASSERT_EQ(read.runs.size(), 1U) << c.name;
    ASSERT_FALSE(read.runs[0].listings.empty()) << c.name;
    EXPECT_EQ(read.runs[0].listings[0].entries, c.entries) << c.name;
    // Completeness shows that the pieces were counted as one entry and that the listings after
    // them were still found.
    EXPECT_TRUE(read.runs[0].complete) << c.name;
    EXPECT_EQ(read.notes, c.notes) << c.name;
  }
}

TEST(ReturnedLog, ValidUtf8ReplacesBrokenPiecesAndNuls) {
  // The length is given because a literal alone would end at its NUL. NUL is replaced although it
  // is valid UTF-8, and so is the lone \xFF. The expected text is split into two literals because
  // a hex escape takes every hex digit after it: written together, \xBD and the letter b would be
  // read as one escape.
  EXPECT_EQ(TavrinDesk::validUtf8(std::string("a\0b\xFF", 4)),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // Valid text of more than one byte per character comes back unchanged.
  EXPECT_EQ(TavrinDesk::validUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace DiagnosticSummary
