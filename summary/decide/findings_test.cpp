/*
 * Builds folder summaries in memory, passes them with the asked ports to findingsOf, and compares
 * the findings with those written out by hand. Small builders fill the summary fields that
 * summarizeSet would otherwise fill from parsed files, and two of them start from the one-run
 * folder and change its run. The first table checks codes and their order, the second the
 * evidence, reply and notes of one finding, the third the packing time. The last two tests go one
 * step further and join a folder's findings into one customer message. A change to a builder's
 * defaults therefore reaches many cases at once.
 */
#include "decide/findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DiagnosticSummary {
namespace {

// A complete set, so that "files-missing" stays out of cases about something else; a folder with
// only the log does get that code. The log comes first, as in the folders summarizeSet reads,
// where a first name other than the log's means the log is missing.
const std::vector<std::string> kAllFiles = {"DiagnosticApp.log", "netstat1.log", "netstat2.log",
                                            "netstat3.log", "netstat4.log"};
// The subscription option's port comes first, the request option's second: {{}, 5002} in the table
// below asks for the req port alone. The order matters because a run with exactly two probes is
// matched to the options by position.
const AskedPorts kBoth{5001, 5002};

// An empty port stands for a probe whose port the log does not tell, as in the refusals below.
// Such a probe can still be named when the run has two: optionOfProbe takes index 0 as
// zmq_sub_port and index 1 as zmq_req_port, and nameOfProbe adds the asked port. With kBoth,
// {probe({}, Refused), greetingReq} is thus a refusal on 5001. A lone probe without a port gets
// neither option nor port.
PortProbe probe(std::optional<int> port, Verdict verdict, std::string detail = "") {
  return {port, verdict, std::move(detail), true};
}

// A folder whose newest run probed these ports, found the client or not; netstat2.log as given.
FolderSummary folder(std::vector<PortProbe> probes, bool client = true,
                     std::vector<PortInNetstat> netstat = {},
                     std::vector<std::string> files = kAllFiles) {
  // The result holds exactly one run, with no start time, and no packing time is set. With its
  // defaults it raises no finding of its own, so a case's codes come from what it passes in:
  // probes, a client not found, netstat lines or a shorter file list.
  FolderSummary summary;
  summary.filesFound = std::move(files);
  Run run;
  run.probes = std::move(probes);
  if (client) run.clientFolder = "C:\\Program Files (x86)\\Tavrin Desk";
  summary.log.runs.push_back(run);
  summary.netstat = std::move(netstat);
  return summary;
}

// The folder's runs, oldest first: each started at its time and probed these ports.
FolderSummary runs(const std::vector<std::pair<std::string, std::vector<PortProbe>>>& started) {
  FolderSummary summary = folder({});
  // folder({}) brings a run without probes or start time. Left in, it would stand as the oldest
  // run before those the case lists.
  summary.log.runs.clear();
  for (const auto& [time, probes] : started) {
    Run run;
    run.utcStart = time;
    run.probes = probes;
    // The client is found in each run, so "client-not-found" cannot join the codes of a case that
    // is about ports. The runs keep the order given and are not sorted by time, which the case
    // with the clock set back depends on.
    run.clientFolder = "C:\\Program Files (x86)\\Tavrin Desk";
    summary.log.runs.push_back(std::move(run));
  }
  return summary;
}

// A folder whose newest run logged these stopped commands and failures of the commands' runner.
FolderSummary commands(std::vector<StoppedCommand> stopped,
                       std::vector<std::string> failures = {}) {
  FolderSummary summary = folder({});
  // The run has no probes, so a case that also asks for ports gets "ports-not-probed" as well.
  // That is why the code table passes no ports with these summaries.
  summary.log.runs.back().stoppedCommands = std::move(stopped);
  summary.log.runs.back().commandFailures = std::move(failures);
  return summary;
}

// What was given, without a run read from it.
FolderSummary noRun(std::vector<std::string> files, bool givenEmpty = false,
                    bool logUnreadable = false) {
  // The run list stays empty, and the arguments tell apart the reasons for it: givenEmpty an empty
  // folder from one with other files only, logUnreadable a log that cannot be read from one
  // without a run. The two flags are positional, so an unreadable log is written as (files, false,
  // true).
  FolderSummary summary;
  summary.filesFound = std::move(files);
  summary.givenEmpty = givenEmpty;
  summary.logUnreadable = logUnreadable;
  return summary;
}

// The text says 5001 whichever port the line is filed under; cases file it under 5002 too. What
// counts is the PortLine's process id and its last value, true for a listener.
PortLine listening(std::uint64_t pid) { return {"TCP 0.0.0.0:5001 HOST:0 LISTENING", pid, true}; }

// The tool's own command lines, as it logs them on a customer's machine.
const std::string kLogs = "\"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\";
// kLogs opens a quote that the file name's end closes here, so the command ends at that quote;
// with " & calc" after it, the same text is expected to count as unknown. kLogs has to stay
// defined above these two, since constants in one file are initialized in the order written.
const std::string kNetstat2 = "netstat.exe -a -o > " + kLogs + "netstat2.log\"";
const std::string kNetstat4 = "netsh firewall show config> " + kLogs + "netstat4.log\"";
// Those commands by their place in the tool's table, and the runner's step "command not started".
constexpr std::size_t kNetstat2Command = 1;
// The expected findings take these numbers, not the command's text. Places count from zero, so
// netstat2.log's command is 1 and netstat4.log's is 3; a change in the table's order has to be
// made here too.
constexpr std::size_t kNetstat4Command = 3;
constexpr std::size_t kStepNotStarted = 2;

// Keeps order and duplicates, so a comparison with a list checks both: two refused ports must give
// "port-refused" twice, not once.
std::vector<std::string> codesOf(const std::vector<Finding>& findings) {
  std::vector<std::string> codes;
  codes.reserve(findings.size());
  for (const auto& finding : findings) codes.push_back(finding.code);
  return codes;
}

// Each case expects the full list of codes, so an extra finding fails it as much as a lost one. An
// empty list means that nothing calls for a reply.
TEST(Findings, EachOutcomeGetsItsCodes) {
  const std::vector<std::string> netstatFiles = {"netstat1.log", "netstat2.log", "netstat3.log",
                                                 "netstat4.log"};
  FolderSummary rejected = noRun(kAllFiles);
  // The log file is there and has no run, but it is marked as empty. This flag alone separates
  // "command-line-rejected" from the "no-run" that noRun(kAllFiles) gives.
  rejected.log.empty = true;
  // The shape of a failure that is recognized: the step, the tool's command, then " Error: " and
  // the system's text. Further down, the same command after "command started: ", or without the
  // error part, is expected as "command-unknown".
  const std::string failed = "command not started: " + kNetstat4 + " Error: Error 2: x";
  const auto greeting = probe(5001, Verdict::Greeting);
  const auto greetingReq = probe(5002, Verdict::Greeting);
  struct Case {
    const char* outcome;
    FolderSummary summary;
    AskedPorts asked;
    // In the order findingsOf returns them: a lone refusal with two ports asked gives
    // "port-not-probed" before "port-refused".
    std::vector<std::string> codes;
  };
  // An earlier greeting turns a refusal into "port-stopped-answering" only under two conditions
  // shown here. The earlier run must have probed the same pair: 5001 and 6002 do not match 5001
  // and 5002, although 5001 greeted. And the greeting must be on the refused port: with 5001
  // silent and 5002 greeting before, a refusal on 5001 stays "port-refused".
  const Case cases[] = {
      {"both ports greeted, client found", folder({greeting, greetingReq}), kBoth, {}},
      {"no port asked, client found", folder({}), {}, {}},
      {"an empty folder", noRun({}, true), kBoth, {"no-files"}},
      {"other files only", noRun({}), kBoth, {"no-tool-files"}},
      {"only the BOM", rejected, kBoth, {"command-line-rejected"}},
      {"only the netstat files", noRun(netstatFiles), kBoth, {"log-missing"}},
      {"one netstat file", noRun({"netstat2.log"}), kBoth, {"log-missing", "files-missing"}},
      {"a log without a run", noRun(kAllFiles), kBoth, {"no-run"}},
      {"a log that cannot be read", noRun(kAllFiles, false, true), kBoth, {"log-unreadable"}},
      {"an unreadable log alone",
       noRun({"DiagnosticApp.log"}, false, true),
       kBoth,
       {"log-unreadable", "files-missing"}},
      {"only the log",
       folder({greeting, greetingReq}, true, {}, {"DiagnosticApp.log"}),
       kBoth,
       {"files-missing"}},
      {"client not found", folder({greeting, greetingReq}, false), kBoth, {"client-not-found"}},
      {"both refused",
       folder({probe({}, Verdict::Refused), probe({}, Verdict::Refused)}),
       kBoth,
       {"port-refused", "port-refused"}},
      {"an HTTP reply",
       folder({probe(5001, Verdict::Reply, "HTTP/1.1 404"), greetingReq}),
       kBoth,
       {"port-not-zeromq"}},
      {"closed", folder({greeting, probe(5002, Verdict::Closed)}), kBoth, {"port-not-zeromq"}},
      {"silent", folder({probe(5001, Verdict::Silent), greetingReq}), kBoth, {"port-not-zeromq"}},
      {"failed",
       folder({probe(5001, Verdict::Failed, "connect error : 10013"), greetingReq}),
       kBoth,
       {"port-failed"}},
      {"options lost", folder({}), kBoth, {"ports-not-probed"}},
      {"only the req port probed", folder({greetingReq}), kBoth, {"port-not-probed"}},
      {"a lone refusal",
       folder({probe({}, Verdict::Refused)}),
       kBoth,
       {"port-not-probed", "port-refused"}},
      {"only the asked req port", folder({greetingReq}), {{}, 5002}, {}},
      {"ports swapped",
       folder({probe(5002, Verdict::Greeting), probe(5001, Verdict::Greeting)}),
       kBoth,
       {"ports-swapped"}},
      {"another port",
       folder({probe(6001, Verdict::Greeting), greetingReq}),
       kBoth,
       {"other-port"}},
      {"the same port logged twice", folder({greeting, greeting}), kBoth, {"same-port-twice"}},
      {"the same port refused twice",
       folder({probe({}, Verdict::Refused), probe({}, Verdict::Refused)}),
       {5001, 5001},
       {"same-port-asked", "port-refused", "port-refused"}},
      // Support asked for one port twice: the customer's other port is no mistake of theirs.
      {"the same port asked, two logged",
       folder({greeting, probe(6002, Verdict::Greeting)}),
       {5001, 5001},
       {"same-port-asked"}},
      {"refused after a greeting with the same ports",
       runs({{"2026-12-18 12:10:05.120", {greeting, greetingReq}},
             {"2026-12-18 12:14:31.004", {probe({}, Verdict::Refused), greetingReq}}}),
       kBoth,
       {"port-stopped-answering"}},
      {"refused after a greeting with other ports",
       runs({{"2026-12-18 12:10:05.120", {greeting, probe(6002, Verdict::Greeting)}},
             {"2026-12-18 12:14:31.004", {probe({}, Verdict::Refused), greetingReq}}}),
       kBoth,
       {"port-refused"}},
      {"refused after a greeting on the other port",
       runs({{"2026-12-18 12:10:05.120", {probe(5001, Verdict::Silent), greetingReq}},
             {"2026-12-18 12:14:31.004", {probe({}, Verdict::Refused), greetingReq}}}),
       kBoth,
       {"port-refused"}},
      {"a command stopped", commands({{kNetstat2, 120, std::nullopt}}), {}, {"command-stopped"}},
      {"a command's output capped", commands({{kNetstat2, 0, 64}}), {}, {"command-capped"}},
      {"a command not started", commands({}, {failed}), {}, {"command-failed"}},
      // Only the tool's own commands, as it logs them, are named to the customer.
      {"a stopped command not the tool's",
       commands({{"netstat.exe -a -o > \"C:\\x\\netstat2.log\"", 120, std::nullopt},
                 {kNetstat2 + " & calc", 120, std::nullopt},
                 {"netstat.exe -a -o > \"C:\\TavrinDesk\\logs\\netstat4.log\"", 0, 64}}),
       {},
       {"command-unknown", "command-unknown", "command-unknown"}},
      {"a failure not the tool's",
       commands({}, {"command not started: calc.exe Error: Error 2: x",
                     "command started: " + kNetstat4 + " Error: Error 2: x",
                     "command not started: " + kNetstat4}),
       {},
       {"command-unknown", "command-unknown", "command-unknown"}},
      {"a listener on a silent port",
       folder({probe(5001, Verdict::Silent), greetingReq}, true,
              {{"zmq_sub_port", 5001, {listening(4242)}}}),
       kBoth,
       {"port-not-zeromq", "pid-on-port"}},
      // The probe's own TIME_WAIT (PID 0), the kernel (4) and a greeting port's listener ask for
      // nothing.
      {"only idle, kernel and greeting processes",
       folder({greeting, probe({}, Verdict::Refused)}, true,
              {{"zmq_sub_port", 5001, {listening(777)}},
               {"zmq_req_port", 5002, {listening(0), listening(4)}}}),
       kBoth,
       {"port-refused"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(codesOf(findingsOf(c.summary, c.asked)), c.codes) << c.outcome;
}

// Each reply is made for what happened, with what the files show: the replies' own test states
// their words.
TEST(Findings, EachReplySaysWhatHappened) {
  const auto greeting = probe(5001, Verdict::Greeting);
  const auto greetingReq = probe(5002, Verdict::Greeting);
  // It carries no port, so its place in the run decides the name: first in the run it is 5001 for
  // zmq_sub_port, second it is 5002 for zmq_req_port, given kBoth.
  const auto refused = probe({}, Verdict::Refused, "connect error : 10061");
  const PortName sub{5001, "zmq_sub_port"};
  struct Case {
    const char* outcome;
    FolderSummary summary;
    // When empty, the reply's ports come from the runs: the newest that logged any gives {5001,
    // 5002, true}, even if a later run logged none. If no run logged a port, both stay empty and
    // the third value is still true, so both options are named with placeholders.
    AskedPorts asked;
    // Built by the function that makes the real finding, so a case checks that the right one was
    // chosen with the right arguments, not how the reply is worded.
    Finding expected;  // of the finding whose reply is checked, the first with its code
  };
  // The first case has a greeting at 12:10 and refusals at 12:11 and 12:14. The reply must name
  // 12:10, the last greeting, and 12:14, the newest run; the refusal between is passed over. In
  // the second, the run at 08:00 probed 6002 instead of 5002, so the last greeting that counts is
  // the one at 23:58 the day before, and both dates are needed.
  const Case cases[] = {
      {"refused after a greeting, the same day",
       runs({{"2026-12-18 12:10:05.120", {greeting, greetingReq}},
             {"2026-12-18 12:11:40.500", {refused, greetingReq}},
             {"2026-12-18 12:14:31.004", {refused, greetingReq}}}),
       kBoth,
       portStoppedAnsweringFinding(kBoth, sub, {"2026-12-18", "12:10"}, {"2026-12-18", "12:14"})},
      {"refused a day after the last greeting, a run asked other ports between",
       runs({{"2026-12-18 23:58:00.000", {greeting, greetingReq}},
             {"2026-12-19 08:00:00.000", {greeting, probe(6002, Verdict::Greeting)}},
             {"2026-12-19 09:02:13.777", {greeting, refused}}}),
       kBoth,
       portStoppedAnsweringFinding(kBoth, {5002, "zmq_req_port"}, {"2026-12-18", "23:58"},
                                   {"2026-12-19", "09:02"})},
      // The greeting's time would read as after the refusal.
      {"refused after a greeting, the clock set back between",
       runs({{"2026-12-18 19:10:05.120", {greeting, greetingReq}},
             {"2026-12-18 14:23:40.500", {refused, greetingReq}}}),
       kBoth, portStoppedAnsweringEarlierFinding(kBoth, sub, {"2026-12-18", "14:23"})},
      {"the same port for both options", folder({greeting, probe(5001, Verdict::Silent)}), kBoth,
       samePortTwiceFinding(kBoth, 5001)},
      {"the same port asked by support",
       folder({greeting, greetingReq}),
       {5001, 5001},
       samePortAskedFinding(5001)},
      {"no probe", folder({}), kBoth, portsNotProbedFinding(kBoth)},
      // The tool logs a reply's line ends escaped; the customer reads its first line only.
      {"an HTTP reply, its process id known",
       folder({probe(5001, Verdict::Reply,
                     "HTTP/1.1 404 Not Found\\r\\nContent-Length: 0\\r\\n\\r\\n"),
               greetingReq},
              true, {{"zmq_sub_port", 5001, {listening(4242)}}}),
       kBoth,
       portNotZeroMqFinding(kBoth, sub, OtherAnswer::Reply, "HTTP/1.1 404 Not Found",
                            {{4242}, {5001}})},
      {"a reply that is one line feed",
       folder({probe(5001, Verdict::Reply, "\\nrest"), greetingReq}), kBoth,
       portNotZeroMqFinding(kBoth, sub, OtherAnswer::Reply, "", {{}, {5001}})},
      {"a failed probe, its process id known",
       folder({probe(5001, Verdict::Failed, "connect error : 10013"), greetingReq}, true,
              {{"zmq_sub_port", 5001, {listening(4242)}}}),
       kBoth, portFailedFinding(kBoth, sub, "connect error : 10013", {{4242}, {5001}})},
      {"no log, the network files there",
       noRun({"netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"}), kBoth,
       logMissingFinding(kBoth)},
      {"a log without a run", noRun(kAllFiles), {}, noRunFinding({})},
      {"a log that cannot be read", noRun(kAllFiles, false, true), kBoth, logUnreadableFinding()},
      {"other files only", noRun({}), kBoth, noToolFilesFinding(kBoth)},
      {"an empty folder", noRun({}, true), {}, noFilesFinding({})},
      // The commands a reply names are the tool's own, never the log's text.
      {"a stopped command",
       commands({{kNetstat2, 120, std::nullopt}}),
       {},
       commandStoppedFinding(kNetstat2Command, 120)},
      {"a capped command",
       commands({{"netsh firewall show config> \"D:\\P\\TavrinDesk\\logs\\netstat4.log\"", 0, 64}}),
       {},
       commandCappedFinding(kNetstat4Command, 64)},
      {"a command not started",
       commands({}, {"command not started: " + kNetstat4 +
                     " Error: Error 2: The system cannot find the file specified."}),
       {},
       commandFailedFinding(kNetstat4Command, kStepNotStarted)},
      {"a stopped command not the tool's",
       commands({{kNetstat2 + " & del /q *\x1b[2J", 120, std::nullopt}}), kBoth,
       commandUnknownFinding(kBoth, "stopped command", kNetstat2 + " & del /q *\x1b[2J")},
      {"a failure not the tool's",
       commands({}, {"command not started: cmd /c calc Error: Error 2: x"}),
       {},
       commandUnknownFinding({}, "failed command",
                             "command not started: cmd /c calc Error: Error 2: x")},
      // Without ports from support, the command takes those a run logged.
      {"no ports asked: the newest run's",
       folder({probe(5001, Verdict::Reply, "x"), greetingReq}),
       {},
       portNotZeroMqFinding({5001, 5002, true}, sub, OtherAnswer::Reply, "x", {{}, {5001}})},
      {"no ports asked, the newest run logged none: an earlier run's",
       runs({{"2026-12-18 12:10:05.120", {probe(5001, Verdict::Reply, "x"), greetingReq}},
             {"2026-12-18 12:14:31.004", {refused, refused}}}),
       {},
       portRefusedFinding({5001, 5002, true}, {std::nullopt, "zmq_sub_port"})},
      {"no ports asked, no run logged any",
       runs({{"2026-12-18 12:14:31.004", {refused, refused}}}),
       {},
       portRefusedFinding({std::nullopt, std::nullopt, true}, {std::nullopt, "zmq_sub_port"})},
  };
  for (const auto& c : cases) {
    const auto findings = findingsOf(c.summary, c.asked);
    // Takes the first finding with the code, because a folder can hold several: with both ports
    // refused, the expected one is that of zmq_sub_port, the first probe.
    const auto found = std::find_if(findings.begin(), findings.end(),
                                    [&](const Finding& f) { return f.code == c.expected.code; });
    // Ends the test when the code is not found, since the checks below read through the iterator.
    ASSERT_NE(found, findings.end()) << c.outcome;
    EXPECT_EQ(found->seen, c.expected.seen) << c.outcome;
    EXPECT_EQ(replyOf(*found), replyOf(c.expected)) << c.outcome;
    EXPECT_EQ(found->notes, c.expected.notes) << c.outcome;
  }
}

// Packed more than an hour after the newest run started, the files may be an older run's: the
// customer's last command may have stopped the tool at once.
TEST(Findings, FilesPackedLongAfterTheRunAskForTheCommandAgain) {
  struct Case {
    const char* what;
    std::optional<std::string> packed;
    std::optional<std::string> age;  // as the finding says it, when there is one
    // When present, this time is compared with the run's local start instead of its UTC start. The
    // default lets the cases that know only UTC leave it out.
    std::optional<std::string> packedLocal = std::nullopt;
  };
  // The run started 12:10:05 UTC, 13:10:05 on the customer's wall clock.
  const Case cases[] = {
      {"not known when packed", std::nullopt, std::nullopt},
      {"packed within the hour", "2026-12-18 13:10:05", std::nullopt},
      {"packed an hour and a minute after", "2026-12-18 13:11:05", "1 hour"},
      {"packed days after", "2026-12-21 08:00:00", "2 days"},
      {"packed before the run (another clock)", "2026-12-18 09:00:00", std::nullopt},
      {"a packing time that is no time", "2026-12-18 25:00:00", std::nullopt},
      // A zip's wall clock read in support's zone, an hour behind the customer's: half an hour
      // after the run on the customer's clock, not ninety minutes.
      {"a zip's wall clock, the customer's zone ahead", "2026-12-18 13:40:05", std::nullopt,
       "2026-12-18 13:40:05"},
      {"a zip's wall clock, days after", "2026-12-20 13:40:05", "2 days", "2026-12-20 13:40:05"},
  };
  // Run start 12:10:05 UTC and packing at 13:11:05 make an hour and a minute, told as "1 hour";
  // 08:00:00 three dates later is 2 days and almost 20 hours, told as "2 days", so the age is
  // rounded down. For the zip, 13:40:05 against the local start 13:10:05 is 30 minutes and gives
  // no finding, where the UTC times would give 90.
  for (const auto& c : cases) {
    FolderSummary summary =
        runs({{"2026-12-18 12:10:05.120",
               {probe(5001, Verdict::Greeting), probe(5002, Verdict::Greeting)}}});
    // Set in every case, also in those without packedLocal. There it must not be used: 13:11:05 is
    // only a minute after this local start, yet the finding is expected.
    summary.log.runs.back().localStart = "2026-12-18 13:10:05.120";
    summary.packedUtc = c.packed;
    summary.packedLocal = c.packedLocal;
    const auto findings = findingsOf(summary, kBoth);
    const auto found = std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
      return f.code == "run-older-than-files";
    });
    // Checks both directions at once: a finding where none is expected fails too. It also guards
    // the lines below, which read through found only when an age is given.
    ASSERT_EQ(found != findings.end(), c.age.has_value()) << c.what;
    if (c.age) {
      EXPECT_EQ(found->notes, runOlderThanFilesFinding(kBoth, *c.age, *c.packed).notes) << c.what;
    }
  }
}

// The merged message of a folder's findings: the terminal's escape in a reply neutered, each
// port's own reply and one listing of the port nobody named (the replies' test orders them).
TEST(Findings, TheMergedMessageAsksEachStepOnceInOrder) {
  // One folder with four kinds of trouble: three netstat files missing, a refusal without a port,
  // a reply that holds a terminal escape, and no client. By position the refusal is the sub
  // port's, 5001.
  const FolderSummary summary =
      folder({probe({}, Verdict::Refused), probe(5002, Verdict::Reply, "HTTP/1.1 404\x1b[2J")},
             false, {}, {"DiagnosticApp.log", "netstat2.log"});
  const auto findings = findingsOf(summary, kBoth);
  // The missing files come first, then the ports in probe order, then the client.
  EXPECT_EQ(codesOf(findings), (std::vector<std::string>{"files-missing", "port-refused",
                                                         "port-not-zeromq", "client-not-found"}));
  // The escape character must arrive as "?", while the printable "[2J" after it stays. The process
  // id list is empty because the folder has no netstat lines, so only port 5002 is passed on.
  EXPECT_EQ(mergedMessage(findings),
            mergedMessage({filesMissingFinding({"netstat1.log", "netstat3.log", "netstat4.log"}),
                           portRefusedFinding(kBoth, {5001, "zmq_sub_port"}),
                           portNotZeroMqFinding(kBoth, {5002, "zmq_req_port"}, OtherAnswer::Reply,
                                                "HTTP/1.1 404?[2J", {{}, {5002}}),
                           clientNotFoundFinding()}));
  // A finding for support alone gives the customer nothing to read.
  EXPECT_EQ(mergedMessage(findingsOf(folder({probe(5001, Verdict::Greeting)}), {5001, 5001})), "");
}

// Two ports held by listeners: one tasklist names both processes.
TEST(Findings, OneTasklistNamesEveryListener) {
  // Process 900 has a line on 5001 but is not a listener, so it must not be named. Process 4242
  // listens on both ports and must be named once, which leaves 4242 and 5150 for the two ports
  // together.
  const FolderSummary summary =
      folder({probe(5001, Verdict::Closed), probe(5002, Verdict::Silent)}, true,
             {{"zmq_sub_port", 5001, {listening(4242), {"TCP 127.0.0.1:5001 h:50123", 900, false}}},
              {"zmq_req_port", 5002, {listening(5150), listening(4242)}}});
  const auto findings = findingsOf(summary, kBoth);
  // Has to hold before the next check, which takes the last finding to be "pid-on-port".
  ASSERT_EQ(codesOf(findings),
            (std::vector<std::string>{"port-not-zeromq", "port-not-zeromq", "pid-on-port"}));
  EXPECT_EQ(replyOf(findings.back()), replyOf(pidOnPortFinding({{4242, 5150}, {5001, 5002}})));
  const std::string message = mergedMessage(findings);
  // The first and the last place of the word being the same means that it does not occur twice,
  // although three findings concern these processes.
  EXPECT_EQ(message.find("tasklist"), message.rfind("tasklist")) << message;
}

}  // namespace
}  // namespace DiagnosticSummary
