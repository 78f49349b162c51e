/*
 * Checks findingsOf on summaries built in memory, without reading any files. The first test
 * compares only the codes, over a table of outcomes; the other two also compare the wording,
 * including the message mergedMessage builds from the findings. The helper folder builds a summary
 * with one run, and its defaults (all files, client found, no netstat lines) add no finding, so a
 * case's codes come from what it sets itself.
 */
#include "findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DiagnosticSummary {
namespace {

// The log stands first because findingsOf looks for it at the front. Leaving a name out brings
// files-missing into the codes.
const std::vector<std::string> kAllFiles = {"DiagnosticApp.log", "netstat1.log", "netstat2.log",
                                            "netstat3.log", "netstat4.log"};
// The sub port, then the req port. They differ, so a logged number points to one option only.
const AskedPorts kBoth{5001, 5002};

// An empty port stands for a probe whose number was not logged; with two probes its place in the
// run then decides which asked port it gets.
PortProbe probe(std::optional<int> port, Verdict verdict, std::string detail = "") {
  return {port, verdict, std::move(detail), true};
}

// A folder whose newest run probed these ports, found the client or not; netstat2.log as given.
FolderSummary folder(std::vector<PortProbe> probes, bool client = true,
                     std::vector<PortInNetstat> netstat = {},
                     std::vector<std::string> files = kAllFiles) {
  FolderSummary summary;
  summary.filesFound = std::move(files);
  Run run;
  run.probes = std::move(probes);
  // Leaving clientFolder unset is what brings client-not-found.
  if (client) run.clientFolder = "C:\\Program Files (x86)\\Tavrin Desk";
  // The only run, so cases that change runs.back() change the one findingsOf judges.
  summary.log.runs.push_back(run);
  summary.netstat = std::move(netstat);
  return summary;
}

// The text names port 5001 even where a case files the line under 5002: the expected results
// follow the pid and the port of the surrounding PortInNetstat. The last member marks a listener.
PortLine listening(std::uint64_t pid) { return {"TCP 0.0.0.0:5001 HOST:0 LISTENING", pid, true}; }

// Order and repeats are kept, so two refused ports must give port-refused twice.
std::vector<std::string> codesOf(const std::vector<Finding>& findings) {
  std::vector<std::string> codes;
  codes.reserve(findings.size());
  for (const auto& finding : findings) codes.push_back(finding.code);
  return codes;
}

TEST(Findings, EachOutcomeGetsItsCodes) {
  // No log at the front and no runs: the check for an empty log is passed over, and files-missing
  // is the only finding.
  FolderSummary noRun;
  noRun.filesFound = {"netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"};
  // Here the log is among the files but empty, so findingsOf returns before it looks at ports or
  // missing files.
  FolderSummary rejected = folder({});
  rejected.log.runs.clear();
  rejected.log.empty = true;
  // 120 seconds and no output size: the command counts as stopped. The next one has a size of 64,
  // so it counts as capped and its 0 seconds are not used.
  FolderSummary stopped = folder({});
  stopped.log.runs.back().stoppedCommands.push_back(
      {"netstat.exe -a -o > \"C:\\l\\n.log\"", 120, std::nullopt});
  FolderSummary capped = folder({});
  capped.log.runs.back().stoppedCommands.push_back({"netstat.exe -r > \"C:\\l\\n.log\"", 0, 64});
  // Failures are plain log texts, each giving one command-failed.
  FolderSummary notStarted = folder({});
  notStarted.log.runs.back().commandFailures.emplace_back(
      "command not started: netsh firewall show state > \"C:\\l\\n.log\" Error: Error 2: x");
  const auto greeting = probe(5001, Verdict::Greeting);
  const auto greetingReq = probe(5002, Verdict::Greeting);
  // The outcome is printed when a case fails; codes must match in full and in order.
  struct Case {
    const char* outcome;
    FolderSummary summary;
    AskedPorts asked;
    std::vector<std::string> codes;
  };
  // Three cases worth tracing. A lone refusal has no number, so it gives port-not-probed without a
  // tested port, then port-refused for the probe itself. In "another port", 6001 stands first, so
  // it is held against the sub port's 5001. In the last case process 777 listens on 5001, but that
  // port greeted and is skipped, and 0 and 4 do not count as listeners to ask about, so only the
  // refusal on 5002 remains.
  const Case cases[] = {
      {"both ports greeted, client found", folder({greeting, greetingReq}), kBoth, {}},
      {"no port asked, client found", folder({}), {}, {}},
      {"nothing sent back", FolderSummary{}, kBoth, {"no-files"}},
      {"only the BOM", rejected, kBoth, {"command-line-rejected"}},
      {"only the netstat files", noRun, kBoth, {"files-missing"}},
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
      {"a command stopped", stopped, {}, {"command-stopped"}},
      {"a command's output capped", capped, {}, {"command-capped"}},
      {"a command not started", notStarted, {}, {"command-failed"}},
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
  // EXPECT_EQ lets the remaining cases run after a failure.
  for (const auto& c : cases)
    EXPECT_EQ(codesOf(findingsOf(c.summary, c.asked)), c.codes) << c.outcome;
}

// Four findings, from files, ports and client, are merged into one text with numbered steps.
TEST(Findings, TheMergedMessageAsksEachStepOnceInOrder) {
  // The first probe has no number and gets 5001 from its place. There are no netstat lines, so no
  // process is known; 5001 was refused, which leaves 5002 as the only port to search for.
  const FolderSummary summary =
      folder({probe({}, Verdict::Refused), probe(5002, Verdict::Reply, "HTTP/1.1 404\x1b[2J")},
             false, {}, {"DiagnosticApp.log", "netstat2.log"});
  const auto findings = findingsOf(summary, kBoth);
  // Findings on files come first, then one per probe, then the client.
  EXPECT_EQ(codesOf(findings), (std::vector<std::string>{"files-missing", "port-refused",
                                                         "port-not-zeromq", "client-not-found"}));
  // The whole text is compared, so a change to the wording of any of these findings shows up here.
  // The escape byte in the reply must arrive as a question mark, with the plain characters after
  // it kept. The request to run the tool again appears once, though several findings are merged.
  EXPECT_EQ(
      mergedMessage(findings),
      "We did not receive netstat1.log, netstat3.log and netstat4.log from the tool's folder. "
      "Nothing answered on port 5001 (zmq_sub_port): no program was listening on it when the tool "
      "ran. Another kind of program answered on port 5002 (zmq_req_port), not Tavrin Desk: it "
      "replied \"HTTP/1.1 404?[2J\". The files cannot tell which program that is. The tool did "
      "not find Tavrin Desk in the folders it checks.\n"
      "\n"
      "Please:\n"
      "1. Open a Command Prompt, run netstat -a -o -n | findstr /C:\":5002 \" and send us what "
      "it prints (before restarting anything).\n"
      "2. Tell us in which folder Tavrin Desk is installed, if it is installed on this "
      "computer.\n"
      "3. Make sure Tavrin Desk is running (start it if it is not) and that it is set to use the "
      "port numbers we gave you.\n"
      "4. Run the tool again from a Command Prompt in the folder that holds DiagnosticApp.exe, "
      "typing this command by hand: DiagnosticApp.exe --zmq_sub_port 5001 --zmq_req_port 5002 "
      "(two plain hyphens before each option).\n"
      "5. Send us all files of the folder %LOCALAPPDATA%\\TavrinDesk\\logs (for example as one "
      "zip).\n");
}

// Two ports held by listeners: one tasklist names both processes.
TEST(Findings, OneTasklistNamesEveryListener) {
  // Process 4242 listens on both ports and must be named once. Process 900 only has a connection,
  // marked false, and must not be named.
  const FolderSummary summary =
      folder({probe(5001, Verdict::Closed), probe(5002, Verdict::Silent)}, true,
             {{"zmq_sub_port", 5001, {listening(4242), {"TCP 127.0.0.1:5001 h:50123", 900, false}}},
              {"zmq_req_port", 5002, {listening(5150), listening(4242)}}});
  const auto findings = findingsOf(summary, kBoth);
  // ASSERT_EQ, since back() below needs a finding to exist.
  ASSERT_EQ(codesOf(findings),
            (std::vector<std::string>{"port-not-zeromq", "port-not-zeromq", "pid-on-port"}));
  // Processes and ports are in the order first seen. The blanks inside the quotes keep 4242 from
  // also matching a longer number such as 14242.
  EXPECT_EQ(findings.back().reply,
            "Processes 4242 and 5150 were listening on ports 5001 and 5002. Please open a Command "
            "Prompt, run tasklist | findstr /C:\" 4242 \" /C:\" 5150 \" and send us what it prints "
            "(before restarting anything).");
  const std::string message = mergedMessage(findings);
  // The first and the last place of the word are the same, so the merged message does not repeat
  // the request.
  EXPECT_EQ(message.find("tasklist"), message.rfind("tasklist")) << message;
}

}  // namespace
}  // namespace DiagnosticSummary
