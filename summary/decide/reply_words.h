// The words of the replies as data: every sentence the customer can be sent, in each language the
// reader writes, and every note support reads, each a template with named fields ("{port}").
// The sentences are in reply_words.cpp, one table per language; replies.cpp decides which are
// sent, with what in their fields.
//
// Failures: filling a template with a field it does not name, or leaving one of its fields
// unfilled, throws std::logic_error: a table and its callers that disagree.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DiagnosticSummary {

// What the customer reads: what the files show ("...Seen") and what to do ("...Step").
enum class Sentence {
  NoFolderSeen,
  NoToolFilesSeen,
  LogMissingSeen,
  LogUnreadableSeen,
  CommandRejectedSeen,
  NoRunSeen,
  FilesMissingSeen,
  PortsNotProbedSeen,
  PortNotProbedSeen,
  PortNotProbedNamedSeen,
  PortsSwappedSeen,
  SamePortTwiceSeen,
  OtherPortSeen,
  PortRefusedSeen,
  SomePortRefusedSeen,
  PortStoppedSameDaySeen,
  PortStoppedOtherDaySeen,
  PortStoppedEarlierSeen,
  PortReplySeen,
  PortClosedSeen,
  PortSilentSeen,
  PortFailedSeen,
  ClientNotFoundSeen,
  CommandStoppedSeen,
  CommandCappedSeen,
  CommandFailedSeen,
  CommandUnknownSeen,
  OlderRunSeen,
  MakeFolderStep,
  RetryStep,
  RetryExactlyStep,
  SendAllOrRetryStep,
  StartClientStep,
  SendAllStep,
  SendAlsoStep,
  ShowProgramStep,
  TellClosedStep,
  TellFolderStep,
  RunAndWaitStep,
  RunAndWatchStep,
  // The merged message's words around the sentences.
  StepsHeading,
  ListAnd,  // between a list's last two items: "a, b and c"
  Count
};
inline constexpr std::size_t kSentenceCount = static_cast<std::size_t>(Sentence::Count);

// What support reads in the notes, in English.
enum class Note {
  PidOnly,
  CannotTell,
  PortReplied,
  PortFailedDetail,
  PidsListening,
  PortNotProbed,
  PortsSwapped,
  SamePortTwice,
  OtherPort,
  SamePortAsked,
  CommandFailedStep,
  CommandUnknown,
  PortsFromRun,
  PortsFromRunPartly,  // a port not logged
  PortsMissing,
  OlderRun,
  LanguageOffered,
  LanguageUsed,
  Count
};
inline constexpr std::size_t kNoteCount = static_cast<std::size_t>(Note::Count);

// One language of the replies. Its evidence: texts that Windows in that language writes into the
// tool's files (netstat's states, the system's error texts), by which the reader tells the
// customer's language.
struct LanguageWords {
  std::string_view code;  // as --language takes it: "en"
  std::string_view name;  // in English, for support: "German"
  std::array<std::pair<Sentence, std::string_view>, kSentenceCount> sentences;
  std::span<const std::string_view> evidence;
};

// Every language, English first (the default).
std::span<const LanguageWords> replyLanguages();

// The language of that code, else nullptr.
const LanguageWords* languageOf(std::string_view code);

std::string_view templateOf(const LanguageWords& language, Sentence sentence);
std::string_view templateOf(Note note);

// A field's value: one text, or a list that the language joins ("a, b and c").
struct Field {
  std::string_view name;
  std::vector<std::string> values;
  bool operator==(const Field&) const = default;
};

// The names of a template's fields, in their order, each as often as it occurs.
std::vector<std::string> fieldsOf(std::string_view text);

// The template with each "{name}" replaced by its field's value; listAnd joins a list's last two.
std::string filled(std::string_view text, const std::vector<Field>& fields,
                   std::string_view listAnd = " and ");

// A note for support, filled.
std::string noteText(Note note, const std::vector<Field>& fields);

}  // namespace DiagnosticSummary
