// The findings' codes and every text support sends the customer: each finding's reply, and all
// of them merged into one message; also the findings' notes for support. Kept apart from the
// reading so that support can edit the words without reading the parser. A command that a reply
// asks the customer to run is built here from the tool's own table, never taken from the log.
//
// Failures: none but memory's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decide/asked_ports.h"

namespace DiagnosticSummary {

// When the customer should do a step: the order of this list is the order of the message.
enum class Stage {
  Prepare,  // make the tool able to write at all
  Inspect,  // look at the machine as it is now, before anything is restarted
  Tell,     // answer a question
  Fix,      // start or set up the client
  Retry,    // run the tool again
  Send,     // send the files back
};

struct Step {
  Stage stage;
  std::string text;
};

struct Finding {
  std::string code;
  std::string reply;               // what to send the customer for this finding alone; empty when
                                   // the finding is for support only
  std::vector<std::string> seen;   // what the files show, said to the customer, one sentence each
  std::vector<Step> steps;         // what the customer is asked to do
  std::vector<std::string> notes;  // for support only, never sent: shown with the report's notes
};

// A probed port as the replies name it.
struct PortName {
  std::optional<int> port;  // logged, else the asked port of its option
  const char* option;       // "zmq_sub_port", "zmq_req_port" or nullptr
};

// How something other than a ZeroMQ socket answered.
enum class OtherAnswer { Reply, Closed, Silent };

// A run's start to the minute, as the log gives it in UTC.
struct UtcMinute {
  std::string date;  // "2026-12-18"
  std::string time;  // "12:10"
};

// How to learn which program holds the ports: tasklist for the listening processes when
// netstat2.log names them, else the ports' netstat lines.
struct WhichProgram {
  std::vector<std::uint64_t> pids;
  std::vector<int> ports;
};

Finding noFilesFinding(const AskedPorts& asked);
Finding noToolFilesFinding(const AskedPorts& asked);
Finding logMissingFinding(const AskedPorts& asked);
Finding logUnreadableFinding();
Finding commandLineRejectedFinding(const AskedPorts& asked);
Finding noRunFinding(const AskedPorts& asked);
Finding filesMissingFinding(const std::vector<std::string>& missing);
Finding portsNotProbedFinding(const AskedPorts& asked);
// tested: the one probed port, when its option is known.
Finding portNotProbedFinding(const AskedPorts& asked, const std::optional<PortName>& tested);
Finding portsSwappedFinding(const AskedPorts& asked);
// Support asked for one port as both: a finding for support only, with nothing to send.
Finding samePortAskedFinding(int port);
// The run's two probes were given one port, support asked for two.
Finding samePortTwiceFinding(const AskedPorts& asked, int port);
Finding otherPortFinding(const AskedPorts& asked, const PortName& tested, int askedPort);
Finding portRefusedFinding(const AskedPorts& asked, const PortName& port);
// Refused now, where an earlier run asked for the same ports got a greeting.
Finding portStoppedAnsweringFinding(const AskedPorts& asked, const PortName& port,
                                    const UtcMinute& greeted, const UtcMinute& refused);
// The same where the machine's clock was set back since the greeting: its time would read as
// after the refusal, so it is left out.
Finding portStoppedAnsweringEarlierFinding(const AskedPorts& asked, const PortName& port,
                                           const UtcMinute& refused);
Finding portNotZeroMqFinding(const AskedPorts& asked, const PortName& port, OtherAnswer how,
                             const std::string& detail, const WhichProgram& which);
Finding portFailedFinding(const AskedPorts& asked, const PortName& port, const std::string& detail,
                          const WhichProgram& which);
Finding pidOnPortFinding(const WhichProgram& which);
Finding clientNotFoundFinding();
// command: the index of one of the tool's network commands (LogTexts::kNetworkCommands), whose
// words the reply takes from there, never from the log; step: the index of the runner's failed
// step (LogTexts::kRunnerFailures).
Finding commandStoppedFinding(std::size_t command, long seconds);
Finding commandCappedFinding(std::size_t command, long mebibytes);
Finding commandFailedFinding(std::size_t command, std::size_t step);
// The log names a network command that is none of the tool's: what (a "stopped command" or a
// "failed command") and its line as logged go to support only, in a note.
Finding commandUnknownFinding(const AskedPorts& asked, const std::string& what,
                              const std::string& logged);

// The findings' steps, ordered by stage, each once, under what was seen: one message to paste,
// in plain ASCII. Empty when no finding has anything for the customer.
std::string mergedMessage(const std::vector<Finding>& findings);

}  // namespace DiagnosticSummary
