/*
 * Builds the findings about a returned log set and words them for the customer. A finding carries
 * a code, the sentences on what was seen, steps with a stage, and notes for support. Sentences and
 * steps stay language-free phrases (a sentence's id and its fields) until textOf fills a
 * language's template, while notes are worded as soon as the finding is built. One finding becomes
 * a text through replyOf; several go through mergedSteps and mergedMessage, which compare phrases
 * to ask nothing twice. The functions keep no state of their own, so a result follows from the
 * arguments and the text tables.
 */
#include "decide/replies.h"

#include <algorithm>
#include <cctype>

#include "diagnosticlog/log_texts.h"
#include "diagnosticlog/probe_bounds.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;
using S = Sentence;

// The tool logs its folder expanded; the replies name it with the variable.
std::string logFolder() { return "%LOCALAPPDATA%" + Texts::logFolderBelowLocalAppData(); }

// An unknown port is written as a placeholder, so that a command still shows where the number
// goes: 5001 gives "5001", no port gives "<port>".
std::string number(std::optional<int> port) {
  return port ? std::to_string(*port) : std::string("<port>");
}

// A field's value is a list, and this makes a list of one. Fields with several values, such as the
// missing files, are written with braces where they are used.
Field field(std::string_view name, std::string value) { return {name, {std::move(value)}}; }

// Names the sentence without wording it, so that phrases of different findings can be compared
// before a language is chosen.
Phrase phrase(Sentence sentence, std::vector<Field> fields = {}) {
  return {sentence, std::move(fields)};
}

// Takes no language, unlike textOf: a note reads the same whatever language the customer's reply
// is in.
std::string note(Note which, const std::vector<Field>& fields) { return noteText(which, fields); }

// For support: "port 5001 (zmq_sub_port)", or what of it is known.
std::string portText(const PortName& port) {
  // The two parts are independent: without an option it gives "port 5001", without a number "a
  // port (zmq_sub_port)", with neither just "a port".
  std::string text = port.port ? "port " + std::to_string(*port.port) : std::string("a port");
  if (port.option) text += std::string(" (") + port.option + ")";
  return text;
}

// The command with the ports the reply asks for; without any, both options with a placeholder.
std::string command(const AskedPorts& asked) {
  // bothOptions brings in both options even when a port is known: sub 5001 and no req then gives
  // "--zmq_sub_port 5001 --zmq_req_port <port>". Without bothOptions the same ports give the sub
  // option alone.
  const bool none = asked.bothOptions || (!asked.sub && !asked.req);
  std::string text = Texts::kProgramFileName;
  if (none || asked.sub)
    text += std::string(" --") + Texts::kSubPortOption + " " + number(asked.sub);
  if (none || asked.req)
    text += std::string(" --") + Texts::kReqPortOption + " " + number(asked.req);
  return text;
}

// Running the tool again with the reply's ports, the command typed by hand: every finding asks it
// in the same words, so that the merged message asks once.
Step retry(const AskedPorts& asked) {
  // mergedSteps finds repeats by comparing phrases, so the same ports must give the same fields
  // here. A finding that built its own variant of this step would show up as a second request.
  return {Stage::Retry, phrase(S::RetryStep, {field("program", Texts::kProgramFileName),
                                              field("command", command(asked))})};
}

Step startClient() { return {Stage::Fix, phrase(S::StartClientStep)}; }

Step sendAll() { return {Stage::Send, phrase(S::SendAllStep, {field("folder", logFolder())})}; }

Step showProgram(std::string command) {
  return {Stage::Inspect, phrase(S::ShowProgramStep, {field("command", std::move(command))})};
}

// How to learn which program holds the ports: tasklist for the listening processes, else the
// ports' netstat lines.
Step whichProgram(const WhichProgram& which) {
  // A single process id can use tasklist's own filter, for example tasklist /FI "PID eq 4242".
  // Several ids go through findstr below, which accepts a line that matches one of its strings.
  if (which.pids.size() == 1)
    return showProgram("tasklist /FI \"PID eq " + std::to_string(which.pids.front()) + "\"");
  if (!which.pids.empty()) {
    std::string filter;
    // /C: makes findstr take the text literally, spaces included. The space on either side of the
    // id keeps 4242 from matching inside 14242 or 42420.
    for (const auto pid : which.pids) filter += " /C:\" " + std::to_string(pid) + " \"";
    return showProgram("tasklist | findstr" + filter);
  }
  // Without a process id the customer is asked for the netstat lines themselves. The colon before
  // the port and the space after it keep 5001 from matching 15001 or 50010, and -n keeps ports as
  // numbers, which the search relies on.
  std::string filter;
  for (const int port : which.ports) filter += " /C:\":" + std::to_string(port) + " \"";
  return showProgram("netstat -a -o -n | findstr" + filter);
}

// One of the tool's network commands in the tool's own words: "netstat.exe -a -o", or with its
// output into the log folder as the tool writes it.
std::string networkCommand(std::size_t index, bool withOutput) {
  // Here and in the functions below, at() throws std::out_of_range for an index outside the table,
  // so callers must pass the command's place in kNetworkCommands.
  const auto& command = Texts::kNetworkCommands.at(index);
  if (withOutput)
    return std::string(command.command) + " \"" + logFolder() + "\\" + std::string(command.file) +
           "\"";
  // The table's command may end in its redirection. Cutting trailing spaces and ">" leaves what a
  // person would type to see the output on screen: "netstat.exe -a -o >" becomes "netstat.exe -a
  // -o".
  const std::string_view text = command.command;
  return std::string(text.substr(0, text.find_last_not_of(" >") + 1));
}

Field outputFile(std::size_t index) {
  return field("file", std::string(Texts::kNetworkCommands.at(index).file));
}

// Does the port's listener show in netstat2.log with a process id?
bool pidKnown(const PortName& port, const WhichProgram& which) {
  // Having process ids is not enough: the port in question must also be among the ports of this
  // lookup. A probe that logged no port gives false.
  return !which.pids.empty() && port.port &&
         std::find(which.ports.begin(), which.ports.end(), *port.port) != which.ports.end();
}

// Numbers as a field's list of values, in the order given.
template <class T>
std::vector<std::string> texts(const std::vector<T>& values) {
  std::vector<std::string> result;
  result.reserve(values.size());
  for (const auto& value : values) result.push_back(std::to_string(value));
  return result;
}

Field logName() { return field("log", std::string(Texts::kLogFileName.utf8())); }

Finding finding(std::string code, std::vector<Phrase> seen, std::vector<Step> steps,
                std::vector<std::string> notes = {}) {
  return {std::move(code), std::move(seen), std::move(steps), std::move(notes)};
}

// A step that asks more stands for the one it names: what the customer does for the first does
// the second too.
constexpr std::pair<Sentence, Sentence> kStandsFor[] = {
    {S::SendAllStep, S::SendAlsoStep},
    {S::RetryExactlyStep, S::RetryStep},
};

}  // namespace

// The first entry of replyLanguages() is the default, so that list must not be empty and its order
// matters.
const LanguageWords& defaultLanguage() { return replyLanguages().front(); }

// The language's ListAnd template goes along for fields that hold several values, such as the
// files of FilesMissingSeen.
std::string textOf(const Phrase& phrase, const LanguageWords& language) {
  return filled(templateOf(language, phrase.sentence), phrase.fields,
                templateOf(language, S::ListAnd));
}

// What was seen comes first, then the steps in the finding's own order, joined by single spaces.
// Notes are left out, as they are for support. A finding with neither, such as same-port-asked,
// gives an empty text.
std::string replyOf(const Finding& finding, const LanguageWords& language) {
  std::vector<const Phrase*> phrases;
  for (const auto& seen : finding.seen) phrases.push_back(&seen);
  for (const auto& step : finding.steps) phrases.push_back(&step.phrase);
  std::string reply;
  for (const Phrase* phrase : phrases) {
    if (!reply.empty()) reply += ' ';
    reply += textOf(*phrase, language);
  }
  return reply;
}

// The folder is made before the new run, because without it the tool has nowhere to write its
// files.
Finding noFilesFinding(const AskedPorts& asked) {
  return finding("no-files", {phrase(S::NoFolderSeen)},
                 {{Stage::Prepare,
                   phrase(S::MakeFolderStep, {field("command", "mkdir \"" + logFolder() + "\"")})},
                  retry(asked),
                  sendAll()});
}

// One sentence covers both cases, sending the files or running the tool first. It therefore
// carries the command although its stage is Send, which asksToRunAgain has to allow for.
Finding noToolFilesFinding(const AskedPorts& asked) {
  return finding(
      "no-tool-files", {phrase(S::NoToolFilesSeen)},
      {{Stage::Send, phrase(S::SendAllOrRetryStep, {field("folder", logFolder()),
                                                    field("program", Texts::kProgramFileName),
                                                    field("command", command(asked))})}});
}

Finding logMissingFinding(const AskedPorts& asked) {
  return finding("log-missing", {phrase(S::LogMissingSeen, {logName()})},
                 {retry(asked), sendAll()});
}

// The file is there and only its bytes could not be read, so the customer is asked to send it
// again, not to run the tool again.
Finding logUnreadableFinding() {
  return finding("log-unreadable", {phrase(S::LogUnreadableSeen, {logName()})}, {sendAll()});
}

Finding commandLineRejectedFinding(const AskedPorts& asked) {
  return finding("command-line-rejected", {phrase(S::CommandRejectedSeen)},
                 {retry(asked), sendAll()});
}

Finding noRunFinding(const AskedPorts& asked) {
  return finding("no-run", {phrase(S::NoRunSeen, {logName()})}, {retry(asked), sendAll()});
}

// Names just the missing files. When another finding asks for all files, mergedSteps drops this
// step, since SendAllStep stands for it.
Finding filesMissingFinding(const std::vector<std::string>& missing) {
  return finding(
      "files-missing", {phrase(S::FilesMissingSeen, {{"files", missing}})},
      {{Stage::Send, phrase(S::SendAlsoStep, {{"files", missing}, field("folder", logFolder())})}});
}

Finding portsNotProbedFinding(const AskedPorts& asked) {
  return finding("ports-not-probed", {phrase(S::PortsNotProbedSeen)}, {retry(asked), sendAll()});
}

// Which port is untested can be told only when the tested probe's option is known; otherwise the
// sentence and the finding name no port and there is no note.
Finding portNotProbedFinding(const AskedPorts& asked, const std::optional<PortName>& tested) {
  if (!tested || !tested->option)
    return finding("port-not-probed", {phrase(S::PortNotProbedSeen)}, {retry(asked), sendAll()});
  // The option is a const char*, so one side is made a std::string to compare the text and not the
  // addresses. If the sub port was tested, the untested one is the req port, and the reverse.
  const bool sub = std::string(tested->option) == Texts::kSubPortOption;
  const PortName untested{sub ? asked.req : asked.sub,
                          sub ? Texts::kReqPortOption : Texts::kSubPortOption};
  return finding("port-not-probed",
                 {phrase(S::PortNotProbedNamedSeen, {field("tested", number(tested->port)),
                                                     field("untested", number(untested.port))})},
                 {retry(asked), sendAll()},
                 {note(Note::PortNotProbed, {field("tested", portText(*tested)),
                                             field("untested", portText(untested))})});
}

// The same two fields serve the customer's sentence and support's note, so both show the same
// numbers.
Finding portsSwappedFinding(const AskedPorts& asked) {
  const std::vector<Field> ports = {field("sub", number(asked.sub)),
                                    field("req", number(asked.req))};
  return finding("ports-swapped", {phrase(S::PortsSwappedSeen, ports)}, {retry(asked), sendAll()},
                 {note(Note::PortsSwapped, ports)});
}

Finding samePortTwiceFinding(const AskedPorts& asked, int port) {
  const std::vector<Field> fields = {field("port", std::to_string(port))};
  return finding("same-port-twice", {phrase(S::SamePortTwiceSeen, fields)},
                 {retry(asked), sendAll()}, {note(Note::SamePortTwice, fields)});
}

// Has no sentence and no step: it adds nothing to the customer's message and reaches support as a
// note only.
Finding samePortAskedFinding(int port) {
  return finding("same-port-asked", {}, {},
                 {note(Note::SamePortAsked, {field("port", std::to_string(port))})});
}

// The customer's sentence gives bare numbers; the note adds the option where it is known, as in
// "port 5001 (zmq_sub_port)".
Finding otherPortFinding(const AskedPorts& asked, const PortName& tested, int askedPort) {
  return finding("other-port",
                 {phrase(S::OtherPortSeen, {field("tested", number(tested.port)),
                                            field("asked", std::to_string(askedPort))})},
                 {retry(asked), sendAll()},
                 {note(Note::OtherPort, {field("tested", portText(tested)),
                                         field("asked", std::to_string(askedPort))})});
}

// A refusal may come without a port number. The general sentence is used then, so that the
// customer does not read "<port>" as if it were a port.
Finding portRefusedFinding(const AskedPorts& asked, const PortName& port) {
  const Phrase seen = port.port ? phrase(S::PortRefusedSeen, {field("port", number(port.port))})
                                : phrase(S::SomePortRefusedSeen);
  return finding("port-refused", {seen}, {startClient(), retry(asked), sendAll()});
}

namespace {

// Shared by the two findings below, which differ only in the sentence on what was seen; code and
// steps stay the same.
Finding portStoppedAnswering(const AskedPorts& asked, const Phrase& seen) {
  return finding(
      "port-stopped-answering", {seen},
      {{Stage::Tell, phrase(S::TellClosedStep)}, startClient(), retry(asked), sendAll()});
}

}  // namespace

// For a greeting and a later refusal whose times are in order. On one day the date is said once:
// 07:35 and 15:28 on 2026-12-17 use the same-day sentence. Otherwise laterDate is added for the
// other sentence.
Finding portStoppedAnsweringFinding(const AskedPorts& asked, const PortName& port,
                                    const UtcMinute& greeted, const UtcMinute& refused) {
  std::vector<Field> fields = {field("port", number(port.port)), field("time", greeted.time),
                               field("date", greeted.date), field("later", refused.time)};
  const bool sameDay = refused.date == greeted.date;
  if (!sameDay) fields.push_back(field("laterDate", refused.date));
  return portStoppedAnswering(
      asked, phrase(sameDay ? S::PortStoppedSameDaySeen : S::PortStoppedOtherDaySeen, fields));
}

// Gives no time for the greeting, only that it was in an earlier run. After a clock set back, a
// greeting at 07:35 followed by a refusal at 05:28 would otherwise read as an impossible order.
Finding portStoppedAnsweringEarlierFinding(const AskedPorts& asked, const PortName& port,
                                           const UtcMinute& refused) {
  return portStoppedAnswering(
      asked, phrase(S::PortStoppedEarlierSeen,
                    {field("port", number(port.port)), field("later", refused.time),
                     field("laterDate", refused.date)}));
}

// The detail is used only for Reply, where support's note quotes it; for Closed and Silent it is
// ignored. Every case ends with one more note, chosen by whether a process id is known for this
// port.
Finding portNotZeroMqFinding(const AskedPorts& asked, const PortName& port, OtherAnswer how,
                             const std::string& detail, const WhichProgram& which) {
  const Field portField = field("port", number(port.port));
  // The sentence for Reply is the starting value, and the other two cases replace it.
  Phrase seen = phrase(S::PortReplySeen, {portField});
  std::vector<std::string> notes;
  switch (how) {
    case OtherAnswer::Reply:
      notes.push_back(note(Note::PortReplied,
                           {field("port", portText(port)), field("detail", "\"" + detail + "\"")}));
      break;
    case OtherAnswer::Closed:
      seen = phrase(S::PortClosedSeen, {portField});
      break;
    case OtherAnswer::Silent:
      // The seconds come from the probe's own bound, so the sentence follows when that constant
      // changes.
      seen = phrase(
          S::PortSilentSeen,
          {portField, field("seconds", std::to_string(DiagnosticApp::kProbeReceiveBound.count()))});
      break;
  }
  notes.push_back(note(pidKnown(port, which) ? Note::PidOnly : Note::CannotTell,
                       {field("port", portText(port))}));
  return finding("port-not-zeromq", {seen}, {whichProgram(which), retry(asked), sendAll()},
                 std::move(notes));
}

// The failure's detail goes into support's note only; the customer reads just the port.
Finding portFailedFinding(const AskedPorts& asked, const PortName& port, const std::string& detail,
                          const WhichProgram& which) {
  const Field named = field("port", portText(port));
  return finding("port-failed", {phrase(S::PortFailedSeen, {field("port", number(port.port))})},
                 {whichProgram(which), retry(asked), sendAll()},
                 {note(Note::PortFailedDetail, {named, field("detail", detail)}),
                  note(pidKnown(port, which) ? Note::PidOnly : Note::CannotTell, {named})});
}

// Leaves the customer's sentences empty: support gets a note listing the ids and ports, the
// customer just the step that shows which program it is.
Finding pidOnPortFinding(const WhichProgram& which) {
  std::vector<std::string> ports;
  ports.reserve(which.ports.size());
  for (const int port : which.ports) ports.push_back("port " + std::to_string(port));
  return finding("pid-on-port", {}, {whichProgram(which)},
                 {note(Note::PidsListening, {{"pids", texts(which.pids)}, {"ports", ports}})});
}

Finding clientNotFoundFinding() {
  return finding("client-not-found", {phrase(S::ClientNotFoundSeen)},
                 {{Stage::Tell, phrase(S::TellFolderStep)}});
}

// The sentence names the command without its redirection, while the step repeats it with the
// output going into the log folder, so that the file sendAll asks for gets written.
Finding commandStoppedFinding(std::size_t command, long seconds) {
  return finding("command-stopped",
                 {phrase(S::CommandStoppedSeen,
                         {field("command", networkCommand(command, false)),
                          field("seconds", std::to_string(seconds)), outputFile(command)})},
                 {{Stage::Inspect,
                   phrase(S::RunAndWaitStep, {field("command", networkCommand(command, true))})},
                  sendAll()});
}

// Its output is watched, not written into its file: a command that repeats itself would fill it.
Finding commandCappedFinding(std::size_t command, long mebibytes) {
  return finding("command-capped",
                 {phrase(S::CommandCappedSeen,
                         {field("command", networkCommand(command, false)),
                          field("mib", std::to_string(mebibytes)), outputFile(command)})},
                 {{Stage::Inspect,
                   phrase(S::RunAndWatchStep, {field("command", networkCommand(command, false))})},
                  sendAll()});
}

// The step is an index into kRunnerFailures, not a count. Trailing colons and spaces are cut from
// its text, so "x: " enters the note as "x".
Finding commandFailedFinding(std::size_t command, std::size_t step) {
  const std::string_view what = Texts::kRunnerFailures.at(step);
  return finding(
      "command-failed",
      {phrase(S::CommandFailedSeen,
              {field("command", networkCommand(command, false)), outputFile(command)})},
      {sendAll()},
      {note(Note::CommandFailedStep,
            {field("command", networkCommand(command, false)),
             field("step", std::string(what.substr(0, what.find_last_not_of(": ") + 1)))})});
}

Finding commandUnknownFinding(const AskedPorts& asked, const std::string& what,
                              const std::string& logged) {
  return finding("command-unknown", {phrase(S::CommandUnknownSeen)}, {retry(asked), sendAll()},
                 {note(Note::CommandUnknown, {field("what", what), field("logged", logged)})});
}

// Asks with RetryExactlyStep instead of retry(). In a merged message it takes the place of the
// plain request, so the customer is not asked twice to run the tool.
Finding runOlderThanFilesFinding(const AskedPorts& asked, const std::string& age,
                                 const std::string& packed) {
  return finding(
      "run-older-than-files", {phrase(S::OlderRunSeen)},
      {{Stage::Retry, phrase(S::RetryExactlyStep, {field("program", Texts::kProgramFileName),
                                                   field("command", command(asked))})},
       sendAll()},
      {note(Note::OlderRun, {field("age", age), field("packed", packed)})});
}

// With one port known, the other shows as a placeholder: sub 5001 alone gives "5001 as
// zmq_sub_port" and "<port> as zmq_req_port" in the partly worded note.
std::string portsOfCommandNote(const AskedPorts& ports) {
  if (!ports.sub && !ports.req) return note(Note::PortsMissing, {});
  return note(ports.sub && ports.req ? Note::PortsFromRun : Note::PortsFromRunPartly,
              {{"ports",
                {number(ports.sub) + " as " + Texts::kSubPortOption,
                 number(ports.req) + " as " + Texts::kReqPortOption}}});
}

// Goes by the sentence and not by the stage, because SendAllOrRetryStep asks for a run from within
// the Send stage. A new sentence that asks for a run must be added here.
bool asksToRunAgain(const Finding& finding) {
  return std::any_of(finding.steps.begin(), finding.steps.end(), [](const Step& step) {
    return step.phrase.sentence == S::RetryStep || step.phrase.sentence == S::RetryExactlyStep ||
           step.phrase.sentence == S::SendAllOrRetryStep;
  });
}

// Works in three passes: drop repeats, drop steps another one stands for, sort by stage. For
// example, port-refused with files-missing gives start, retry, send all and send also; the last is
// dropped and three steps remain.
std::vector<Step> mergedSteps(const std::vector<Finding>& findings) {
  std::vector<Step> steps;
  for (const auto& found : findings) {
    for (const auto& step : found.steps) {
      // Only phrases are compared, so the same sentence with other fields, such as another
      // command, stays a step of its own.
      const bool known = std::any_of(steps.begin(), steps.end(),
                                     [&](const Step& had) { return had.phrase == step.phrase; });
      if (!known) steps.push_back(step);
    }
  }
  const auto asks = [&](Sentence sentence) {
    return std::any_of(steps.begin(), steps.end(),
                       [&](const Step& step) { return step.phrase.sentence == sentence; });
  };
  // Runs after all findings are gathered, since the step that stands for another may come from a
  // later finding. It removes every step with the weaker sentence, whatever its fields.
  for (const auto& stands : kStandsFor) {
    if (!asks(stands.first)) continue;
    steps.erase(
        std::remove_if(steps.begin(), steps.end(),
                       [&](const Step& step) { return step.phrase.sentence == stands.second; }),
        steps.end());
  }
  // The sort must be stable: steps of one stage keep the order of their findings. The order of
  // Stage's enumerators decides the order of the customer's steps.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const Step& a, const Step& b) { return a.stage < b.stage; });
  return steps;
}

// Sentences on what was seen are joined into one paragraph, repeats dropped and the order of the
// findings kept; the numbered steps follow under a heading.
std::string mergedMessage(const std::vector<Finding>& findings, const LanguageWords& language) {
  std::vector<Phrase> seen;
  for (const auto& found : findings) {
    for (const auto& sentence : found.seen) {
      if (std::find(seen.begin(), seen.end(), sentence) == seen.end()) seen.push_back(sentence);
    }
  }
  const std::vector<Step> steps = mergedSteps(findings);
  // Findings that carry notes alone leave nothing to tell the customer, so the message is empty
  // and has no heading.
  if (seen.empty() && steps.empty()) return "";
  std::string message;
  for (const auto& sentence : seen) {
    if (!message.empty()) message += ' ';
    message += textOf(sentence, language);
  }
  message += "\n\n" + std::string(templateOf(language, S::StepsHeading)) + "\n";
  for (std::size_t i = 0; i < steps.size(); ++i)
    message += std::to_string(i + 1) + ". " + textOf(steps[i].phrase, language) + "\n";
  return message;
}

}  // namespace DiagnosticSummary
