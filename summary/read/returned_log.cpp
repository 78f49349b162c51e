/*
 * Turns the bytes of a returned log into a ReadLog. readRuns settles the encoding first,
 * converting UTF-16, and readUtf8 then hands each message readMessages finds to a RunSplitter that
 * fills result.runs. Reader and splitter write into the same LogNotes, so the notes are taken
 * last, after splitter.finish.
 */
#include "read/returned_log.h"

#include <string>

#include "diagnosticlog/log_texts.h"
#include "read/log_messages.h"
#include "read/log_notes.h"
#include "read/run_split.h"

namespace DiagnosticSummary {

namespace {

ReadLog readUtf8(std::string_view log, bool wasUtf16) {
  ReadLog result;
  LogNotes notes;
  const std::string logName(DiagnosticApp::LogTexts::kLogFileName.utf8());
  if (wasUtf16) notes.add(logName + " was saved as UTF-16 and is read as such");
  RunSplitter splitter(result.runs, notes);
  const MessageCounts counts =
      readMessages(log, notes, [&](const Message& message) { splitter.read(message); });
  result.logLines = counts.messages;
  result.empty = counts.empty;
  if (!result.empty && counts.messages == 0)
    notes.add(logName + " holds no line in the log's layout: not this tool's log");
  // The end of the log counts as the line after the last one: a log of 5 lines ends at 6.
  splitter.finish(counts.lines + 1);
  result.notes = notes.take();
  return result;
}

}  // namespace

ReadLog readRuns(std::string_view log) {
  const std::optional<std::string> converted = utf8OfUtf16(log);
  return converted ? readUtf8(*converted, true) : readUtf8(log, false);
}

ReadLog readRuns(std::string&& log) {
  const std::optional<std::string> converted = utf8OfUtf16(log);
  if (!converted) return readUtf8(log, false);
  std::string().swap(log);  // the UTF-16 bytes are not needed once converted
  return readUtf8(*converted, true);
}

}  // namespace DiagnosticSummary
