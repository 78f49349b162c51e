// What the tool writes into its log folder and the reader of returned folders (DiagnosticSummary)
// reads back: the texts of its log lines, the error codes the reader tells apart, the names of its
// files and options, and the order in which a run lists its folders. Both take them from here
// only, so they cannot drift apart. Header-only, so the reader needs none of the tool's code.
//
// Failures: none but memory's.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosticlog/candidate_set.h"
#include "diagnosticlog/install_folders.h"
#include "tavrin/log_startup.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp::LogTexts {

// One ASCII text in both spellings: the tool writes the wide one, the reader matches the UTF-8.
template <std::size_t N>
struct AsciiText {
  constexpr AsciiText(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      narrow[i] = text[i];
      wide[i] = static_cast<wchar_t>(text[i]);
    }
  }
  constexpr std::string_view utf8() const { return {narrow.data(), N - 1}; }
  constexpr std::wstring_view wideText() const { return {wide.data(), N - 1}; }

  std::array<char, N> narrow{};
  std::array<wchar_t, N> wide{};
};

// --- The port probe: every line is kProbe and one step. ---
inline constexpr AsciiText kProbe = "rawTCPDiagnosticZMQCall ";
inline constexpr AsciiText kProbeStart = "Initialising Winsock...";
inline constexpr AsciiText kStartUpFailed = "Failed. Error Code :";  // then the code
inline constexpr AsciiText kStartedUp = "Initialised";
inline constexpr AsciiText kSocketFailed = "Could not create socket : ";  // then the code
inline constexpr AsciiText kSocketCreated = "Socket created.";
inline constexpr AsciiText kConnectFailed = "connect error : ";     // then the code
inline constexpr AsciiText kConnected = "Connected to 127.0.0.1:";  // then the port
inline constexpr AsciiText kSendFailed = "Send failed : ";          // then the code
inline constexpr AsciiText kSent = "Data Send";
inline constexpr AsciiText kReceiveFailed = "recv failed : ";  // then the code
inline constexpr AsciiText kReceived = "Reply received";
inline constexpr AsciiText kServerResponse = "Server resp";  // then the reply's bytes

// The codes the reader names, Windows' first and then the POSIX build's.
inline constexpr std::array<long, 2> kRefusedCodes = {10061, 111};   // nothing listens
inline constexpr std::array<long, 2> kTimedOutCodes = {10060, 110};  // accepted, then silent

// --- The install folder, when one is found. ---
inline constexpr AsciiText kPathSelected =
    "OfflineSyncProcess::readExeParentDirectory path selected: ";  // then the folder

// --- The listings: per folder a size line, then one line per entry; or an error line. ---
// kFolderError <folder> kFolderErrorSeam <the system's text>
inline constexpr AsciiText kFolderError =
    "OfflineSyncProcessDiagnostics::getFolderListing() Folder: ";
inline constexpr AsciiText kFolderErrorSeam = " Error: ";
// kListing <folder> kListingSize <count>, then kListing <entry> for each entry.
inline constexpr AsciiText kListing = "runOfflineSyncProcessDiagnostics: ";
inline constexpr AsciiText kListingSize = " listing size:";
inline constexpr AsciiText kListedFolder = "DesktopSync";  // below each candidate

// --- A network command stopped at its time or output limit. ---
// kListing kCommandStopped <seconds> kCommandStoppedSeam <command line>
inline constexpr AsciiText kCommandStopped = "command stopped after ";
inline constexpr AsciiText kCommandStoppedSeam = " s, its output so far kept: ";
// kListing kOutputCapped <MiB> kOutputCappedSeam <command line>
inline constexpr AsciiText kOutputCapped = "command stopped as its output passed ";
inline constexpr AsciiText kOutputCappedSeam = " MiB, its output up to there kept: ";

// --- A failure of the network commands' runner, in the layout of a folder's error line. ---
// kListing <step's text> <command line> kRunnerFailureSeam <the system's text>
inline constexpr AsciiText kOutputNotCreated = "output file not created, command not run: ";
inline constexpr AsciiText kOutputNotOwnFile =
    "output file is a link or not a plain file, left as it is, command not run: ";
inline constexpr AsciiText kCommandNotStarted = "command not started: ";
inline constexpr AsciiText kJobNotMade =
    "no job made for the command, what it starts may outlive it: ";
inline constexpr AsciiText kJobNotJoined =
    "command not put into its job, what it starts may outlive it: ";
inline constexpr AsciiText kWaitFailed = "waiting for the command failed, command ended: ";
inline constexpr AsciiText kCommandMalformed = "command malformed, not run: ";
inline constexpr AsciiText kCommandNotEnded =
    "command not ended in time, it or what it started may still run: ";
inline constexpr AsciiText kRunnerFailureSeam = " Error: ";
// Every step's text, for the reader.
inline constexpr std::array<std::string_view, 8> kRunnerFailures = {
    kOutputNotCreated.utf8(), kOutputNotOwnFile.utf8(), kCommandNotStarted.utf8(),
    kJobNotMade.utf8(),       kJobNotJoined.utf8(),     kWaitFailed.utf8(),
    kCommandMalformed.utf8(), kCommandNotEnded.utf8()};

// --- The files. ---
// Where the tool writes them, as the reader names it to a customer, in Windows' spelling: below
// the local application data folder ("\TavrinDesk\logs"), from the library's names.
inline std::string logFolderBelowLocalAppData() {
  std::string folder(1, '\\');
  folder += TavrinDesk::wideToUtf8(TavrinDesk::Log::kUserDataFolderName);
  folder += '\\';
  folder += TavrinDesk::wideToUtf8(TavrinDesk::Log::kLogFolderName);
  return folder;
}
inline constexpr AsciiText kLogFileName = "DiagnosticApp.log";

// A network command: program runs with arguments, its output into file in the log folder. The log
// shows it as command "\"" folder "\\" file "\"" (the fourth has no blank before ">").
struct NetworkCommand {
  std::string_view command;  // as shown: the program and its arguments, then ">"
  std::string_view file;
  std::string_view program;
  std::span<const std::string_view> arguments;
};
inline constexpr std::string_view kRouteArguments[] = {"-r"};
inline constexpr std::string_view kConnectionArguments[] = {"-a", "-o"};
inline constexpr std::string_view kFirewallStateArguments[] = {"firewall", "show", "state"};
inline constexpr std::string_view kFirewallConfigArguments[] = {"firewall", "show", "config"};
inline constexpr std::array<NetworkCommand, 4> kNetworkCommands = {{
    {"netstat.exe -r >", "netstat1.log", "netstat.exe", kRouteArguments},
    {"netstat.exe -a -o >", "netstat2.log", "netstat.exe", kConnectionArguments},
    {"netsh firewall show state >", "netstat3.log", "netsh", kFirewallStateArguments},
    {"netsh firewall show config>", "netstat4.log", "netsh", kFirewallConfigArguments},
}};
// The shown command is its program and arguments, one blank between, then ">" with or without a
// blank: the two spellings cannot drift apart.
constexpr bool showsItsWords(const NetworkCommand& network) {
  std::string_view rest = network.command;
  const auto take = [&rest](std::string_view word) {
    if (rest.substr(0, word.size()) != word) return false;
    rest.remove_prefix(word.size());
    return true;
  };
  if (!take(network.program)) return false;
  for (const std::string_view argument : network.arguments) {
    if (!take(" ") || !take(argument)) return false;
  }
  return rest == " >" || rest == ">";
}
static_assert(std::all_of(kNetworkCommands.begin(), kNetworkCommands.end(), showsItsWords));
inline constexpr std::size_t kConnectionsCommand = 1;  // netstat -a -o: ports and process ids
inline constexpr std::string_view kConnectionsFileName = kNetworkCommands[kConnectionsCommand].file;

// The five files the tool writes, the log first.
inline constexpr std::array<std::string_view, 5> kFileNames = {
    kLogFileName.utf8(), kNetworkCommands[0].file, kNetworkCommands[1].file,
    kNetworkCommands[2].file, kNetworkCommands[3].file};

// --- The command line. ---
inline constexpr char kProgramFileName[] = "DiagnosticApp.exe";  // as the replies name the tool
inline constexpr char kHelpOption[] = "help";
inline constexpr char kSubPortOption[] = "zmq_sub_port";  // probed first
inline constexpr char kReqPortOption[] = "zmq_req_port";

// The folders a run lists, in the order it lists them: DesktopSync below the install folder
// (empty when none was found: the current folder) and below the two fixed (x86) folders. Those
// keep their trailing backslash so that they stay candidates of their own even where the install
// folder (which has none) names the same folder.
inline std::vector<std::wstring> listedFolders(const std::wstring& installFolder) {
  const CandidateSet candidates = {
      installFolder,
      std::wstring(kX86DeskFolder) + L"\\",
      std::wstring(kX86BridgeFolder) + L"\\",
  };
  std::vector<std::wstring> folders;
  for (const auto& candidate : candidates)
    folders.push_back(TavrinDesk::joinPath(candidate, std::wstring(kListedFolder.wideText())));
  return folders;
}

}  // namespace DiagnosticApp::LogTexts
