// The findings' codes and every text support sends the customer: each finding's reply, and all
// of them merged into one message. Kept apart from the reading so that support can edit the words
// without reading the parser.
//
// Failures: none but memory's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "asked_ports.h"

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
  std::string reply;              // what to send the customer for this finding alone
  std::vector<std::string> seen;  // what the files show, said to the customer, one sentence each
  std::vector<Step> steps;        // what the customer is asked to do
};

// A probed port as the replies name it.
struct PortName {
  std::optional<int> port;  // logged, else the asked port of its option
  const char* option;       // "zmq_sub_port", "zmq_req_port" or nullptr
};

// How something other than a ZeroMQ socket answered.
enum class OtherAnswer { Reply, Closed, Silent };

// How to learn which program holds the ports: tasklist for the listening processes when
// netstat2.log names them, else the ports' netstat lines.
struct WhichProgram {
  std::vector<std::uint64_t> pids;
  std::vector<int> ports;
};

Finding noFilesFinding(const AskedPorts& asked);
Finding commandLineRejectedFinding(const AskedPorts& asked);
Finding filesMissingFinding(const std::vector<std::string>& missing);
Finding portsNotProbedFinding(const AskedPorts& asked);
// tested: the one probed port, when its option is known.
Finding portNotProbedFinding(const AskedPorts& asked, const std::optional<PortName>& tested);
Finding portsSwappedFinding(const AskedPorts& asked);
Finding otherPortFinding(const AskedPorts& asked, const PortName& tested, int askedPort);
Finding portRefusedFinding(const AskedPorts& asked, const PortName& port);
Finding portNotZeroMqFinding(const AskedPorts& asked, const PortName& port, OtherAnswer how,
                             const std::string& detail, const WhichProgram& which);
Finding portFailedFinding(const AskedPorts& asked, const PortName& port, const std::string& detail,
                          const WhichProgram& which);
Finding pidOnPortFinding(const WhichProgram& which);
Finding clientNotFoundFinding();
Finding commandStoppedFinding(const std::string& command, long seconds);
Finding commandCappedFinding(const std::string& command, long mebibytes);
Finding commandFailedFinding(const std::string& failure);

// The findings' steps, ordered by stage, each once, under what was seen: one message to paste,
// in plain ASCII. Empty when there is no finding.
std::string mergedMessage(const std::vector<Finding>& findings);

}  // namespace DiagnosticSummary
