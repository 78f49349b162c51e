/*
 * Turns a log's bytes into runs and notes: UTF-16 is converted first, then each message goes to
 * one RunSplitter, which fills the result's runs.
 */
#include "returned_log.h"

#include "log_messages.h"
#include "log_notes.h"
#include "run_split.h"

namespace DiagnosticSummary {

ReadLog readRuns(std::string_view log) {
  // Must outlive the reading, since log becomes a view into it.
  const std::optional<std::string> converted = utf8OfUtf16(log);
  if (converted) log = *converted;

  ReadLog result;
  LogNotes notes;
  if (converted) notes.add("DiagnosticApp.log was saved as UTF-16 and is read as such");
  RunSplitter splitter(result.runs, notes);
  const MessageCounts counts =
      readMessages(log, notes, [&](const Message& message) { splitter.read(message); });
  result.logLines = counts.messages;
  result.empty = counts.empty;
  if (!result.empty && counts.messages == 0)
    notes.add("DiagnosticApp.log holds no line in the log's layout: not this tool's log");
  // Comes before take(), as the splitter shares notes and closes the last runs here.
  splitter.finish(counts.lines + 1);
  result.notes = notes.take();
  return result;
}

}  // namespace DiagnosticSummary
