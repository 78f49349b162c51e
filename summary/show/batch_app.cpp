/*
 * Turns the batch options into one pass over an inbox, giving each ticket its table row, CSV rows
 * or JSON line and then the totals. runBatchIfAsked refuses options that do not go together and
 * loads the ports before readAndPrint touches the inbox, so a refused command line writes no row.
 * readAndPrint lists the tickets, sizes the table from their names and hands readBatch two
 * callbacks, one writing a finished ticket to out and one showing progress on err. When both
 * streams are consoles, the progress line is wiped before each row.
 */
#include "show/batch_app.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "given/returned_folder.h"
#include "show/batch_ports.h"
#include "show/batch_read.h"
#include "show/batch_report.h"
#include "show/console_size.h"
#include "show/given_argument.h"

namespace DiagnosticSummary {
namespace {

namespace po = boost::program_options;

// A ports table larger than this is no list of tickets.
constexpr std::uintmax_t kPortsFileBound = std::uintmax_t{16} * 1024U * 1024U;
// The table's width when the output is no console.
constexpr std::size_t kFileWidth = 120;
// Progress lines shown at most, over the whole batch.
constexpr std::size_t kProgressSteps = 200;

enum class Format { Table, Csv, JsonLines };

// The progress line on a console's standard error, rewritten in place; nothing when standard
// error goes to a file or a pipe.
class Progress {
 public:
  explicit Progress(std::ostream& err)
      : err_(err),
        shown_(consoleColumns(StandardStream::error).has_value()),
        sharesConsole_(shown_ && consoleColumns(StandardStream::output).has_value()) {}

  void update(std::size_t done, std::size_t total) {
    if (!shown_) return;
    // With 1000 tickets the step is 5, so a line is drawn as done reaches 5, 10, 15 and so on; the
    // floor of 1 avoids dividing by zero below 200 tickets. The last ticket is drawn whatever the
    // step.
    const std::size_t step = std::max<std::size_t>(1, total / kProgressSteps);
    if (done != total && done / step == last_ / step) return;
    last_ = done;
    const std::string text = countText(done) + " of " + countText(total) + " tickets";
    // The spaces cover what a longer text left behind, and the closing return puts the cursor back
    // at the start for whatever is written next.
    err_ << '\r' << text << std::string(width_ > text.size() ? width_ - text.size() : 0, ' ')
         << '\r' << std::flush;
    width_ = text.size();
  }
  // Before a row reaches the same console: the line made empty.
  void clearForOutput() {
    if (sharesConsole_) clear();
  }
  void clear() {
    if (!shown_ || width_ == 0) return;
    err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
  }

 private:
  std::ostream& err_;
  // Must stay declared before sharesConsole_, whose initialiser reads it.
  bool shown_;
  bool sharesConsole_;
  std::size_t last_ = 0;
  std::size_t width_ = 0;
};

// Gives the file's bytes, an empty file as an empty string, or nothing with the reason in problem.
// The size is checked first, so an oversized file is refused without being read.
std::optional<std::string> readPortsFile(const std::string& name, std::string& problem) {
  const auto path = pathOfUtf8(name);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    problem = error.message();
    return std::nullopt;
  }
  if (size > kPortsFileBound) {
    problem = "larger than " + countText(kPortsFileBound) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "it cannot be opened";
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns 1 when the inbox is unreadable, before any header is written; other exceptions pass up
// to runBatchIfAsked.
int readAndPrint(const std::string& inbox, Format format, const BatchPorts& ports,
                 std::ostream& out, std::ostream& err,
                 const std::filesystem::path& readingProgram) {
  std::vector<std::filesystem::path> tickets;
  try {
    tickets = ticketsIn(pathOfUtf8(inbox));
  } catch (const FolderUnreadable& error) {
    sayUnreadable(err, inbox, error.what());
    return 1;
  }
  std::vector<std::string> names;
  names.reserve(tickets.size());
  for (const auto& ticket : tickets) names.push_back(nameOfTicket(ticket));
  // A line as wide as the console would wrap.
  const auto console = consoleColumns(StandardStream::output);
  // A console of 80 columns gives a table of 79. The floor of 2 keeps the width at least 1, since
  // taking 1 from 0 would wrap to a huge unsigned number.
  const TableLayout layout =
      tableLayout(console ? std::max<std::size_t>(*console, 2) - 1 : kFileWidth, names);
  names.clear();

  if (format == Format::Table) out << tableHeader(layout);
  if (format == Format::Csv) out << csvHeader();
  if (console) out << std::flush;
  Progress progress(err);
  BatchTotals totals;
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of one thread.
  readBatch(
      tickets, ports, std::max(1U, std::thread::hardware_concurrency()),
      [&](TicketResult&& ticket) {
        // Must come before the row is written, or the row would land on top of the progress text.
        progress.clearForOutput();
        totals.add(ticket);
        switch (format) {
          case Format::Table:
            out << tableRow(ticket, layout);
            break;
          case Format::Csv:
            out << csvRows(ticket);
            break;
          case Format::JsonLines:
            out << jsonLine(ticket);
            break;
        }
        if (console)
          out << std::flush;  // each row as it comes; a file takes them a buffer at a time
      },
      [&](std::size_t done, std::size_t total) { progress.update(done, total); }, readingProgram);
  progress.clear();
  // The CSV holds the rows alone, so that a spreadsheet reads one table: its totals go to err.
  if (format == Format::Table) out << totalsText(totals);
  if (format == Format::JsonLines) out << totalsJson(totals);
  // Drops the text's first character; the text must not be empty, as substr(1) would then throw.
  if (format == Format::Csv) err << totalsText(totals).substr(1);
  out << std::flush;
  return 0;
}

}  // namespace

// runBatchIfAsked tells a given option by its count, so a default value here would make that
// option look given every time. --json, --sub-port and --req-port also act on a batch but are not
// added here.
void addBatchOptions(po::options_description& options) {
  options.add_options()("batch", po::value<std::string>()->value_name("FOLDER"),
                        "read every entry of FOLDER (a folder, an archive) as one ticket: one row "
                        "each, then the totals")(
      "csv", "with --batch: CSV for a spreadsheet (one row per set)")(
      "ports", po::value<std::string>()->value_name("FILE.csv"),
      "with --batch: each ticket's ports from FILE.csv (ticket,sub_port,req_port); else the "
      "--sub-port and --req-port given, else those its newest run probed");
}

std::string batchUsage() {
  return "   or: DiagnosticSummary --batch FOLDER [--csv | --json] [--ports FILE.csv]\n"
         "                         [--sub-port N] [--req-port N]\n"
         "Reads every entry of FOLDER (a customer's folder or archive) as one ticket: one row "
         "each,\n"
         "then how many tickets have each finding.\n";
}

// True means the command line was dealt with and code is set; false, without --batch, leaves code
// untouched.
bool runBatchIfAsked(const po::variables_map& values, std::ostream& out, std::ostream& err,
                     const std::function<int(const std::string&)>& refuse, int& code,
                     const std::filesystem::path& readingProgram) {
  if (values.count("batch") == 0) {
    for (const char* option : {"csv", "ports"}) {
      if (values.count(option) != 0) {
        code = refuse(std::string("--") + option + " is for --batch");
        return true;
      }
    }
    return false;
  }
  for (const char* option : {"folder", "runs", "full"}) {
    if (values.count(option) == 0) continue;
    code = refuse(std::string(option) == "folder"
                      ? "--batch reads the entries of its own FOLDER; no other folder is taken"
                      : std::string("--") + option + " is not for --batch");
    return true;
  }
  if (values.count("csv") != 0 && values.count("json") != 0) {
    code = refuse("--csv and --json exclude each other");
    return true;
  }
  BatchPorts ports;
  // others is set only when a port was given, and one option alone fills only its own field.
  // as<int> throws unless these options were declared with int values.
  if (values.count("sub-port") != 0 || values.count("req-port") != 0) {
    AskedPorts asked;
    if (values.count("sub-port") != 0) asked.sub = values["sub-port"].as<int>();
    if (values.count("req-port") != 0) asked.req = values["req-port"].as<int>();
    ports.others = asked;
  }
  if (values.count("ports") != 0) {
    const auto& file = values["ports"].as<std::string>();
    std::string problem;
    const auto text = readPortsFile(file, problem);
    if (!text) {
      code = refuse("cannot read the ports file " + file + ": " + problem);
      return true;
    }
    try {
      ports.byTicket = portsTable(*text);
    } catch (const PortsTableInvalid& error) {
      code = refuse("the ports file " + file + ", " + error.what());
      return true;
    }
  }
  const Format format = values.count("csv") != 0    ? Format::Csv
                        : values.count("json") != 0 ? Format::JsonLines
                                                    : Format::Table;
  const auto& inbox = values["batch"].as<std::string>();
  // After a failure part way through the batch, rows already written stay and the exit code is 1.
  try {
    code = readAndPrint(inbox, format, ports, out, err, readingProgram);
  } catch (const std::exception& error) {
    sayReadingFailed(err, inbox, error.what());
    code = 1;
  }
  return true;
}

}  // namespace DiagnosticSummary
