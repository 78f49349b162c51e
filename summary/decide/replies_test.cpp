#include "decide/replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DiagnosticSummary {
namespace {

// The replies' words, each stated once here: the other tests take them from the replies
// (and the recorded folders' summaries from testing/update_expected.sh).

const AskedPorts kAsked{5001, 5002};
const PortName kSubPort{5001, "zmq_sub_port"};
const PortName kReqPort{5002, "zmq_req_port"};

// The network commands by their place in the tool's table, and a step of its runner.
constexpr std::size_t kNetstatAo = 1;       // netstat.exe -a -o, into netstat2.log
constexpr std::size_t kFirewallConfig = 3;  // netsh firewall show config, into netstat4.log
constexpr std::size_t kNotStarted = 2;      // "command not started: "

// The steps most replies end with, as the customer reads them (a reply's first step follows
// "Please ", in lower case: "Please run" + kRetryBoth.substr(3)).
const std::string kRetryBoth =
    "Run the tool again from a Command Prompt in the folder that holds DiagnosticApp.exe, typing "
    "this command by hand: DiagnosticApp.exe --zmq_sub_port 5001 --zmq_req_port 5002 (two plain "
    "hyphens before each option).";
const std::string kSendAll =
    "Send us all files of the folder %LOCALAPPDATA%\\TavrinDesk\\logs (for example as one zip).";

TEST(Replies, EachReplySaysWhatWasSeenThenAsks) {
  struct Case {
    const char* what;
    Finding finding;
    std::string code;
    std::string reply;
    std::vector<std::string> notes = {};
  };
  const Case cases[] = {
      {"no files, no port asked", noFilesFinding({}), "no-files",
       "The tool found no log folder and so wrote nothing. Please open a Command Prompt and run "
       "mkdir \"%LOCALAPPDATA%\\TavrinDesk\\logs\" there. Run DiagnosticApp.exe again. " +
           kSendAll},
      {"other files only", noToolFilesFinding(kAsked), "no-tool-files",
       "What we received holds none of the files the tool writes. Please send us all files of the "
       "folder %LOCALAPPDATA%\\TavrinDesk\\logs (for example as one zip). If it holds none, run" +
           kRetryBoth.substr(3)},
      {"no log", logMissingFinding(kAsked), "log-missing",
       "We did not receive DiagnosticApp.log, the tool's log, so we cannot tell what it found. "
       "Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      {"no log, only the req port asked", logMissingFinding({std::nullopt, 5002}), "log-missing",
       "We did not receive DiagnosticApp.log, the tool's log, so we cannot tell what it found. "
       "Please run the tool again from a Command Prompt in the folder that holds "
       "DiagnosticApp.exe, typing this command by hand: DiagnosticApp.exe --zmq_req_port 5002 (two "
       "plain hyphens before each option). " +
           kSendAll},
      {"a log that cannot be read", logUnreadableFinding(), "log-unreadable",
       "We could not read the DiagnosticApp.log we received. Please send us all files of the "
       "folder %LOCALAPPDATA%\\TavrinDesk\\logs (for example as one zip)."},
      {"the command line rejected, no port asked", commandLineRejectedFinding({}),
       "command-line-rejected",
       "The tool did not accept the command and tested nothing. Please run the tool again from a "
       "Command Prompt in the folder that holds DiagnosticApp.exe, typing this command by hand: "
       "DiagnosticApp.exe --zmq_sub_port <port> --zmq_req_port <port> (two plain hyphens before "
       "each option). " +
           kSendAll},
      {"a log without a run", noRunFinding({}), "no-run",
       "The DiagnosticApp.log we received holds no run of the tool that we can read. Please run "
       "DiagnosticApp.exe again. " +
           kSendAll},
      {"three files missing", filesMissingFinding({"netstat1.log", "netstat3.log", "netstat4.log"}),
       "files-missing",
       "We did not receive netstat1.log, netstat3.log and netstat4.log from the tool's folder. "
       "Please send us also netstat1.log, netstat3.log and netstat4.log from the folder "
       "%LOCALAPPDATA%\\TavrinDesk\\logs."},
      {"no probe", portsNotProbedFinding(kAsked), "ports-not-probed",
       "The tool ran but did not test the ports: most likely it was started by double-click, or "
       "without the port options; or the options did not reach it (a command copied from a mail "
       "often carries a long dash instead of two hyphens). Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      {"one port probed", portNotProbedFinding(kAsked, kReqPort), "port-not-probed",
       "The tool tested only one of the two ports, port 5002 (zmq_req_port), not port 5001 "
       "(zmq_sub_port). Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      {"one port probed, its option unknown", portNotProbedFinding(kAsked, std::nullopt),
       "port-not-probed",
       "The tool tested only one of the two ports. Please run" + kRetryBoth.substr(3) + " " +
           kSendAll},
      {"ports swapped", portsSwappedFinding(kAsked), "ports-swapped",
       "The tool was run with the two port numbers swapped: 5002 as zmq_sub_port and 5001 as "
       "zmq_req_port. Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      {"the same port for both options", samePortTwiceFinding(kAsked, 5001), "same-port-twice",
       "The tool was run with port 5001 for both zmq_sub_port and zmq_req_port, so it tested that "
       "port twice and the other port of Tavrin Desk not at all. Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      {"the same port asked by support",
       samePortAskedFinding(5001),
       "same-port-asked",
       "",
       {"--sub-port and --req-port name the same port, 5001: the client listens on two ports, so "
        "no reply can say which one the tool missed; give the reader the client's two ports"}},
      {"another port", otherPortFinding(kAsked, {6001, "zmq_sub_port"}, 5001), "other-port",
       "The tool tested port 6001 (zmq_sub_port) instead of port 5001. Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      {"refused", portRefusedFinding(kAsked, kSubPort), "port-refused",
       "Nothing answered on port 5001 (zmq_sub_port): no program was listening on it when the tool "
       "ran. Please make sure Tavrin Desk is running (start it if it is not) and that it is set to "
       "use the port numbers we gave you. " +
           kRetryBoth + " " + kSendAll},
      {"refused, neither port nor option known",
       portRefusedFinding(kAsked, {std::nullopt, nullptr}), "port-refused",
       "Nothing answered on a port: no program was listening on it when the tool ran. Please make "
       "sure Tavrin Desk is running (start it if it is not) and that it is set to use the port "
       "numbers we gave you. " +
           kRetryBoth + " " + kSendAll},
      {"refused after a greeting, the same day",
       portStoppedAnsweringFinding(kAsked, kSubPort, {"2026-12-18", "12:10"},
                                   {"2026-12-18", "12:14"}),
       "port-stopped-answering",
       "Tavrin Desk's port 5001 (zmq_sub_port) answered at 12:10 UTC on 2026-12-18, nothing "
       "answered on it at 12:14. Please tell us whether Tavrin Desk was closed, or closed by "
       "itself, in between. Make sure Tavrin Desk is running (start it if it is not) and that it "
       "is set to use the port numbers we gave you. " +
           kRetryBoth + " " + kSendAll},
      {"refused after a greeting, the clock set back since",
       portStoppedAnsweringEarlierFinding(kAsked, kSubPort, {"2026-12-18", "14:23"}),
       "port-stopped-answering",
       "Tavrin Desk's port 5001 (zmq_sub_port) answered in an earlier run, nothing answered on it "
       "at 14:23 UTC on 2026-12-18. Please tell us whether Tavrin Desk was closed, or closed by "
       "itself, in between. Make sure Tavrin Desk is running (start it if it is not) and that it "
       "is set to use the port numbers we gave you. " +
           kRetryBoth + " " + kSendAll},
      {"refused after a greeting, another day",
       portStoppedAnsweringFinding(kAsked, kReqPort, {"2026-12-18", "23:58"},
                                   {"2026-12-19", "09:02"}),
       "port-stopped-answering",
       "Tavrin Desk's port 5002 (zmq_req_port) answered at 23:58 UTC on 2026-12-18, nothing "
       "answered on it at 09:02 UTC on 2026-12-19. Please tell us whether Tavrin Desk was closed, "
       "or closed by itself, in between. Make sure Tavrin Desk is running (start it if it is not) "
       "and that it is set to use the port numbers we gave you. " +
           kRetryBoth + " " + kSendAll},
      {"a reply, its process id known",
       portNotZeroMqFinding(kAsked, kSubPort, OtherAnswer::Reply, "HTTP/1.1 404 Not Found",
                            {{4242}, {5001}}),
       "port-not-zeromq",
       "Another kind of program answered on port 5001 (zmq_sub_port), not Tavrin Desk: it replied "
       "\"HTTP/1.1 404 Not Found\". The files give only its process id. Please open a Command "
       "Prompt, run tasklist /FI \"PID eq 4242\" and send us what it prints (before restarting "
       "anything). " +
           kRetryBoth + " " + kSendAll},
      {"an empty reply, no process id",
       portNotZeroMqFinding(kAsked, kSubPort, OtherAnswer::Reply, "", {{}, {5001}}),
       "port-not-zeromq",
       "Another kind of program answered on port 5001 (zmq_sub_port), not Tavrin Desk: it replied "
       "\"\". The files cannot tell which program that is. Please open a Command Prompt, run "
       "netstat -a -o -n | findstr /C:\":5001 \" and send us what it prints (before restarting "
       "anything). " +
           kRetryBoth + " " + kSendAll},
      {"closed, two ports' lines",
       portNotZeroMqFinding(kAsked, kReqPort, OtherAnswer::Closed, "", {{}, {5001, 5002}}),
       "port-not-zeromq",
       "A program accepted the connection on port 5002 (zmq_req_port) and closed it without "
       "answering; Tavrin Desk would have answered. The files cannot tell which program that is. "
       "Please open a Command Prompt, run netstat -a -o -n | findstr /C:\":5001 \" /C:\":5002 \" "
       "and send us what it prints (before restarting anything). " +
           kRetryBoth + " " + kSendAll},
      {"silent, two listeners",
       portNotZeroMqFinding(kAsked, kSubPort, OtherAnswer::Silent, "recv failed : 10060",
                            {{4242, 5150}, {5001, 5002}}),
       "port-not-zeromq",
       "A program accepted the connection on port 5001 (zmq_sub_port) but sent nothing for 5 "
       "seconds: Tavrin Desk not responding, or another program. The files give only its process "
       "id. Please open a Command Prompt, run tasklist | findstr /C:\" 4242 \" /C:\" 5150 \" and "
       "send us what it prints (before restarting anything). " +
           kRetryBoth + " " + kSendAll},
      // A process id of another port is not this port's.
      {"silent, a listener on the other port only",
       portNotZeroMqFinding(kAsked, kSubPort, OtherAnswer::Silent, "", {{4242}, {5002}}),
       "port-not-zeromq",
       "A program accepted the connection on port 5001 (zmq_sub_port) but sent nothing for 5 "
       "seconds: Tavrin Desk not responding, or another program. The files cannot tell which "
       "program that is. Please open a Command Prompt, run tasklist /FI \"PID eq 4242\" and send "
       "us what it prints (before restarting anything). " +
           kRetryBoth + " " + kSendAll},
      {"a failed probe, its process id known",
       portFailedFinding(kAsked, kSubPort, "connect error : 10013", {{4242}, {5001}}),
       "port-failed",
       "The test of port 5001 (zmq_sub_port) could not finish (connect error : 10013). The files "
       "give only the process id of the program listening on it. Please open a Command Prompt, "
       "run tasklist /FI \"PID eq 4242\" and send us what it prints (before restarting "
       "anything). " +
           kRetryBoth + " " + kSendAll},
      {"a failed probe, no process id",
       portFailedFinding(kAsked, kSubPort, "connect error : 10013", {{}, {5001}}), "port-failed",
       "The test of port 5001 (zmq_sub_port) could not finish (connect error : 10013). The files "
       "cannot tell which program holds the port, if any. Please open a Command Prompt, run "
       "netstat -a -o -n | findstr /C:\":5001 \" and send us what it prints (before restarting "
       "anything). " +
           kRetryBoth + " " + kSendAll},
      {"one listener", pidOnPortFinding({{6120}, {40775}}), "pid-on-port",
       "Process 6120 was listening on port 40775. Please open a Command Prompt, run tasklist /FI "
       "\"PID eq 6120\" and send us what it prints (before restarting anything)."},
      {"two listeners", pidOnPortFinding({{4242, 5150}, {5001, 5002}}), "pid-on-port",
       "Processes 4242 and 5150 were listening on ports 5001 and 5002. Please open a Command "
       "Prompt, run tasklist | findstr /C:\" 4242 \" /C:\" 5150 \" and send us what it prints "
       "(before restarting anything)."},
      {"no client", clientNotFoundFinding(), "client-not-found",
       "The tool did not find Tavrin Desk in the folders it checks. Please tell us in which folder "
       "Tavrin Desk is installed, if it is installed on this computer."},
      {"a stopped command", commandStoppedFinding(kNetstatAo, 120), "command-stopped",
       "The command netstat.exe -a -o ran longer than 120 seconds and was stopped, so "
       "netstat2.log is cut short. Please open a Command Prompt, run netstat.exe -a -o > "
       "\"%LOCALAPPDATA%\\TavrinDesk\\logs\\netstat2.log\" there and wait until it ends (it may "
       "take minutes). " +
           kSendAll},
      {"a capped command", commandCappedFinding(kFirewallConfig, 64), "command-capped",
       "The command netsh firewall show config wrote more than 64 MiB and was stopped, so "
       "netstat4.log is cut short. Please open a Command Prompt, run netsh firewall show config "
       "there and tell us whether it keeps printing the same lines. " +
           kSendAll},
      {"a command not started", commandFailedFinding(kFirewallConfig, kNotStarted),
       "command-failed",
       "The tool could not run its command netsh firewall show config (command not started), so "
       "netstat4.log may be missing or incomplete. Please send us all files of the folder "
       "%LOCALAPPDATA%\\TavrinDesk\\logs (for example as one zip)."},
      {"a stopped command not the tool's",
       commandUnknownFinding(kAsked, "stopped command", "netstat.exe -a -o & del /q *"),
       "command-unknown",
       "The log names a network command that the tool does not run. Please run" +
           kRetryBoth.substr(3) + " " + kSendAll,
       {"the newest run's stopped command is none of the tool's network commands; as read from "
        "the log: netstat.exe -a -o & del /q *"}},
      {"a failure not the tool's, no port asked",
       commandUnknownFinding({}, "failed command", "command not started: cmd /c calc"),
       "command-unknown",
       "The log names a network command that the tool does not run. Please run DiagnosticApp.exe "
       "again. " +
           kSendAll,
       {"the newest run's failed command is none of the tool's network commands; as read from the "
        "log: command not started: cmd /c calc"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.finding.code, c.code) << c.what;
    EXPECT_EQ(c.finding.reply, c.reply) << c.what;
    EXPECT_EQ(c.finding.notes, c.notes) << c.what;
  }
}

// What was seen first, then each step once, ordered by when the customer should do it; the
// request for some files gives way to the request for all.
TEST(Replies, TheMergedMessageAsksEachStepOnceInOrder) {
  const std::vector<Finding> findings = {
      filesMissingFinding({"netstat1.log", "netstat3.log", "netstat4.log"}),
      portRefusedFinding(kAsked, kSubPort),
      portNotZeroMqFinding(kAsked, kReqPort, OtherAnswer::Reply, "HTTP/1.1 404?[2J", {{}, {5002}}),
      clientNotFoundFinding()};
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
  // Two findings that ask the same: asked once.
  EXPECT_EQ(
      mergedMessage({portRefusedFinding(kAsked, kSubPort), portRefusedFinding(kAsked, kReqPort)}),
      "Nothing answered on port 5001 (zmq_sub_port): no program was listening on it when "
      "the tool ran. Nothing answered on port 5002 (zmq_req_port): no program was listening "
      "on it when the tool ran.\n"
      "\n"
      "Please:\n"
      "1. Make sure Tavrin Desk is running (start it if it is not) and that it is set to use "
      "the port numbers we gave you.\n"
      "2. " +
          kRetryBoth + "\n3. " + kSendAll + "\n");
  // Without all files asked for, the request for some stays.
  EXPECT_EQ(mergedMessage({filesMissingFinding({"netstat2.log"}), clientNotFoundFinding()}),
            "We did not receive netstat2.log from the tool's folder. The tool did not find Tavrin "
            "Desk in the folders it checks.\n"
            "\n"
            "Please:\n"
            "1. Tell us in which folder Tavrin Desk is installed, if it is installed on this "
            "computer.\n"
            "2. Send us also netstat2.log from the folder %LOCALAPPDATA%\\TavrinDesk\\logs.\n");
  // A finding for support alone gives the customer nothing to read.
  EXPECT_EQ(mergedMessage({samePortAskedFinding(5001)}), "");
  EXPECT_EQ(mergedMessage({}), "");
}

}  // namespace
}  // namespace DiagnosticSummary
