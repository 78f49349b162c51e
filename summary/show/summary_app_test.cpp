#include "show/summary_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "decide/folder_summary.h"
#include "decide/replies.h"
#include "show/summary_report.h"
#include "tavrin/testing/temp_folder.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

// Folders made by the Windows build under Wine (testing/record_folders.sh): CASE/ holds what the
// tool wrote, CASE.args the reader's arguments, CASE.txt and CASE.json the summaries expected.
const std::string kFolders = DIAGNOSTICSUMMARY_FOLDERS;

struct Result {
  int code;
  std::string out;
  std::string err;
};

// The time every report here is read at, so that the runs' ages stay as recorded.
const char* const kReadingTime = "2027-01-05 00:00";

Result run(std::vector<std::string> args) {
  if (std::find(args.begin(), args.end(), "--reading-time") == args.end())
    args.insert(args.begin(), {"--reading-time", kReadingTime});
  args.insert(args.begin(), "DiagnosticSummary");
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const auto& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int code = runSummary(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

std::vector<std::string> argsOf(const std::string& name) {
  std::istringstream in(readFile(kFolders + "/" + name + ".args"));
  std::vector<std::string> args;
  for (std::string word; in >> word;) args.push_back(word);
  return args;
}

const char* const kRecorded[] = {
    "no-client",       "client-x86-desk", "client-x86-bridge",
    "client-desk",     "client-bridge",   "client-beside-tool",
    "greeting",        "refused-silent",  "http-greeting",
    "closed-req-only", "three-runs",      "bom-only",
    "en-dash",         "refused",         "silent",
    "reset",           "one-port-only",   "swapped",
    "log-only",        "netstat-only",    "many-entries",
    "netstat-pids",    "netstat-german",
};

Result runOn(const std::string& name, std::vector<std::string> more = {}) {
  auto args = argsOf(name);
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(kFolders + "/" + name);
  return run(args);
}

// With DIAGNOSTICSUMMARY_UPDATE_EXPECTED=1 (testing/update_expected.sh) the expected summaries
// are rewritten from this build instead, for a change of wording to be reviewed as a diff.
TEST(SummaryApp, RecordedFoldersGiveTheirSummaries) {
  const char* const update = std::getenv("DIAGNOSTICSUMMARY_UPDATE_EXPECTED");
  const bool updating = update != nullptr && std::string(update) == "1";
  for (const std::string name : kRecorded) {
    for (const std::string format : {"txt", "json"}) {
      const Result result = runOn(
          name, format == "json" ? std::vector<std::string>{"--json"} : std::vector<std::string>{});
      EXPECT_EQ(result.code, 0) << name;
      EXPECT_EQ(result.err, "") << name;
      const std::string expected = kFolders + "/" + name + "." + format;
      if (updating && result.out != readFile(expected)) {
        writeFile(expected, result.out);
        std::cout << "rewritten: " << expected << "\n";
      }
      EXPECT_EQ(result.out, readFile(expected)) << name << "." << format;
    }
  }
}

// A string as JSON writes it, for the replies' words in an expected report.
std::string jsonString(const std::string& text) { return nlohmann::json(text).dump(); }

// The headline's lines: the newest run's ports and client, then its findings.
std::string headlineOf(const std::string& report) {
  return report.substr(0, report.find("\n\nFiles: "));
}

// What support reads first and what it pastes, for each kind of folder that comes back: the
// message is the replies of these findings merged (their words are the replies' test's).
TEST(SummaryApp, EachFolderGetsItsVerdictsFindingsAndMessage) {
  constexpr const char* kSub = "zmq_sub_port";
  constexpr const char* kReq = "zmq_req_port";
  const std::vector<std::string> netstatFiles = {"netstat1.log", "netstat2.log", "netstat3.log",
                                                 "netstat4.log"};
  struct Case {
    const char* folder;
    std::vector<std::string> headline;  // in the headline, in this order
    std::vector<Finding> replies;       // the findings with something for the customer
  };
  const Case cases[] = {
      {"greeting", {": greeting\n", ": greeting\n", "client: found in", "findings: none"}, {}},
      {"refused",
       {"port 49604 (not logged): refused", "port 49605 (not logged): refused",
        "findings: port-refused"},
       {portRefusedFinding({49604, 49605}, {49604, kSub}),
        portRefusedFinding({49604, 49605}, {49605, kReq})}},
      {"http-greeting",
       {": reply (HTTP/1.1 404 Not Found)", ": greeting", "findings: port-not-zeromq"},
       {portNotZeroMqFinding({42817, 36613}, {42817, kSub}, OtherAnswer::Reply,
                             "HTTP/1.1 404 Not Found", {{}, {42817}})}},
      {"silent",
       {": silent (recv failed : 10060)", "findings: port-not-zeromq"},
       {portNotZeroMqFinding({40775, 37721}, {40775, kSub}, OtherAnswer::Silent, "",
                             {{}, {40775}})}},
      {"reset",
       {": closed", ": reply (peer B)", "findings: port-not-zeromq"},
       {portNotZeroMqFinding({46769, 36341}, {46769, kSub}, OtherAnswer::Closed, "",
                             {{}, {46769, 36341}}),
        portNotZeroMqFinding({46769, 36341}, {36341, kReq}, OtherAnswer::Reply, "peer B",
                             {{}, {46769, 36341}})}},
      {"one-port-only",
       {"zmq_sub_port, port 34971: not probed", "zmq_req_port, port 37361: greeting",
        "findings: port-not-probed"},
       {portNotProbedFinding({34971, 37361}, PortName{37361, kReq})}},
      {"swapped",
       {"zmq_sub_port, port 39905 (given as zmq_req_port): greeting",
        "zmq_req_port, port 43817 (given as zmq_sub_port): reply",
        "findings: ports-swapped, port-not-zeromq"},
       {portsSwappedFinding({39905, 43817}),
        portNotZeroMqFinding({39905, 43817}, {43817, kReq}, OtherAnswer::Reply,
                             "HTTP/1.1 404 Not Found", {{}, {43817}})}},
      {"log-only", {"findings: files-missing"}, {filesMissingFinding(netstatFiles)}},
      {"netstat-only",
       {"Newest run: none", "findings: log-missing"},
       {logMissingFinding({43211, 38823})}},
      {"no-client", {"client: not found", "findings: client-not-found"}, {clientNotFoundFinding()}},
      {"en-dash",
       {"not probed", "findings: ports-not-probed"},
       {portsNotProbedFinding({49711, std::nullopt})}},
      {"bom-only",
       {"findings: command-line-rejected"},
       {commandLineRejectedFinding({49711, std::nullopt})}},
      {"netstat-pids",
       {": silent", "findings: port-not-zeromq, pid-on-port"},
       {portNotZeroMqFinding({40775, 37721}, {40775, kSub}, OtherAnswer::Silent, "",
                             {{6120}, {40775}}),
        pidOnPortFinding({{6120}, {40775}})}},
      {"netstat-german",
       {"findings: port-not-zeromq, pid-on-port"},
       {portNotZeroMqFinding({46769, 36341}, {46769, kSub}, OtherAnswer::Closed, "",
                             {{2210}, {46769, 36341}}),
        portNotZeroMqFinding({46769, 36341}, {36341, kReq}, OtherAnswer::Reply, "peer B",
                             {{2210}, {46769, 36341}}),
        pidOnPortFinding({{2210}, {46769, 36341}})}},
  };
  const std::string heading = "\nMessage to send (the replies merged):\n";
  for (const auto& c : cases) {
    const Result result = runOn(c.folder);
    const std::string headline = headlineOf(result.out);
    std::size_t at = 0;
    for (const auto& text : c.headline) {
      at = headline.find(text, at);
      EXPECT_NE(at, std::string::npos) << c.folder << ": " << text << "\n" << headline;
    }
    const auto start = result.out.find(heading);
    EXPECT_EQ(start == std::string::npos, c.replies.empty()) << c.folder;
    const std::string message =
        start == std::string::npos
            ? ""
            : result.out.substr(start + heading.size(),
                                result.out.find("\nNotes:\n", start) - start - heading.size());
    EXPECT_EQ(message, mergedMessage(c.replies)) << c.folder;
    for (const char ch : message)
      EXPECT_LT(static_cast<unsigned char>(ch), 0x80U) << c.folder << ": not plain ASCII";
  }
}

// --runs keeps the newest runs; the JSON keeps every run, oldest first.
TEST(SummaryApp, RunsShowsTheNewestRunsOnly) {
  const Result newest = runOn("three-runs", {"--runs", "1"});
  EXPECT_NE(newest.out.find("Runs: 3, newest first; the 2 earliest not shown (--runs 1)\n"),
            std::string::npos);
  EXPECT_NE(newest.out.find("\nRun 3, started"), std::string::npos);
  EXPECT_EQ(newest.out.find("\nRun 2, started"), std::string::npos);
  const Result all = runOn("three-runs");
  EXPECT_LT(all.out.find("\nRun 3, started"), all.out.find("\nRun 1, started"));
  const Result json = runOn("three-runs", {"--json"});
  EXPECT_LT(json.out.find("07:35:45.623"), json.out.find("07:35:48.391"));
}

// A listing over 50 entries shows its programs and libraries; --full and the JSON show all.
TEST(SummaryApp, ALongListingShowsWhatSupportLooksFor) {
  const Result text = runOn("many-entries");
  EXPECT_NE(text.out.find("DesktopSync: 124 entries, listed twice by the tool, shown once; its 3 "
                          "programs and libraries shown (all with --full)\n"
                          "    libzmq.dll\n"
                          "    TavrinDesk.exe\n"
                          "    TavrinSyncService.exe\n"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("synced-001.dat"), std::string::npos);
  const Result full = runOn("many-entries", {"--full"});
  EXPECT_NE(full.out.find("DesktopSync: 124 entries, listed twice by the tool, shown once\n"),
            std::string::npos);
  EXPECT_NE(full.out.find("    synced-120.dat\n"), std::string::npos);
  const Result json = runOn("many-entries", {"--json"});
  EXPECT_NE(json.out.find("synced-120.dat"), json.out.rfind("synced-120.dat"));
}

// A listing that stopped part-way shows the entries read and why the rest was not; the JSON
// keeps both.
TEST(SummaryApp, AListingThatStoppedPartWayShowsItsEntriesAndItsError) {
  const TempFolder temp;
  std::string log = readFile(kFolders + "/client-bridge/DiagnosticApp.log");
  const std::string last = "runOfflineSyncProcessDiagnostics: TavrinSyncService.exe\n";
  const auto at = log.find(last);
  ASSERT_NE(at, std::string::npos);
  const auto lineStart = log.rfind("\n- ", at) + 1;
  const std::string prefix = log.substr(lineStart, at - lineStart);
  log.insert(at + last.size(), prefix +
                                   "OfflineSyncProcessDiagnostics::getFolderListing() Folder: "
                                   "C:\\Program Files\\Tavrin Bridge\\DesktopSync Error: Error 5: "
                                   "Access denied.\n\n");
  writeFile(temp.path() / "DiagnosticApp.log", log);
  const Result result = run({temp.path().string()});
  EXPECT_NE(result.out.find("  C:\\Program Files\\Tavrin Bridge\\DesktopSync: 4 entries, the rest "
                            "could not be read: Error 5: Access denied.\n"
                            "    libzmq.dll\n"),
            std::string::npos)
      << result.out;
  const Result json = run({"--json", temp.path().string()});
  EXPECT_NE(json.out.find(R"({"folder": "C:\\Program Files\\Tavrin Bridge\\DesktopSync", )"
                          R"("error": "Error 5: Access denied.", "entries": ["libzmq.dll", )"),
            std::string::npos)
      << json.out;
}

// Control characters from the log reach neither the terminal nor the mail raw.
TEST(SummaryApp, ControlCharactersAreShownEscaped) {
  const TempFolder temp;
  std::string log = readFile(kFolders + "/http-greeting/DiagnosticApp.log");
  const std::string reply = "Server respHTTP/1.1 404 Not Found";
  log.replace(log.find(reply), reply.size(),
              "Server resp\x1b]0;owned\x07\x08\rX\xc2\x9b"
              "2J");
  writeFile(temp.path() / "DiagnosticApp.log", log);
  const Result result = run({"--sub-port", "42817", temp.path().string()});
  EXPECT_NE(result.out.find("reply (\\x1b]0;owned\\x07\\x08\\x0dX\\u009b2J)"), std::string::npos)
      << result.out;
  // Support's note: each control character a question mark; the customer's message: none of it.
  const std::string seen = portNotZeroMqFinding({42817, std::nullopt}, {42817, "zmq_sub_port"},
                                                OtherAnswer::Reply, "?]0;owned???X??2J", {})
                               .notes.front();
  EXPECT_NE(result.out.find(seen), std::string::npos) << result.out;
  const auto message = result.out.find("Message to send");
  ASSERT_NE(message, std::string::npos);
  EXPECT_EQ(result.out.substr(message, result.out.find("\nNotes:\n") - message).find("owned"),
            std::string::npos)
      << result.out;
  const Result json = run({"--sub-port", "42817", "--json", temp.path().string()});
  EXPECT_NE(json.out.find(R"("detail": "\u001b]0;owned\u0007\u0008\u000dX\u009b2J")"),
            std::string::npos)
      << json.out;
  const std::string seenInJson = jsonString(seen);
  EXPECT_NE(json.out.find(seenInJson.substr(1, seenInJson.size() - 2)), std::string::npos);
  for (const std::string& out : {result.out, json.out}) {
    for (const char ch : out) {
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(byte >= 0x20U || ch == '\n') << static_cast<int>(byte);
    }
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);  // U+009B raw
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
    EXPECT_EQ(result.out, readFile(kFolders + "/greeting.txt") + "\nNotes:\n  " + note + "\n")
        << zip;
  }
}

// The log folder was missing, so the tool wrote nothing and the customer sent an empty folder.
// An admin's folder of two users' log folders: each set reported, the newest run first, each
// with its own findings; JSON's own keys are the newest set's, the other under other_sets.
TEST(SummaryApp, EverySetIsReportedNewestRunFirst) {
  const TempFolder temp;
  for (const auto& [user, recorded] : {std::pair{"user1", "greeting"}, {"user2", "refused"}}) {
    std::filesystem::create_directories(temp.path() / user);
    std::filesystem::copy(kFolders + "/" + recorded, temp.path() / user / "logs");
  }
  writeFile(temp.path() / "readme.txt", "from the admin\n");
  const Result text = run({"--sub-port", "49604", "--req-port", "43585", temp.path().string()});
  EXPECT_EQ(text.code, 0);
  // Each set headed by its path from the folder given.
  const std::string given = temp.path().filename().string();
  const std::string top =
      "Sets of the tool's files: 2, the set with the newest run first\n\n"
      "=== Set 1 of 2: " +
      given +
      " \xE2\x80\xBA user2/logs\n\n"
      "Newest run: 1 of 1, started 2026-12-17 15:28:22.871 UTC";
  EXPECT_EQ(text.out.substr(0, top.size()), top);
  const auto second = text.out.find("\n=== Set 2 of 2: " + given +
                                    " \xE2\x80\xBA user1/logs\n\n"
                                    "Newest run: 1 of 1, started 2026-12-17 07:35:27.028 UTC");
  ASSERT_NE(second, std::string::npos) << text.out;
  const std::string first = text.out.substr(0, second);
  EXPECT_NE(first.find("\nFindings:\n  port-refused\n"), std::string::npos) << first;
  EXPECT_NE(first.find("  2 sets of the tool's files were found; each is reported, the set with "
                       "the newest run first\n"),
            std::string::npos)
      << first;
  EXPECT_NE(text.out.find("  zmq_sub_port, port 39745: greeting\n", second), std::string::npos);

  const Result json =
      run({"--json", "--sub-port", "49604", "--req-port", "43585", temp.path().string()});
  const std::string jsonTop = "{\"runs\": [\n  {\"started\": \"2026-12-17 15:28:22.871\"";
  EXPECT_EQ(json.out.substr(0, jsonTop.size()), jsonTop);
  EXPECT_NE(json.out.find(",\n\"path\": \"" + given +
                          " \u203a user2/logs\",\n\"other_sets\": "
                          "[\n{\"where\": \"the folder user1/logs inside the folder given\",\n"
                          "\"path\": \"" +
                          given +
                          " \u203a user1/logs\",\n\"runs\": [\n  "
                          "{\"started\": \"2026-12-17 07:35:27.028\""),
            std::string::npos)
      << json.out;
  EXPECT_EQ(json.out.substr(json.out.size() - 6), "\"}\n]}\n");
}

TEST(SummaryApp, AnEmptyFolderAsksForTheLogFolder) {
  const TempFolder empty;
  const Finding noFiles = noFilesFinding({});
  const std::string noPortsNote = portsOfCommandNote({});
  const Result text = run({empty.path().string()});
  EXPECT_EQ(text.code, 0);
  EXPECT_EQ(text.out,
            "Newest run: none\n"
            "  findings: no-files\n"
            "\n"
            "Files: none of the tool's five\n"
            "Runs: 0\n"
            "\n"
            "Findings:\n"
            "  no-files\n"
            "    Reply: " +
                replyOf(noFiles) +
                "\n"
                "\n"
                "Message to send (the replies merged):\n" +
                mergedMessage({noFiles}) + "\nNotes:\n  " + noPortsNote + "\n");
  const Result json = run({"--json", empty.path().string()});
  EXPECT_EQ(json.code, 0);
  EXPECT_EQ(json.out,
            "{\"runs\": [],\n"
            "\"netstat2\": [],\n"
            "\"findings\": [{\"code\": \"no-files\", \"reply\": " +
                jsonString(replyOf(noFiles)) +
                "}],\n"
                "\"notes\": [" +
                jsonString(noPortsNote) +
                "],\n"
                "\"language\": \"en\",\n"
                "\"message\": " +
                jsonString(mergedMessage({noFiles})) + ",\n\"other_sets\": []}\n");
}

TEST(SummaryApp, WhatCannotBeReadEndsWithAMessage) {
  const TempFolder temp;
  writeFile(temp.path() / "a-file", "x");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string errStart;
  };
  const std::string missing = (temp.path() / "missing").string();
  const std::string file = (temp.path() / "a-file").string();
  const Case cases[] = {
      {{missing}, 1, "DiagnosticSummary: cannot read the folder " + missing + ": "},
      {{file}, 1, "DiagnosticSummary: cannot read the folder " + file + ": not a folder"},
      {{}, 2, "DiagnosticSummary: no folder given\nUsage: "},
      {{"--sub-port", "x", missing}, 2, "DiagnosticSummary: the argument ('x') for option "},
      {{"--port", "1", missing}, 2, "DiagnosticSummary: unrecognised option '--port'"},
      {{"--sub-port", "65536", missing},
       2,
       "DiagnosticSummary: the argument ('65536') for option '--sub-port' is out of range: a port "
       "is 0 to 65535\nUsage: "},
      {{"--req-port=-1", missing},
       2,
       "DiagnosticSummary: the argument ('-1') for option '--req-port' is out of range: a port is "
       "0 to 65535\nUsage: "},
      {{"--sub-port", "5001", "--req-port", "99999999999", missing},
       2,
       "DiagnosticSummary: the argument ('99999999999') for option '--req-port' is invalid"},
      {{"--sub-port", "0", "--req-port", "65535", missing},
       1,
       "DiagnosticSummary: cannot read the folder " + missing + ": "},
      {{"--runs", "-1", missing},
       2,
       "DiagnosticSummary: the argument ('-1') for option '--runs' is out of range: N is 0 or "
       "more\nUsage: "},
      {{"--runs", "0", missing}, 1, "DiagnosticSummary: cannot read the folder " + missing + ": "},
      {{"--language", "fr", missing},
       2,
       "DiagnosticSummary: the argument ('fr') for option '--language' is invalid: it is "
       "en|de|auto\nUsage: "},
      {{"--reading-time", "2027-02-30 10:00", missing},
       2,
       "DiagnosticSummary: the argument ('2027-02-30 10:00') for option '--reading-time' is "
       "invalid: it is YYYY-MM-DD HH:MM\nUsage: "},
      {{"--language", "de", "--reading-time", "2027-01-05T10:00", missing},
       1,
       "DiagnosticSummary: cannot read the folder " + missing + ": "},
  };
  for (const auto& c : cases) {
    const Result result = run(c.args);
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart);
    EXPECT_EQ(result.out, "");
  }
}

// The help names the folder support asks for as a customer finds it, in Windows' spelling on
// every build.
TEST(SummaryApp, HelpNamesTheToolsLogFolder) {
  const Result result = run({"--help"});
  EXPECT_EQ(result.code, 0);
  const std::string start =
      "Usage: DiagnosticSummary [--json] [--runs N] [--full] [--sub-port N] [--req-port N]\n"
      "                         [--language en|de|auto] FOLDER\n"
      "Reads the log folder a customer sent back (the files of %LOCALAPPDATA%\\TavrinDesk\\logs)\n"
      "and reports each run of DiagnosticApp, newest first, and what to ask the customer next.\n";
  EXPECT_EQ(result.out.substr(0, start.size()), start);
  EXPECT_EQ(result.err, "");
}

// --version names the release and its commit (seven hex digits in a git checkout), before any
// folder is read; --help lists it.
TEST(SummaryApp, VersionAndHelpNeedNoFolder) {
  struct Case {
    std::vector<std::string> args;
    std::string outPattern;
  };
  const Case cases[] = {
      {{"--version"}, "DiagnosticSummary [0-9]+\\.[0-9]+\\.[0-9]+(\\+[0-9a-f]{7})?\n"},
      {{"--version", "no/such/folder"},
       "DiagnosticSummary [0-9]+\\.[0-9]+\\.[0-9]+(\\+[0-9a-f]{7})?\n"},
      {{"--help"},
       "Usage: DiagnosticSummary [^]*\n  --version +print the version with its commit[^]*"},
  };
  for (const auto& c : cases) {
    const Result result = run(c.args);
    EXPECT_EQ(result.code, 0) << c.args.front();
    EXPECT_TRUE(std::regex_match(result.out, std::regex(c.outPattern, std::regex::ECMAScript)))
        << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// Where the report goes fails after a number of bytes, as a full disk or a closed pipe does.
class FailingAfter final : public std::streambuf {
 public:
  explicit FailingAfter(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type ch) override {
    if (room_ == 0) return traits_type::eof();
    --room_;
    return traits_type::not_eof(ch);
  }

 private:
  std::size_t room_;
};

// A report that cannot be written whole ends with exit 1 and says so, also when only its last
// bytes are lost; one written whole ends as before.
TEST(SummaryApp, AReportNotWrittenWholeIsAFailure) {
  struct Case {
    std::vector<std::string> args;
    std::size_t room;
    int code;
  };
  const std::string greeting = kFolders + "/greeting";
  const Case cases[] = {
      {{"--help"}, 0, 1},         {{"--version"}, 10, 1},         {{greeting}, 0, 1},
      {{greeting}, 200, 1},       {{"--json", greeting}, 100, 1}, {{"--version"}, 1000, 0},
      {{greeting}, 1U << 20U, 0},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"DiagnosticSummary"};
    for (const auto& arg : c.args) argv.push_back(arg.c_str());
    FailingAfter failing(c.room);
    std::ostream out(&failing);
    std::ostringstream err;
    const int code = runSummary(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(code, c.code) << c.args.front() << " " << c.room;
    EXPECT_EQ(err.str(), c.code == 0 ? ""
                                     : "DiagnosticSummary: the report could not be written whole "
                                       "(a full disk or a closed pipe?)\n")
        << c.args.front() << " " << c.room;
  }
}

// Of a log beyond the bound only its end is read, from its first whole line: the newest run is
// read whole, the oldest are dropped.
TEST(SummaryApp, AHugeLogIsReadFromItsEnd) {
  const AskedPorts none;
  const FolderSummary whole = summarizeSets(kFolders + "/three-runs", none).front();
  ASSERT_EQ(whole.log.runs.size(), 3U);
  const FolderSummary cut = summarizeSets(kFolders + "/three-runs", none, 3174).front();
  ASSERT_EQ(cut.log.runs.size(), 1U);
  EXPECT_EQ(cut.log.runs.back().utcStart, whole.log.runs.back().utcStart);
  EXPECT_TRUE(cut.log.runs.back().complete);
  ASSERT_FALSE(cut.notes.empty());
  EXPECT_EQ(cut.notes.front(),
            "DiagnosticApp.log holds 8270 bytes; its first 5096 were skipped and the rest read "
            "from its first whole line on (line numbers count from there)");
}

// Support gave one port for both options: the finding is for support, with nothing to send.
TEST(SummaryApp, AFindingForSupportOnlyHasNoMessage) {
  const Result text = run({"--sub-port", "39745", "--req-port", "39745", kFolders + "/greeting"});
  EXPECT_NE(text.out.find("  findings: same-port-asked\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nFindings:\n  same-port-asked\n    Reply: none, for support only (see "
                          "the notes)\n\nNotes:\n  " +
                          samePortAskedFinding(39745).notes.front() + "\n"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("Message to send"), std::string::npos) << text.out;
  const Result json =
      run({"--json", "--sub-port", "39745", "--req-port", "39745", kFolders + "/greeting"});
  EXPECT_NE(json.out.find("{\"code\": \"same-port-asked\", \"reply\": \"\"}"), std::string::npos);
  EXPECT_NE(json.out.find("\"message\": \"\",\n"), std::string::npos);
}

// A folder of the no-client run that stopped this command line at its time bound.
void writeStoppedCommand(const TempFolder& temp, const std::string& command) {
  const std::string log = readFile(kFolders + "/no-client/DiagnosticApp.log");
  writeFile(temp.path() / "DiagnosticApp.log",
            log +
                "- 2026-12-17 07:37:00.604 UTC (2026-12-17 07:37:00.604) [      36] Warning: "
                "runOfflineSyncProcessDiagnostics: command stopped after 120 s, its output so far "
                "kept: " +
                command + "\n");
  for (const char* name : {"netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"})
    writeFile(temp.path() / name, "");
}

// netstat -a -o ran past its bound: the run shows which command was stopped, its file what it got;
// the reply names the command in the reader's words, writing into the folder the customer sends.
TEST(SummaryApp, AStoppedCommandIsShownWithItsRun) {
  const TempFolder temp;
  writeStoppedCommand(
      temp,
      "netstat.exe -a -o > \"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\netstat2.log\"");
  const Finding noClient = clientNotFoundFinding();
  const Finding stopped = commandStoppedFinding(1, 120);  // netstat.exe -a -o, at its bound
  const Result text = run({temp.path().string()});
  EXPECT_EQ(text.code, 0);
  EXPECT_EQ(
      text.out,
      "Newest run: 1 of 1, started 2026-12-17 07:35:00.572 UTC, 18 days before this reading "
      "(local 2026-12-17 07:35:00.572)\n"
      "  ports: none probed\n"
      "  client: not found\n"
      "  findings: client-not-found, command-stopped\n"
      "\n"
      "Files: DiagnosticApp.log, netstat1.log, netstat2.log, netstat3.log, netstat4.log\n"
      "Runs: 1, newest first\n"
      "\n"
      "Run 1, started 2026-12-17 07:35:00.572 UTC (local 2026-12-17 07:35:00.572)\n"
      "  ports: none probed\n"
      "  client: not found\n"
      "  DesktopSync: cannot be read: Error 3: Path not found.\n"
      "  C:\\Program Files (x86)\\Tavrin Bridge\\DesktopSync: cannot be read: Error 3: Path not "
      "found.\n"
      "  C:\\Program Files (x86)\\Tavrin Desk\\DesktopSync: cannot be read: Error 3: Path not "
      "found.\n"
      "  command stopped after 120 s, its output cut short: netstat.exe -a -o > "
      "\"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\netstat2.log\"\n"
      "\n"
      "Findings:\n"
      "  client-not-found\n"
      "    Reply: " +
          replyOf(noClient) +
          "\n"
          "  command-stopped\n"
          "    Reply: " +
          replyOf(stopped) +
          "\n"
          "\n"
          "Message to send (the replies merged):\n" +
          mergedMessage({noClient, stopped}));
  const Result json = run({"--json", temp.path().string()});
  EXPECT_EQ(json.code, 0);
  EXPECT_EQ(
      json.out,
      "{\"runs\": [\n"
      "  {\"started\": \"2026-12-17 07:35:00.572\", \"ports\": [], \"client_folder\": null, "
      "\"desktopsync\": [{\"folder\": \"DesktopSync\", \"error\": \"Error 3: Path not found.\", "
      "\"entries\": []}, {\"folder\": \"C:\\\\Program Files (x86)\\\\Tavrin "
      "Bridge\\\\DesktopSync\", \"error\": \"Error 3: Path not found.\", \"entries\": []}, "
      "{\"folder\": \"C:\\\\Program Files (x86)\\\\Tavrin Desk\\\\DesktopSync\", \"error\": "
      "\"Error 3: Path not found.\", \"entries\": []}], \"stopped_commands\": [{\"command\": "
      "\"netstat.exe -a -o > "
      "\\\"C:\\\\Users\\\\Ann\\\\AppData\\\\Local\\\\TavrinDesk\\\\logs\\\\netstat2.log\\\"\", "
      "\"seconds\": 120}], \"command_failures\": []}\n"
      "],\n"
      "\"netstat2\": [],\n"
      "\"findings\": [{\"code\": \"client-not-found\", \"reply\": " +
          jsonString(replyOf(noClient)) +
          "}, {\"code\": \"command-stopped\", \"reply\": " + jsonString(replyOf(stopped)) +
          "}],\n"
          "\"notes\": [],\n"
          "\"language\": \"en\",\n"
          "\"message\": " +
          jsonString(mergedMessage({noClient, stopped})) +
          ",\n"
          "\"other_sets\": []}\n");
}

// A tampered log cannot choose what the customer is asked to run: a command that is none of the
// tool's reaches support only, escaped, and the customer is asked to run the tool again.
TEST(SummaryApp, ACommandNotTheToolsReachesSupportOnly) {
  const TempFolder temp;
  const std::string logged =
      "netstat.exe -a -o > \"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\netstat2.log\" & "
      "start evil.exe \x1b[2J";
  writeStoppedCommand(temp, logged);
  const Result text = run({temp.path().string()});
  EXPECT_EQ(text.code, 0);
  EXPECT_NE(text.out.find("  findings: client-not-found, command-unknown\n"), std::string::npos)
      << text.out;
  // The note as shown: the line as logged, its escape spelled out.
  const Finding shownUnknown = commandUnknownFinding(
      {}, "stopped command",
      "netstat.exe -a -o > \"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\netstat2.log\" & "
      "start evil.exe \\x1b[2J");
  EXPECT_NE(text.out.find("\n  " + shownUnknown.notes.front() + "\n", text.out.find("\nNotes:\n")),
            std::string::npos)
      << text.out;
  const auto start = text.out.find("\nMessage to send");
  const auto message = text.out.substr(start, text.out.find("\nNotes:") - start);
  EXPECT_EQ(message, "\nMessage to send (the replies merged):\n" +
                         mergedMessage({clientNotFoundFinding(), shownUnknown}));
  EXPECT_EQ(message.find("netstat.exe"), std::string::npos) << message;
  EXPECT_EQ(message.find("evil"), std::string::npos) << message;
  const Result json = run({"--json", temp.path().string()});
  const Finding unknown = commandUnknownFinding({}, "stopped command", logged);
  EXPECT_NE(json.out.find(", " + jsonString(unknown.notes.front()) + "],\n",
                          json.out.find("\"notes\": [")),
            std::string::npos)
      << json.out;
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
}

// The message and the notes of a report as JSON, and everything it shows from the files.
struct Parts {
  std::string language;
  std::string message;
  std::vector<std::string> notes;
  std::vector<std::string> fromFiles;
};

Parts partsOf(const std::string& jsonOut) {
  const auto report = nlohmann::json::parse(jsonOut);
  Parts parts{report["language"], report["message"], report["notes"], {}};
  const auto add = [&](const nlohmann::json& value) {
    if (value.is_string()) parts.fromFiles.push_back(value.get<std::string>());
  };
  for (const auto& run : report["runs"]) {
    for (const auto& port : run["ports"]) add(port["detail"]);
    add(run["client_folder"]);
    for (const auto& listing : run["desktopsync"]) {
      add(listing["folder"]);
      add(listing["error"]);
      for (const auto& entry : listing["entries"]) add(entry);
    }
    for (const auto& stopped : run["stopped_commands"]) add(stopped["command"]);
    for (const auto& failure : run["command_failures"]) add(failure);
  }
  for (const auto& port : report["netstat2"]) {
    for (const auto& line : port["lines"]) add(line["line"]);
  }
  return parts;
}

// The message's steps: its numbered lines.
std::vector<std::string> stepsOf(const std::string& message) {
  std::vector<std::string> steps;
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, std::regex("^[0-9]+\\. "))) steps.push_back(line);
  }
  return steps;
}

// Dropped on the reader without ports, every recorded folder's reply that asks for another run
// gives the whole command: the newest run's ports, else placeholders that a note asks support to
// fill in.
TEST(SummaryApp, DroppedWithoutPortsEveryReplyHoldsACompleteCommand) {
  const std::regex command(
      "DiagnosticApp\\.exe --zmq_sub_port ([0-9]+|<port>) --zmq_req_port "
      "([0-9]+|<port>) \\(");
  struct Case {
    const char* folder;
    const char* ports;  // of the command, as "sub req"
  };
  const Case known[] = {
      {"http-greeting", "42817 36613"},
      {"netstat-german", "46769 36341"},
      {"refused", "<port> <port>"},
      {"swapped", "43817 39905"},  // as the run gave them: support's numbers are not known
  };
  std::size_t asking = 0;
  for (const std::string name : kRecorded) {
    const Result result = run({"--json", kFolders + "/" + name});
    ASSERT_EQ(result.code, 0) << name;
    const Parts parts = partsOf(result.out);
    const bool again = parts.message.find("Run the tool again") != std::string::npos;
    EXPECT_EQ(parts.message.find("DiagnosticApp.exe again"), std::string::npos) << name;
    if (!again) continue;
    ++asking;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(parts.message, match, command)) << name << ": " << parts.message;
    const bool placeholder = match[1] == "<port>" || match[2] == "<port>";
    const auto noted = std::find_if(parts.notes.begin(), parts.notes.end(), [](const auto& note) {
      return note.rfind("no ports were given", 0) == 0;
    });
    ASSERT_NE(noted, parts.notes.end()) << name;
    EXPECT_EQ(noted->find("<port>") != std::string::npos, placeholder) << name << ": " << *noted;
    for (const auto& c : known) {
      if (name == c.folder) {
        EXPECT_EQ(match[1].str() + " " + match[2].str(), c.ports) << name;
      }
    }
  }
  EXPECT_GE(asking, std::size(known));
  // Where the run probed the ports support asked, dropped without them the reply is the same:
  // netstat2.log's listeners are looked up on the run's ports.
  for (const std::string name : {"netstat-german", "netstat-pids", "http-greeting"}) {
    const Parts dropped = partsOf(run({"--json", kFolders + "/" + name}).out);
    const Parts given = partsOf(runOn(name, {"--json"}).out);
    EXPECT_EQ(dropped.message, given.message) << name;
  }
}

// The customer's message holds nothing for support: no note, no word of the notes' own, no option
// name outside the command, and nothing the files quote; in every language, with the folder's
// ports and without.
TEST(SummaryApp, NoSentenceForSupportReachesAnyMessage) {
  // Each note's own words: its text between fields, where long enough to be its own.
  std::vector<std::string> noteWords;
  for (std::size_t n = 0; n < kNoteCount; ++n) {
    const std::string text(templateOf(static_cast<Note>(n)));
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t open = std::min(text.find('{', at), text.size());
      if (open - at >= 20) noteWords.push_back(text.substr(at, open - at));
      at = std::min(text.find('}', open), text.size()) + 1;
    }
  }
  ASSERT_GT(noteWords.size(), kNoteCount / 2);
  std::size_t messages = 0;
  for (const std::string name : kRecorded) {
    for (const bool withPorts : {true, false}) {
      for (const char* language : {"en", "de"}) {
        std::vector<std::string> args = {"--json", "--language", language};
        const Result result = withPorts
                                  ? runOn(name, args)
                                  : run({"--json", "--language", language, kFolders + "/" + name});
        const Parts parts = partsOf(result.out);
        const std::string what = name + (withPorts ? "" : " without ports") + ", " + language;
        if (parts.message.empty()) continue;
        ++messages;
        for (const auto& note : parts.notes)
          EXPECT_EQ(parts.message.find(note), std::string::npos) << what << ": " << note;
        for (const auto& words : noteWords)
          EXPECT_EQ(parts.message.find(words), std::string::npos) << what << ": " << words;
        for (const auto& quoted : parts.fromFiles) {
          if (quoted.size() >= 4) {
            EXPECT_EQ(parts.message.find(quoted), std::string::npos) << what << ": " << quoted;
          }
        }
        const std::string options =
            std::regex_replace(parts.message, std::regex("--zmq_(sub|req)_port"), "");
        EXPECT_EQ(options.find("zmq_"), std::string::npos) << what;
        EXPECT_EQ(parts.message.find("process id"), std::string::npos) << what;
      }
    }
  }
  EXPECT_GE(messages, std::size(kRecorded));
}

// In German every recorded folder's message asks the same steps in the same order, each with the
// same commands, ports and folders.
TEST(SummaryApp, GermanAsksTheSameStepsInTheSameOrder) {
  // What a step must carry unchanged: a word with a digit, a %, a backslash or a leading hyphen.
  const std::regex carried("[^ ]*([0-9%\\\\]|--)[^ ]*");
  const auto carriedOf = [&](const std::string& step) {
    std::vector<std::string> words;
    const std::string body = step.substr(step.find(". ") + 2);
    for (auto it = std::sregex_iterator(body.begin(), body.end(), carried);
         it != std::sregex_iterator(); ++it)
      words.push_back(it->str());
    return words;
  };
  for (const std::string name : kRecorded) {
    const Parts english = partsOf(runOn(name, {"--json"}).out);
    const Parts german = partsOf(runOn(name, {"--json", "--language", "de"}).out);
    EXPECT_EQ(english.language, "en");
    EXPECT_EQ(german.language, "de");
    const auto englishSteps = stepsOf(english.message);
    const auto germanSteps = stepsOf(german.message);
    ASSERT_EQ(germanSteps.size(), englishSteps.size()) << name << "\n" << german.message;
    for (std::size_t i = 0; i < englishSteps.size(); ++i)
      EXPECT_EQ(carriedOf(germanSteps[i]), carriedOf(englishSteps[i])) << name << ": step " << i;
    if (german.message.empty()) continue;
    EXPECT_NE(german.message.find("\n\nBitte gehen Sie so vor:\n1. "), std::string::npos) << name;
    for (const char* english : {"Please", "Command Prompt", "Send us", " the "})
      EXPECT_EQ(german.message.find(english), std::string::npos) << name << ": " << english;
  }
}

// --language auto takes the language the files show: German where netstat wrote German, English
// elsewhere; in English the report tells support how to get the German reply.
TEST(SummaryApp, AutoTakesTheLanguageTheFilesShow) {
  for (const std::string name : kRecorded) {
    const Parts parts = partsOf(runOn(name, {"--json", "--language", "auto"}).out);
    EXPECT_EQ(parts.language, name == "netstat-german" ? "de" : "en") << name;
  }
  const Result english = runOn("netstat-german");
  EXPECT_NE(english.out.find("\n  the files suggest a Windows in German (netstat2.log: "
                             "\"ABH\xC3\x96REN\"); --language de (or --language auto) gives the "
                             "reply in German\n"),
            std::string::npos)
      << english.out;
  const Result german = runOn("netstat-german", {"--language", "de"});
  EXPECT_NE(german.out.find("the reply is in it\n"), std::string::npos) << german.out;
}

// In a console the report is wrapped to its width: no line wider, its words those of the report
// unwrapped, each command whole on its line; without a console it is as written.
TEST(SummaryApp, AConsolesReportIsWrappedToItsWidth) {
  const auto columns = [](const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
  };
  const auto words = [](const std::string& text) {
    return std::regex_replace(text, std::regex("[ \n]+"), " ");
  };
  const std::regex command("DiagnosticApp\\.exe --zmq_sub_port [^ ]+ --zmq_req_port [^ ]+");
  for (const std::string name : kRecorded) {
    for (const char* language : {"en", "de"}) {
      auto args = argsOf(name);
      args.insert(args.begin(),
                  {"DiagnosticSummary", "--reading-time", kReadingTime, "--language", language});
      args.push_back(kFolders + "/" + name);
      std::vector<const char*> argv;
      argv.reserve(args.size());
      for (const auto& arg : args) argv.push_back(arg.c_str());
      std::ostringstream wrapped;
      std::ostringstream err;
      ASSERT_EQ(runSummary(static_cast<int>(argv.size()), argv.data(), wrapped, err, {}, 80), 0);
      const std::string plain = runOn(name, {"--language", language}).out;
      const std::string what = name + ", " + language;
      EXPECT_EQ(words(wrapped.str()), words(plain)) << what;
      std::istringstream lines(wrapped.str());
      for (std::string line; std::getline(lines, line);)
        EXPECT_LE(columns(line), 79U) << what << ": " << line;
      const std::string text = wrapped.str();
      const auto all = static_cast<std::size_t>(std::distance(
          std::sregex_iterator(plain.begin(), plain.end(), command), std::sregex_iterator()));
      const auto whole = static_cast<std::size_t>(std::distance(
          std::sregex_iterator(text.begin(), text.end(), command), std::sregex_iterator()));
      EXPECT_EQ(whole, all) << what;
    }
  }
}

}  // namespace
}  // namespace DiagnosticSummary
