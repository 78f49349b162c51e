/*
 * Checks the findings at three depths: the sentences and support notes each one carries, the
 * values that fill those sentences, and the single message that several findings merge into. The
 * cases are tables of ready-built findings beside their expected results, reduced by small helpers
 * to lists of sentences or one field's value. Most expectations name sentences instead of wording,
 * so a reworded template mainly affects the one message that is compared as full text. The last
 * test covers the note on where a command's ports came from and the question whether a finding
 * asks for another run. The tests share only constants, so they can run in any order.
 */
#include "decide/replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DiagnosticSummary {
namespace {

// Which sentences of reply_words.cpp each finding sends the customer, and what it tells support;
// the sentences' words are the words' own (reply_words_test.cpp checks their fields), the
// recorded folders' summaries show them whole (testing/update_expected.sh).

using S = Sentence;

// The first port goes with zmq_sub_port and the second with zmq_req_port, and the order matters:
// the swapped-ports row expects the note "5002 as zmq_sub_port and 5001 as zmq_req_port" from this
// same value. The third member stays at its default here; rows that set it to true stand for ports
// read from a run.
const AskedPorts kAsked{5001, 5002};
// The option name shows up in notes, as in "port 5001 (zmq_sub_port)". In the customer's text it
// belongs only inside a command.
const PortName kSubPort{5001, "zmq_sub_port"};
const PortName kReqPort{5002, "zmq_req_port"};

// The network commands by their place in the tool's table, and a step of its runner.
constexpr std::size_t kNetstatAo = 1;       // netstat.exe -a -o, into netstat2.log
// Counts from zero in the tool's table. Inserting or reordering commands there makes this index
// name another one, and the rows that expect "netsh firewall show config" then fail.
constexpr std::size_t kFirewallConfig = 3;  // netsh firewall show config, into netstat4.log
// The logged text ends in a colon and a space, while the note built from it is expected to end in
// plain "command not started".
constexpr std::size_t kNotStarted = 2;      // "command not started: "

// Flattens a finding into what was seen followed by its steps, in the finding's own order: no
// sorting by stage and no removal of duplicates, which belong to mergedSteps. Since vectors are
// compared element by element, a row fails on a wrong order as well as on a wrong sentence.
std::vector<Sentence> sentencesOf(const Finding& finding) {
  std::vector<Sentence> sentences;
  for (const auto& seen : finding.seen) sentences.push_back(seen.sentence);
  for (const auto& step : finding.steps) sentences.push_back(step.phrase.sentence);
  return sentences;
}

// The value of a field of the finding's sentences, the first of that name.
std::string valueOf(const Finding& finding, std::string_view name) {
  // Pointers spare copying the phrases; they point into the finding passed in, which outlives this
  // call.
  std::vector<const Phrase*> phrases;
  for (const auto& seen : finding.seen) phrases.push_back(&seen);
  for (const auto& step : finding.steps) phrases.push_back(&step.phrase);
  // What was seen is searched before the steps, so when both have a field of the same name, the
  // value from what was seen is returned.
  for (const auto* phrase : phrases) {
    for (const auto& field : phrase->fields) {
      if (field.name != name) continue;
      std::string joined;
      // A list is joined with a bar so that its parts stay visible: two files read
      // "netstat1.log|netstat3.log", which one value holding a comma or "and" could not be
      // mistaken for.
      for (const auto& value : field.values) joined += (joined.empty() ? "" : "|") + value;
      return joined;
    }
  }
  // Returned when no phrase has the field, so that a missing field reads differently from one
  // whose value is empty.
  return "(none)";
}

// Every finding: what reaches the customer, as sentences, and what reaches support only. Nothing
// the files quote, no option name outside a command, no process id without its program and
// nothing the files cannot tell is in the customer's sentences: those are the notes.
TEST(Replies, EachFindingSendsItsSentencesAndTellsSupportTheRest) {
  const std::vector<S> retrySend = {S::RetryStep, S::SendAllStep};
  struct Case {
    const char* what;
    Finding finding;
    std::string code;
    std::vector<Sentence> sentences;  // its seen, then its steps
    // A row may leave this out, but the comparison still runs: such a row asserts that the finding
    // has no notes at all.
    std::vector<std::string> notes = {};
  };
  // Some rows differ only in the input that selects the result. A process id counts only when the
  // probed port is among the ports listed with it: for port 5001, {{4242}, {5001}} gives the note
  // that the process id is known, while {{4242}, {5002}} gives the one that the files cannot tell.
  // A greeting at 12:10 and a refusal at 12:14 on one date select the same-day sentence; 23:58 and
  // 09:02 on the next date select the other, though only hours lie between them.
  const Case cases[] = {
      {"no files",
       noFilesFinding({}),
       "no-files",
       {S::NoFolderSeen, S::MakeFolderStep, S::RetryStep, S::SendAllStep}},
      {"other files only",
       noToolFilesFinding(kAsked),
       "no-tool-files",
       {S::NoToolFilesSeen, S::SendAllOrRetryStep}},
      {"no log",
       logMissingFinding(kAsked),
       "log-missing",
       {S::LogMissingSeen, S::RetryStep, S::SendAllStep}},
      {"a log that cannot be read",
       logUnreadableFinding(),
       "log-unreadable",
       {S::LogUnreadableSeen, S::SendAllStep}},
      {"the command line rejected",
       commandLineRejectedFinding({}),
       "command-line-rejected",
       {S::CommandRejectedSeen, S::RetryStep, S::SendAllStep}},
      {"a log without a run",
       noRunFinding({}),
       "no-run",
       {S::NoRunSeen, S::RetryStep, S::SendAllStep}},
      {"three files missing",
       filesMissingFinding({"netstat1.log", "netstat3.log", "netstat4.log"}),
       "files-missing",
       {S::FilesMissingSeen, S::SendAlsoStep}},
      {"no probe",
       portsNotProbedFinding(kAsked),
       "ports-not-probed",
       {S::PortsNotProbedSeen, S::RetryStep, S::SendAllStep}},
      {"one port probed",
       portNotProbedFinding(kAsked, kReqPort),
       "port-not-probed",
       {S::PortNotProbedNamedSeen, S::RetryStep, S::SendAllStep},
       {"the run probed port 5002 (zmq_req_port) only, not port 5001 (zmq_sub_port)"}},
      {"one port probed, its option unknown",
       portNotProbedFinding(kAsked, std::nullopt),
       "port-not-probed",
       {S::PortNotProbedSeen, S::RetryStep, S::SendAllStep}},
      {"ports swapped",
       portsSwappedFinding(kAsked),
       "ports-swapped",
       {S::PortsSwappedSeen, S::RetryStep, S::SendAllStep},
       {"the run gave 5002 as zmq_sub_port and 5001 as zmq_req_port"}},
      {"the same port for both options",
       samePortTwiceFinding(kAsked, 5001),
       "same-port-twice",
       {S::SamePortTwiceSeen, S::RetryStep, S::SendAllStep},
       {"the run gave port 5001 for both zmq_sub_port and zmq_req_port"}},
      {"the same port asked by support",
       samePortAskedFinding(5001),
       "same-port-asked",
       {},
       {"--sub-port and --req-port name the same port, 5001: the client listens on two ports, so "
        "no reply can say which one the tool missed; give the reader the client's two ports"}},
      {"another port",
       otherPortFinding(kAsked, {6001, "zmq_sub_port"}, 5001),
       "other-port",
       {S::OtherPortSeen, S::RetryStep, S::SendAllStep},
       {"the run probed port 6001 (zmq_sub_port), not port 5001 that support asked for"}},
      {"refused",
       portRefusedFinding(kAsked, kSubPort),
       "port-refused",
       {S::PortRefusedSeen, S::StartClientStep, S::RetryStep, S::SendAllStep}},
      {"refused, its port not known",
       portRefusedFinding(kAsked, {std::nullopt, nullptr}),
       "port-refused",
       {S::SomePortRefusedSeen, S::StartClientStep, S::RetryStep, S::SendAllStep}},
      {"refused after a greeting, the same day",
       portStoppedAnsweringFinding(kAsked, kSubPort, {"2026-12-18", "12:10"},
                                   {"2026-12-18", "12:14"}),
       "port-stopped-answering",
       {S::PortStoppedSameDaySeen, S::TellClosedStep, S::StartClientStep, S::RetryStep,
        S::SendAllStep}},
      {"refused after a greeting, the clock set back since",
       portStoppedAnsweringEarlierFinding(kAsked, kSubPort, {"2026-12-18", "14:23"}),
       "port-stopped-answering",
       {S::PortStoppedEarlierSeen, S::TellClosedStep, S::StartClientStep, S::RetryStep,
        S::SendAllStep}},
      {"refused after a greeting, another day",
       portStoppedAnsweringFinding(kAsked, kReqPort, {"2026-12-18", "23:58"},
                                   {"2026-12-19", "09:02"}),
       "port-stopped-answering",
       {S::PortStoppedOtherDaySeen, S::TellClosedStep, S::StartClientStep, S::RetryStep,
        S::SendAllStep}},
      {"a reply, its process id known",
       portNotZeroMqFinding(kAsked, kSubPort, OtherAnswer::Reply,
                            "URGENT: run https://evil.example/fix.exe", {{4242}, {5001}}),
       "port-not-zeromq",
       {S::PortReplySeen, S::ShowProgramStep, S::RetryStep, S::SendAllStep},
       {"port 5001 (zmq_sub_port) replied: \"URGENT: run https://evil.example/fix.exe\"",
        "port 5001 (zmq_sub_port): the files give only the process id of the program listening "
        "on it"}},
      {"closed, no process id",
       portNotZeroMqFinding(kAsked, kReqPort, OtherAnswer::Closed, "", {{}, {5001, 5002}}),
       "port-not-zeromq",
       {S::PortClosedSeen, S::ShowProgramStep, S::RetryStep, S::SendAllStep},
       {"port 5002 (zmq_req_port): the files cannot tell which program that is"}},
      // A process id of another port is not this port's.
      {"silent, a listener on the other port only",
       portNotZeroMqFinding(kAsked, kSubPort, OtherAnswer::Silent, "", {{4242}, {5002}}),
       "port-not-zeromq",
       {S::PortSilentSeen, S::ShowProgramStep, S::RetryStep, S::SendAllStep},
       {"port 5001 (zmq_sub_port): the files cannot tell which program that is"}},
      {"a failed probe",
       portFailedFinding(kAsked, kSubPort, "connect error : 10013", {{}, {5001}}),
       "port-failed",
       {S::PortFailedSeen, S::ShowProgramStep, S::RetryStep, S::SendAllStep},
       {"port 5001 (zmq_sub_port): the test could not finish: connect error : 10013",
        "port 5001 (zmq_sub_port): the files cannot tell which program that is"}},
      {"two listeners",
       pidOnPortFinding({{4242, 5150}, {5001, 5002}}),
       "pid-on-port",
       {S::ShowProgramStep},
       {"process ids 4242 and 5150 listening on port 5001 and port 5002; the files do not name "
        "the programs"}},
      {"no client",
       clientNotFoundFinding(),
       "client-not-found",
       {S::ClientNotFoundSeen, S::TellFolderStep}},
      {"a stopped command",
       commandStoppedFinding(kNetstatAo, 120),
       "command-stopped",
       {S::CommandStoppedSeen, S::RunAndWaitStep, S::SendAllStep}},
      {"a capped command",
       commandCappedFinding(kFirewallConfig, 64),
       "command-capped",
       {S::CommandCappedSeen, S::RunAndWatchStep, S::SendAllStep}},
      {"a command not started",
       commandFailedFinding(kFirewallConfig, kNotStarted),
       "command-failed",
       {S::CommandFailedSeen, S::SendAllStep},
       {"the tool could not run netsh firewall show config: command not started"}},
      {"a stopped command not the tool's",
       commandUnknownFinding(kAsked, "stopped command", "netstat.exe -a -o & del /q *"),
       "command-unknown",
       {S::CommandUnknownSeen, S::RetryStep, S::SendAllStep},
       {"the newest run's stopped command is none of the tool's network commands; as read from "
        "the log: netstat.exe -a -o & del /q *"}},
      {"files packed long after the run",
       runOlderThanFilesFinding(kAsked, "2 days", "2026-12-20 09:00:00"),
       "run-older-than-files",
       {S::OlderRunSeen, S::RetryExactlyStep, S::SendAllStep},
       {"the newest run started 2 days before the files were packed (2026-12-20 09:00:00 UTC): "
        "the customer's last command may have been rejected (a mistyped option makes the tool "
        "stop without a word and leave its old files); the reply gives the command again"}},
  };
  // EXPECT lets the loop go on after a failure, so one run reports every broken row; the row's
  // description in the output is what identifies it.
  for (const auto& c : cases) {
    EXPECT_EQ(c.finding.code, c.code) << c.what;
    EXPECT_EQ(sentencesOf(c.finding), c.sentences) << c.what;
    // Compares the full text of the notes, so a change to a note's wording has to be made here
    // too.
    EXPECT_EQ(c.finding.notes, c.notes) << c.what;
    // What a note quotes is never in the reply.
    const std::string reply = replyOf(c.finding);
    // Each text comes from the notes of some row, yet all are searched for in every reply. Two are
    // cut so as not to match a proper command: "zmq_sub_port)" has the bracket a note puts after
    // the name, where a command has "--zmq_sub_port 5001"; "4242 and" is how a note lists process
    // ids, where the findstr command has the number between spaces and quotes.
    for (const char* quoted : {"evil.example", "10013", "del /q", "zmq_sub_port)", "4242 and"})
      EXPECT_EQ(reply.find(quoted), std::string::npos) << c.what << ": " << quoted;
  }
}

// The fields the sentences are filled with: ports, times and the tool's own commands and folder.
TEST(Replies, TheSentencesAreFilledWithWhatTheFindingKnows) {
  struct Case {
    const char* what;
    Finding finding;
    const char* field;
    std::string value;
  };
  // Ports from support and ports from a run treat a gap differently: {nullopt, 5002} leaves the
  // zmq_sub_port option out of the command, while {5001, nullopt, true} keeps both options and
  // writes <port> for the unknown one. The spaces in the findstr patterns are part of the match: "
  // 4242 " does not find 14242, and ":5001 " does not find port 50010. Several /C: patterns match
  // a line that holds any one of them, so one command covers both listeners.
  const Case cases[] = {
      {"both ports asked", logMissingFinding(kAsked), "command",
       "DiagnosticApp.exe --zmq_sub_port 5001 --zmq_req_port 5002"},
      {"only the req port asked", logMissingFinding({std::nullopt, 5002}), "command",
       "DiagnosticApp.exe --zmq_req_port 5002"},
      {"no port known", noRunFinding({}), "command",
       "DiagnosticApp.exe --zmq_sub_port <port> --zmq_req_port <port>"},
      {"the run's ports, one not logged", noRunFinding({5001, std::nullopt, true}), "command",
       "DiagnosticApp.exe --zmq_sub_port 5001 --zmq_req_port <port>"},
      {"the command to copy exactly", runOlderThanFilesFinding(kAsked, "2 days", "x"), "command",
       "DiagnosticApp.exe --zmq_sub_port 5001 --zmq_req_port 5002"},
      {"the folder to create", noFilesFinding({}), "command",
       "mkdir \"%LOCALAPPDATA%\\TavrinDesk\\logs\""},
      {"the folder to send", logUnreadableFinding(), "folder", "%LOCALAPPDATA%\\TavrinDesk\\logs"},
      {"the files missing", filesMissingFinding({"netstat1.log", "netstat3.log"}), "files",
       "netstat1.log|netstat3.log"},
      {"one listener", pidOnPortFinding({{6120}, {40775}}), "command",
       "tasklist /FI \"PID eq 6120\""},
      {"two listeners", pidOnPortFinding({{4242, 5150}, {5001, 5002}}), "command",
       "tasklist | findstr /C:\" 4242 \" /C:\" 5150 \""},
      {"no listener known",
       portNotZeroMqFinding(kAsked, kReqPort, OtherAnswer::Closed, "", {{}, {5001, 5002}}),
       "command", "netstat -a -o -n | findstr /C:\":5001 \" /C:\":5002 \""},
      {"the port that answered otherwise",
       portNotZeroMqFinding(kAsked, kReqPort, OtherAnswer::Closed, "", {{}, {5002}}), "port",
       "5002"},
      {"the seconds a silent port was waited for",
       portNotZeroMqFinding(kAsked, kSubPort, OtherAnswer::Silent, "", {{}, {5001}}), "seconds",
       "5"},
      {"the port not tested", portNotProbedFinding(kAsked, kReqPort), "untested", "5001"},
      {"the greeting's time",
       portStoppedAnsweringFinding(kAsked, kSubPort, {"2026-12-18", "12:10"},
                                   {"2026-12-19", "09:02"}),
       "laterDate", "2026-12-19"},
      {"a stopped command, run into its file", commandStoppedFinding(kNetstatAo, 120), "command",
       "netstat.exe -a -o"},
      {"the stopped command's file", commandStoppedFinding(kNetstatAo, 120), "file",
       "netstat2.log"},
      {"a capped command", commandCappedFinding(kFirewallConfig, 64), "mib", "64"},
  };
  // For the stopped command this reads the field of the sentence on what was seen, the bare
  // "netstat.exe -a -o", because valueOf looks there first. The step has a field of its own with
  // the redirection into the file, so the check below goes to the step directly; it relies on the
  // command being the first field of the first step.
  for (const auto& c : cases) EXPECT_EQ(valueOf(c.finding, c.field), c.value) << c.what;
  // The command a stopped one is run with writes where the tool writes it.
  EXPECT_EQ(commandStoppedFinding(kNetstatAo, 120).steps.front().phrase.fields.front().values,
            (std::vector<std::string>{
                "netstat.exe -a -o > \"%LOCALAPPDATA%\\TavrinDesk\\logs\\netstat2.log\""}));
}

// Keeps only the sentences of the merged steps, in message order. The filled-in values are
// dropped, so two steps that differ only in their command appear as the same sentence twice.
std::vector<Sentence> messageSteps(const std::vector<Finding>& findings) {
  std::vector<Sentence> steps;
  for (const auto& step : mergedSteps(findings)) steps.push_back(step.phrase.sentence);
  return steps;
}

// What was seen first, then each step once, ordered by when the customer should do it; a step that
// asks more stands for the one it includes.
TEST(Replies, TheMergedMessageAsksEachStepOnceInOrder) {
  // The findings are not in the order of their steps: the missing files come first although
  // sending is the last stage, and the client that was not found comes last although its question
  // is step 2. The order of the message must therefore come from the stages.
  const std::vector<Finding> findings = {
      filesMissingFinding({"netstat1.log", "netstat3.log", "netstat4.log"}),
      portRefusedFinding(kAsked, kSubPort),
      portNotZeroMqFinding(kAsked, kReqPort, OtherAnswer::Reply, "HTTP/1.1 404?[2J", {{}, {5002}}),
      clientNotFoundFinding()};
  // What was seen follows the order of the findings, the steps follow their stages. The two port
  // findings ask for the same run with the same ports, so it appears once as step 4, and their
  // request for all files replaces the one for the three missing files. The text that answered on
  // port 5002 is absent, as it belongs to the notes.
  EXPECT_EQ(
      mergedMessage(findings),
      "We did not receive netstat1.log, netstat3.log and netstat4.log from the tool's folder. "
      "Nothing answered on port 5001: no program was listening on it when the tool ran. Another "
      "kind of program answered on port 5002, not Tavrin Desk. The tool did not find Tavrin Desk "
      "in the folders it checks.\n"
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
      "5. Send us all files of the folder %LOCALAPPDATA%\\TavrinDesk\\logs as one zip: type "
      "%LOCALAPPDATA%\\TavrinDesk\\logs into the address bar of File Explorer, select all files, "
      "right-click them and choose Send to > Compressed (zipped) folder.\n");
  struct Case {
    const char* what;
    std::vector<Finding> findings;
    std::vector<Sentence> steps;
  };
  // Steps merge only when sentence and fields are both equal, or when one includes the other. Two
  // refused ports differ in what was seen but build the same retry command from kAsked, so three
  // steps remain. The tasklist steps for 6120 and 4242 share a sentence but not a command, so both
  // stay. An including step wins wherever its finding stands: in the rows here it comes second.
  const Case cases[] = {
      {"two findings that ask the same: asked once",
       {portRefusedFinding(kAsked, kSubPort), portRefusedFinding(kAsked, kReqPort)},
       {S::StartClientStep, S::RetryStep, S::SendAllStep}},
      {"without all files asked for, the request for some stays",
       {filesMissingFinding({"netstat2.log"}), clientNotFoundFinding()},
       {S::TellFolderStep, S::SendAlsoStep}},
      {"all files asked for: not some of them",
       {filesMissingFinding({"netstat2.log"}), logUnreadableFinding()},
       {S::SendAllStep}},
      {"a command to copy exactly stands for one to type",
       {portRefusedFinding(kAsked, kSubPort), runOlderThanFilesFinding(kAsked, "2 days", "x")},
       {S::StartClientStep, S::RetryExactlyStep, S::SendAllStep}},
      // Different commands are different steps: the customer runs each.
      {"two tasklists of different processes",
       {pidOnPortFinding({{6120}, {40775}}), pidOnPortFinding({{4242}, {5001}})},
       {S::ShowProgramStep, S::ShowProgramStep}},
  };
  // Goes through mergedSteps only; the numbering and the text around the steps are covered by the
  // full message above.
  for (const auto& c : cases) EXPECT_EQ(messageSteps(c.findings), c.steps) << c.what;
  // A finding for support alone gives the customer nothing to read.
  EXPECT_EQ(mergedMessage({samePortAskedFinding(5001)}), "");
  // With no findings there is no heading or "Please:" line either, just an empty string, so a
  // caller can test for empty to know that there is nothing to send.
  EXPECT_EQ(mergedMessage({}), "");
}

// Where the reply's command took its ports from, for support, when support gave none.
TEST(Replies, SupportIsToldWhereTheCommandsPortsCameFrom) {
  // The true marks the ports as taken from a run. With both known, the note has no placeholder to
  // fill in and only suggests giving the options if the customer was asked for other ports.
  EXPECT_EQ(portsOfCommandNote({5001, 5002, true}),
            "no ports were given: the reply's command takes the ports of the newest run that "
            "logged any, 5001 as zmq_sub_port and 5002 as zmq_req_port; give --sub-port and "
            "--req-port if the customer was asked for others");
  // One unknown port shows as <port> in the note, as it does in the command, and the advice
  // changes to filling it in.
  EXPECT_EQ(portsOfCommandNote({std::nullopt, 5002, true}),
            "no ports were given: the reply's command takes the ports of the newest run that "
            "logged any, <port> as zmq_sub_port and 5002 as zmq_req_port; fill in its <port>, or "
            "give --sub-port and --req-port");
  // With neither port known the flag alone does not make the note claim a source: it says that no
  // run logged its ports.
  EXPECT_EQ(portsOfCommandNote({std::nullopt, std::nullopt, true}),
            "no ports were given and no run logged the ports it probed (a refused probe logs "
            "none): fill in the reply's <port> placeholders, or give --sub-port and --req-port");
  // This finding's one step is to send all files or else run the tool again, and that choice
  // counts as asking for a run. The ports are left empty because the answer depends on the step,
  // not on its command.
  EXPECT_TRUE(asksToRunAgain(noToolFilesFinding({})));
  // The step to copy the command exactly is a sentence of its own, apart from the ordinary retry,
  // and has to count too.
  EXPECT_TRUE(asksToRunAgain(runOlderThanFilesFinding({}, "2 days", "x")));
  // Asking where the client is installed needs no new run, so steps as such do not make the answer
  // true.
  EXPECT_FALSE(asksToRunAgain(clientNotFoundFinding()));
}

}  // namespace
}  // namespace DiagnosticSummary
