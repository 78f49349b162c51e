/*
 * Runs the whole summary program in-process, from its arguments to its exit code and both output
 * streams, against recorded folders, zips and folders built on the spot. Most tests go through one
 * helper that stands in for the command line and captures what is written; the one on the size
 * bound calls the summarizing function directly, to pass a small bound. Outputs are mostly
 * compared byte for byte, so a change of wording or spacing in a report shows up here and needs
 * the expected texts changed with it.
 */
#include "summary_app.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "folder_summary.h"
#include "summary_report.h"
#include "tavrin/testing/temp_folder.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

// Folders made by the Windows build under Wine (testing/record_folders.sh): CASE/ holds what the
// tool wrote, CASE.args the reader's arguments, CASE.txt and CASE.json the summaries expected.
const std::string kFolders = DIAGNOSTICSUMMARY_FOLDERS;

// The exit code with what went to standard output and standard error, kept apart so that a test
// can require one of them to be empty.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Takes the arguments without the program's name, which is put in front as argv[0]. That insertion
// has to come before the pointers are gathered, as it moves the strings they point into; args then
// outlives the call that reads them.
Result run(std::vector<std::string> args) {
  args.insert(args.begin(), "DiagnosticSummary");
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const auto& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int code = runSummary(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

// Splits at whitespace and knows no quoting, so a recorded argument cannot itself contain a blank.
std::vector<std::string> argsOf(const std::string& name) {
  std::istringstream in(readFile(kFolders + "/" + name + ".args"));
  std::vector<std::string> args;
  for (std::string word; in >> word;) args.push_back(word);
  return args;
}

TEST(SummaryApp, RecordedFoldersGiveTheirSummaries) {
  const char* const cases[] = {
      "no-client",     "client-x86-desk",    "client-x86-bridge", "client-desk",
      "client-bridge", "client-beside-tool", "greeting",          "refused-silent",
      "http-greeting", "closed-req-only",    "three-runs",        "bom-only",
      "en-dash",
  };
  for (const std::string name : cases) {
    // The list holds C string pointers; taking each as std::string makes the comparison with
    // "json" below one of text, not of addresses.
    for (const std::string format : {"txt", "json"}) {
      auto args = argsOf(name);
      if (format == "json") args.emplace_back("--json");
      // The folder goes last, after the recorded options and "--json".
      args.push_back(kFolders + "/" + name);
      const Result result = run(args);
      EXPECT_EQ(result.code, 0) << name;
      EXPECT_EQ(result.err, "") << name;
      EXPECT_EQ(result.out, readFile(kFolders + "/" + name + "." + format))
          << name << "." << format;
    }
  }
}

// A zip of a recorded folder, as Explorer makes it (testing/make_zips.sh), gives the folder's
// summary and says which zip and which folder inside it was read.
TEST(SummaryApp, AZipGivesItsFoldersSummary) {
  const std::string zips = DIAGNOSTICSUMMARY_ZIPS;
  const std::pair<const char*, const char*> cases[] = {
      {"greeting-below.zip",
       "the tool's files were read from the zip greeting-below.zip, from its folder logs"},
      {"greeting-top.zip",
       "the tool's files were read from the zip greeting-top.zip, from its top"},
  };
  for (const auto& [zip, note] : cases) {
    auto args = argsOf("greeting");
    args.push_back(zips + "/" + zip);
    const Result result = run(args);
    EXPECT_EQ(result.code, 0) << zip;
    EXPECT_EQ(result.err, "") << zip;
    // The zip's report must be the folder's own with only the note added at its end, so both ways
    // of reading share one expected file.
    EXPECT_EQ(result.out, readFile(kFolders + "/greeting.txt") + "\nNotes:\n  " + note + "\n")
        << zip;
  }
}

// The log folder was missing, so the tool wrote nothing and the customer sent an empty folder.
TEST(SummaryApp, AnEmptyFolderAsksForTheLogFolder) {
  const TempFolder empty;
  const Result text = run({empty.path().string()});
  // A folder without any of the files is a finding with a reply, not a failure, so the exit code
  // is 0.
  EXPECT_EQ(text.code, 0);
  EXPECT_EQ(text.out,
            "Files: none of the tool's five\n"
            "Runs: 0\n"
            "\n"
            "Findings:\n"
            "  no-files\n"
            "    Reply: The tool found no log folder and so wrote nothing. Please open a Command "
            "Prompt, run mkdir \"%LOCALAPPDATA%\\TavrinDesk\\logs\" there, then run "
            "DiagnosticApp.exe again and send us the files of that folder.\n");
  const Result json = run({"--json", empty.path().string()});
  EXPECT_EQ(json.code, 0);
  // The path is escaped twice here, once for JSON and once for C++: four backslashes in this
  // source are two in the JSON and one in the path.
  EXPECT_EQ(json.out,
            "{\"runs\": [],\n"
            "\"netstat2\": [],\n"
            "\"findings\": [{\"code\": \"no-files\", \"reply\": \"The tool found no log folder and "
            "so wrote nothing. Please open a Command Prompt, run mkdir "
            "\\\"%LOCALAPPDATA%\\\\TavrinDesk\\\\logs\\\" there, then run DiagnosticApp.exe again "
            "and send us the files of that folder.\"}],\n"
            "\"notes\": []}\n");
}

// Exit code 1 stands for a path that cannot be read as a folder, 2 for arguments that cannot be
// used. In either case standard output stays empty, so a script that reads the report gets no half
// of one.
TEST(SummaryApp, WhatCannotBeReadEndsWithAMessage) {
  const TempFolder temp;
  writeFile(temp.path() / "a-file", "x");
  struct Case {
    std::vector<std::string> args;
    int code;
    // Only the start is compared, since what follows is the system's error text or the rest of the
    // usage.
    std::string errStart;
  };
  const std::string missing = (temp.path() / "missing").string();
  const std::string file = (temp.path() / "a-file").string();
  // The last two rows name the missing folder as well and still expect 2: bad arguments are
  // reported before the folder is looked at.
  const Case cases[] = {
      {{missing}, 1, "DiagnosticSummary: cannot read the folder " + missing + ": "},
      {{file}, 1, "DiagnosticSummary: cannot read the folder " + file + ": not a folder"},
      {{}, 2, "DiagnosticSummary: no folder given\nUsage: "},
      {{"--sub-port", "x", missing}, 2, "DiagnosticSummary: the argument ('x') for option "},
      {{"--port", "1", missing}, 2, "DiagnosticSummary: unrecognised option '--port'"},
  };
  for (const auto& c : cases) {
    const Result result = run(c.args);
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart);
    EXPECT_EQ(result.out, "");
  }
}

// Of a log beyond the bound only its end is read, from its first whole line: the newest run is
// read whole, the oldest are dropped.
TEST(SummaryApp, AHugeLogIsReadFromItsEnd) {
  const AskedPorts none;
  const FolderSummary whole = summarizeFolder(kFolders + "/three-runs", none);
  // The full log must hold more than one run, or the cut below would prove nothing; ASSERT also
  // ends the test before back() could be called on an empty list.
  ASSERT_EQ(whole.log.runs.size(), 3U);
  // The log is 8270 bytes, so a bound of 3174 skips the first 8270 - 3174 = 5096, the number the
  // note gives.
  const FolderSummary cut = summarizeFolder(kFolders + "/three-runs", none, 3174);
  ASSERT_EQ(cut.log.runs.size(), 1U);
  // Runs are kept oldest first, so back() is the newest in both summaries, and the same start time
  // shows that it is the same run.
  EXPECT_EQ(cut.log.runs.back().utcStart, whole.log.runs.back().utcStart);
  EXPECT_TRUE(cut.log.runs.back().complete);
  ASSERT_FALSE(cut.notes.empty());
  EXPECT_EQ(cut.notes.front(),
            "DiagnosticApp.log holds 8270 bytes; its first 5096 were skipped and the rest read "
            "from its first whole line on (line numbers count from there)");
}

// netstat -a -o ran past its bound: the run shows which command was stopped, its file what it got.
TEST(SummaryApp, AStoppedCommandIsShownWithItsRun) {
  const TempFolder temp;
  const std::string log = readFile(kFolders + "/no-client/DiagnosticApp.log");
  // The warning is appended to a recorded log of one run and so belongs to that run. Its time,
  // 07:37:00.604, lies 120 s after the run's start at 07:35:00.572.
  writeFile(temp.path() / "DiagnosticApp.log",
            log +
                "- 2026-12-17 07:37:00.604 UTC (2026-12-17 07:37:00.604) [      36] Warning: "
                "runOfflineSyncProcessDiagnostics: command stopped after 120 s, its output so far "
                "kept: netstat.exe -a -o > \"C:\\logs\\netstat2.log\"\n");
  // Empty files are enough to be listed under "Files:", and they add no netstat section to the
  // report.
  for (const char* name : {"netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"})
    writeFile(temp.path() / name, "");
  const Result text = run({temp.path().string()});
  EXPECT_EQ(text.code, 0);
  EXPECT_EQ(text.out,
            "Files: DiagnosticApp.log, netstat1.log, netstat2.log, netstat3.log, netstat4.log\n"
            "Runs: 1, oldest first\n"
            "\n"
            "Run 1, started 2026-12-17 07:35:00.572 UTC (local 2026-12-17 07:35:00.572)\n"
            "  ports: none probed\n"
            "  client: not found\n"
            "  DesktopSync: cannot be read: Error 3: Path not found.\n"
            "  C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync: cannot be read: Error 3: Path "
            "not found.\n"
            "  C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync: cannot be read: Error 3: Path "
            "not found.\n"
            "  command stopped after 120 s, its output cut short: netstat.exe -a -o > "
            "\"C:\\logs\\netstat2.log\"\n"
            "\n"
            "Findings: none\n");
  const Result json = run({"--json", temp.path().string()});
  EXPECT_EQ(json.code, 0);
  // What the text puts in words has its own form here: a client not found is null, a folder that
  // cannot be read has its error and an empty list of entries, and the seconds are a number.
  EXPECT_EQ(json.out,
            "{\"runs\": [\n"
            "  {\"started\": \"2026-12-17 07:35:00.572\", \"ports\": [], \"client_folder\": null, "
            "\"desktopsync\": [{\"folder\": \"DesktopSync\", \"error\": \"Error 3: Path not "
            "found.\", \"entries\": []}, {\"folder\": \"C:\\\\Program Files (x86)\\\\Tavrin "
            "Bridge\\\\DesktopSync\", \"error\": \"Error 3: Path not found.\", \"entries\": []}, "
            "{\"folder\": \"C:\\\\Program Files (x86)\\\\Tavrin Desk\\\\DesktopSync\", "
            "\"error\": \"Error 3: Path not found.\", \"entries\": []}], \"stopped_commands\": "
            "[{\"command\": \"netstat.exe -a -o > \\\"C:\\\\logs\\\\netstat2.log\\\"\", "
            "\"seconds\": 120}]}\n"
            "],\n"
            "\"netstat2\": [],\n"
            "\"findings\": [],\n"
            "\"notes\": []}\n");
}

// A netstat2.log as Windows writes it, with process ids, beside a recorded log.
TEST(SummaryApp, AProcessOnAnAskedPortGetsItsTasklistReply) {
  const TempFolder temp;
  writeFile(temp.path() / "DiagnosticApp.log",
            readFile(kFolders + "/refused-silent/DiagnosticApp.log"));
  // Lines end in CR LF as on Windows; the report is expected to show them without the CR. Port
  // 49611 has two lines of the same process, 49612 one line of another.
  writeFile(temp.path() / "netstat2.log",
            "\r\nActive Connections\r\n\r\n"
            "  Proto  Local Address          Foreign Address        State           PID\r\n"
            "  TCP    127.0.0.1:49611        DESKTOP-7Q:0           LISTENING       4242\r\n"
            "  TCP    127.0.0.1:49611        kubernetes:50123       ESTABLISHED     4242\r\n"
            "  TCP    127.0.0.1:49612        DESKTOP-7Q:0           LISTENING       5150\r\n");
  const Result result = run({"--sub-port", "49611", "--req-port", "49612", temp.path().string()});
  EXPECT_EQ(result.code, 0);
  const auto at = result.out.find("\nnetstat2.log, port 49611");
  // Without this stop, substr() below would throw on npos instead of showing the report that lacks
  // the section.
  ASSERT_NE(at, std::string::npos) << result.out;
  // Both lines of port 49611 are listed with their process id, yet process 4242 gets one finding,
  // not two. The sections and findings come in the order sub port, then req port.
  EXPECT_EQ(
      result.out.substr(at),
      "\nnetstat2.log, port 49611 (zmq_sub_port):\n"
      "  TCP    127.0.0.1:49611        DESKTOP-7Q:0           LISTENING       4242  [PID 4242]\n"
      "  TCP    127.0.0.1:49611        kubernetes:50123       ESTABLISHED     4242  [PID 4242]\n"
      "\n"
      "netstat2.log, port 49612 (zmq_req_port):\n"
      "  TCP    127.0.0.1:49612        DESKTOP-7Q:0           LISTENING       5150  [PID 5150]\n"
      "\n"
      "Findings:\n"
      "  pid-on-port\n"
      "    Reply: Process 4242 uses port 49611. Please open a Command Prompt, run tasklist "
      "/FI \"PID eq 4242\" and send us what it prints.\n"
      "  pid-on-port\n"
      "    Reply: Process 5150 uses port 49612. Please open a Command Prompt, run tasklist "
      "/FI \"PID eq 5150\" and send us what it prints.\n");
}

}  // namespace
}  // namespace DiagnosticSummary
