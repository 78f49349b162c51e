// The findings' codes and what each tells the customer and support: each finding's sentences for
// the customer (what was seen, the steps to take) and its notes for support, and all findings
// merged into one message. The sentences are templates of reply_words.h, filled here with
// ports, times, process ids and the tool's own commands and folder; the merging rules are here
// too, apart from the words. A command that a reply asks the customer to run is built here from
// the tool's own table, never taken from the log; what the files quote goes to the notes only.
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
#include "decide/reply_words.h"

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

// A sentence with its fields filled in: compared by both, so that two findings asking the same
// step ask it once.
struct Phrase {
  Sentence sentence;
  std::vector<Field> fields;
  bool operator==(const Phrase&) const = default;
};

struct Step {
  Stage stage;
  Phrase phrase;
  bool operator==(const Step&) const = default;
};

struct Finding {
  std::string code;
  std::vector<Phrase> seen;        // what the files show, said to the customer
  std::vector<Step> steps;         // what the customer is asked to do
  std::vector<std::string> notes;  // for support only, never sent: shown with the report's notes
};

// The language the replies are written in when none is chosen.
const LanguageWords& defaultLanguage();

std::string textOf(const Phrase& phrase, const LanguageWords& language = defaultLanguage());

// What to send the customer for this finding alone: its sentences, then its steps; empty when the
// finding is for support only.
std::string replyOf(const Finding& finding, const LanguageWords& language = defaultLanguage());

// A probed port as the replies name it.
struct PortName {
  std::optional<int> port;  // logged, else the asked port of its option
  const char* option;       // "zmq_sub_port", "zmq_req_port" or nullptr
};

// How something other than a ZeroMQ socket answered.
enum class OtherAnswer { Reply, Closed, Silent };

// A time to the minute, as the log gives it in UTC., as the log gives it in UTC.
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
// The files were packed more than an hour after the newest run started: the customer's last
// command may have been rejected, leaving the old files. age: how long before, in words.
Finding runOlderThanFilesFinding(const AskedPorts& asked, const std::string& age,
                                 const std::string& packed);

// Support gave no ports: the note on where the reply's command took its ports from, the newest
// run's (ports) or none (both empty).
std::string portsOfCommandNote(const AskedPorts& ports);

// Does the finding ask the customer to run the tool again?
bool asksToRunAgain(const Finding& finding);

// The findings' steps, ordered by stage, each once; and under what was seen: one message to paste,
// a paragraph of what was seen, then one line a step, so that a mail client can reflow it. A step
// that asks more stands for one that asks part of it (all files for some, a command to copy
// exactly for one to type). Empty when no finding has anything for the customer.
std::vector<Step> mergedSteps(const std::vector<Finding>& findings);
std::string mergedMessage(const std::vector<Finding>& findings,
                          const LanguageWords& language = defaultLanguage());

}  // namespace DiagnosticSummary
