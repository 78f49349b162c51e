/*
 * Turns one command line into a report on out or a message on err, and an exit code. The arguments
 * are parsed first; help and version are answered next, then a batch, and what remains is the
 * report on a single folder. A refused command line goes through one helper that ends with 2,
 * before any folder is read here. Paths that print to out end through another helper, which
 * flushes and turns a failed write into 1. The order of the checks matters, since later steps read
 * option values that earlier ones have established.
 */
#include "show/summary_app.h"

#include <boost/program_options.hpp>
#include <filesystem>
#include <optional>
#include <string>

#include "decide/folder_summary.h"
#include "decide/utc_time.h"
#include "diagnosticlog/log_texts.h"
#include "given/reading_process.h"
#include "show/batch_app.h"
#include "show/given_argument.h"
#include "show/summary_report.h"
#include "show/wrapped_text.h"
#include "version_with_commit.h"

namespace DiagnosticSummary {
namespace {

namespace po = boost::program_options;

// The help's first lines, also shown after a command line that is not accepted.
std::string usage() {
  std::string text =
      "Usage: DiagnosticSummary [--json] [--runs N] [--full] [--sub-port N] [--req-port N]\n"
      "                         [--language en|de|auto] FOLDER\n"
      "Reads the log folder a customer sent back (the files of %LOCALAPPDATA%";
  // The literal above ends in the percent sign, so this part brings its own leading backslash:
  // %LOCALAPPDATA%\TavrinDesk\logs.
  text += DiagnosticApp::LogTexts::logFolderBelowLocalAppData();
  text +=
      ")\n"
      "and reports each run of DiagnosticApp, newest first, and what to ask the customer next.\n";
  return text + batchUsage();
}

int refuseCommandLine(std::ostream& err, const std::string& message) {
  err << "DiagnosticSummary: " << message << "\n" << usage();
  return 2;
}

// The value of a port option, when given, is 0 to 65535; boost takes any int.
bool portInRange(const po::variables_map& values, const char* option) {
  // An option that was not given has no value, and reading it as an int would throw, so the count
  // is asked first.
  if (values.count(option) == 0) return true;
  const int port = values[option].as<int>();
  return port >= 0 && port <= 65535;
}

// The code to end with once everything is written: a report that could not be written whole (a
// full disk, a closed pipe) is a failure, said on err.
int written(std::ostream& out, std::ostream& err, int code) {
  // Bytes may still wait in the stream's buffer, and their loss shows only at the flush. Tested
  // before it, the stream could look good although the report's end never arrived.
  out.flush();
  if (out) return code;
  err << "DiagnosticSummary: the report could not be written whole (a full disk or a closed "
         "pipe?)\n";
  return 1;
}

// The languages --language takes, as its help lists them: "en|de|auto".
std::string languageChoices() {
  std::string text;
  // Each code brings its own bar, so "auto" can follow directly: "en|", "de|", then "auto".
  for (const auto& language : replyLanguages()) text += std::string(language.code) + "|";
  return text + "auto";
}

// A console line filled to its last column makes some consoles add an empty line.
constexpr std::size_t kSpareColumns = 1;

}  // namespace

int runSummary(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
               const std::filesystem::path& readingProgram,
               std::optional<std::size_t> consoleWidth) {
  po::options_description options("Options");
  // Of the options declared here only language has a default, so its value can be read without
  // asking for its count. The ports are plain ints, so that 65536 parses and gets the message
  // about the range.
  options.add_options()("help", "print this help")(
      "version", "print the version with its commit, e.g. 1.0.0+1a2b3c4")(
      "json", "report as JSON (every run and entry)")("runs", po::value<long long>(),
                                                      "show only the newest N runs")(
      "full", "show every entry of a long listing")(
      "sub-port", po::value<int>(), "the zmq_sub_port the customer was asked to probe")(
      "req-port", po::value<int>(), "the zmq_req_port the customer was asked to probe")(
      "language", po::value<std::string>()->default_value("en"),
      ("the replies' language: " + languageChoices() +
       " (auto: the language the files show, else en)")
          .c_str())("reading-time", po::value<std::string>(),
                    "report as read at this UTC time, YYYY-MM-DD HH:MM (default: now)")(
      "folder", po::value<std::string>(), "the returned log folder");
  addBatchOptions(options);
  po::positional_options_description positional;
  // One free argument is taken as the folder; a second one makes the parser throw, which ends with
  // 2.
  positional.add("folder", 1);
  po::variables_map values;
  try {
    // No abbreviations: "--port" would otherwise be taken for --ports.
    po::store(
        po::command_line_parser(argc, argv)
            .options(options)
            .positional(positional)
            .style(po::command_line_style::default_style & ~po::command_line_style::allow_guessing)
            .run(),
        values);
    po::notify(values);
  } catch (const po::error& error) {
    // Unknown options and values that do not convert end here: "x" or 99999999999 for a port fails
    // already in the parser, before the range check.
    return refuseCommandLine(err, error.what());
  }
  // Help and version come before the check for a folder, so they work without one; with both
  // given, help wins.
  if (values.count("help") != 0) {
    out << usage() << options;
    return written(out, err, 0);
  }
  if (values.count("version") != 0) {
    out << "DiagnosticSummary " << DIAGNOSTICAPP_PRODUCT_VERSION << "\n";
    return written(out, err, 0);
  }
  if (values.count("folder") == 0 && values.count("batch") == 0)
    return refuseCommandLine(err, "no folder given");
  // Checked before the batch gets its turn, so a port out of range is refused there too. The names
  // carry no hyphens because they are the keys of the parsed values.
  for (const char* option : {"sub-port", "req-port"}) {
    if (!portInRange(values, option))
      return refuseCommandLine(err, "the argument ('" + std::to_string(values[option].as<int>()) +
                                        "') for option '--" + option +
                                        "' is out of range: a port is 0 to 65535");
  }
  // True means that the batch has dealt with the command line and left its exit code in code. That
  // code still passes through written(), so a batch report cut short ends with 1.
  if (int code = 0; runBatchIfAsked(
          values, out, err, [&](const std::string& why) { return refuseCommandLine(err, why); },
          code, readingProgram))
    return written(out, err, code);
  TextOptions text;
  if (values.count("runs") != 0) {
    // Read signed: boost reads "-1" for an unsigned option as its largest value, i.e. every run.
    const long long runs = values["runs"].as<long long>();
    if (runs < 0)
      return refuseCommandLine(err, "the argument ('" + std::to_string(runs) +
                                        "') for option '--runs' is out of range: N is 0 or more");
    // The sign was checked above, so the cast keeps the number; 0 is accepted.
    text.runs = static_cast<std::size_t>(runs);
  }
  text.full = values.count("full") != 0;
  text.reply.language = values["language"].as<std::string>();
  // "auto" is no language code and is let through without a lookup.
  if (text.reply.language != "auto" && !languageOf(text.reply.language))
    return refuseCommandLine(err, "the argument ('" + text.reply.language +
                                      "') for option '--language' is invalid: it is " +
                                      languageChoices());
  if (values.count("reading-time") != 0) {
    // No value comes back for a date that does not exist, such as 2027-02-30 10:00.
    text.reading = utcTimeOf(values["reading-time"].as<std::string>());
    if (!text.reading)
      return refuseCommandLine(err, "the argument ('" + values["reading-time"].as<std::string>() +
                                        "') for option '--reading-time' is invalid: it is "
                                        "YYYY-MM-DD HH:MM");
  } else {
    // Taken once, before the folder is read, so that one report has one reading time, in whole
    // seconds.
    text.reading = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  }
  AskedPorts asked;
  if (values.count("sub-port") != 0) asked.sub = values["sub-port"].as<int>();
  if (values.count("req-port") != 0) asked.req = values["req-port"].as<int>();
  const auto folder = values["folder"].as<std::string>();
  try {
    const std::filesystem::path given = pathOfUtf8(folder);
    // Set up inside the try, so that an exception from starting it becomes a message and exit code
    // 1. Without a program it stays empty and the folder is read in this process.
    std::optional<ReadingProcess> reading;
    if (!readingProgram.empty()) reading.emplace(readingProgram);
    // All sets are collected before anything goes to out, so a reading that throws leaves no half
    // report there.
    const std::vector<FolderSummary> sets =
        reading ? summarizeSets(
                      [&](const std::function<void(ReturnedFolder)>& onSet) {
                        return reading->read(given, kFileBound, onSet);
                      },
                      asked)
                : summarizeSets(given, asked);
    if (values.count("json") != 0) {
      // JSON gets only the reply options: --runs, --full and the reading time do not change it,
      // and it is not wrapped.
      out << jsonReport(sets, asked, text.reply);
    } else if (consoleWidth && *consoleWidth > kSpareColumns) {
      // A console of 80 columns gets lines of at most 79. The check above keeps the unsigned
      // subtraction at 1 or more; a width of 0 or 1 gives the unwrapped report.
      out << wrappedText(textReport(sets, asked, text), *consoleWidth - kSpareColumns,
                         unbreakableTexts(sets));
    } else {
      out << textReport(sets, asked, text);
    }
    return written(out, err, 0);
  } catch (const FolderUnreadable& error) {
    sayUnreadable(err, folder, error.what());
    return 1;
  } catch (const std::exception& error) {
    sayReadingFailed(err, folder, error.what());
    return 1;
  }
}

}  // namespace DiagnosticSummary
