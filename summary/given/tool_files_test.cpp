/*
 * Checks how a returned file is matched to one of the tool's files, by its name or by its first
 * bytes. Two tests are tables: each row pairs an input with the expected index, or nullopt for no
 * match, and a loop runs the function under test over the rows. The other test covers the filters
 * that choose which unmatched names are worth reading and which paths are macOS extras. Names and
 * contents are literals, so nothing is read from disk.
 */
#include "given/tool_files.h"

#include <gtest/gtest.h>

#include <string>

namespace DiagnosticSummary {
namespace tool_files {
namespace {

// Repeats the indexes that tool_files.cpp keeps in its unnamed namespace. They must follow the
// order of LogTexts::kFileNames, because the functions return positions in that array.
constexpr std::size_t kLog = 0;
constexpr std::size_t kRoutes = 1;
constexpr std::size_t kConnections = 2;
constexpr std::size_t kState = 3;
constexpr std::size_t kConfig = 4;

// The names copying, downloading and mailing leave, and names that only look alike.
TEST(ToolFiles, KnownByTheirNamesAsCopiesLeaveThem) {
  struct Case {
    const char* name;
    std::optional<std::size_t> file;
    // Compared only when a match is expected; in the nullopt rows it is a filler.
    KnownBy by;
  };
  // After the stem only dotted suffixes may follow: netstat10.log starts with the stem netstat1,
  // but the remaining "0.log" has no leading dot. "DiagnosticApp.log (1).txt" first loses its copy
  // mark, which leaves the two suffixes .log.txt. A bare netstat2 leaves no suffix at all, and one
  // is required.
  const Case cases[] = {
      {"DiagnosticApp.log", kLog, KnownBy::ExactName},
      {"netstat4.log", kConfig, KnownBy::ExactName},
      {"DIAGNOSTICAPP.LOG", kLog, KnownBy::OtherName},
      {"diagnosticapp.log", kLog, KnownBy::OtherName},
      {"DiagnosticApp.log.txt", kLog, KnownBy::OtherName},
      {"NETSTAT1.LOG.TXT", kRoutes, KnownBy::OtherName},
      {"DiagnosticApp (1).log", kLog, KnownBy::OtherName},
      {"netstat2 (12).log", kConnections, KnownBy::OtherName},
      {"DiagnosticApp.log (1).txt", kLog, KnownBy::OtherName},
      {"DiagnosticApp - Copy.log", kLog, KnownBy::OtherName},
      {"netstat3 - Kopie (2).log", kState, KnownBy::OtherName},
      {"Copy of netstat2.log", kConnections, KnownBy::OtherName},
      {"DiagnosticApp.txt", kLog, KnownBy::OtherName},
      {"netstat10.log", std::nullopt, KnownBy::ExactName},
      {"netstat.log", std::nullopt, KnownBy::ExactName},
      {"netstat2", std::nullopt, KnownBy::ExactName},
      {"my DiagnosticApp.log", std::nullopt, KnownBy::ExactName},
      {"DiagnosticApp (x).log", std::nullopt, KnownBy::ExactName},
      {"DiagnosticApp.log.a-b", std::nullopt, KnownBy::ExactName},
      {"._DiagnosticApp.log", std::nullopt, KnownBy::ExactName},
  };
  for (const auto& c : cases) {
    const auto known = toolFileOfName(c.name);
    // ASSERT ends the test on a mismatch, so *c.file below is never read from an empty optional.
    ASSERT_EQ(known.has_value(), c.file.has_value()) << c.name;
    if (!known) continue;
    EXPECT_EQ(known->index, *c.file) << c.name;
    EXPECT_EQ(known->by, c.by) << c.name;
  }
}

TEST(ToolFiles, TextsAreSniffedResourceForksNot) {
  EXPECT_TRUE(worthSniffing("ticket-50117.txt"));
  EXPECT_TRUE(worthSniffing("Routes.LOG"));
  // The .txt ending alone would pass; the "._" prefix rules it out.
  EXPECT_FALSE(worthSniffing("._ticket-50117.txt"));
  EXPECT_FALSE(worthSniffing("screenshot.png"));
  EXPECT_FALSE(worthSniffing("notes"));
  EXPECT_TRUE(isMacOsExtra("__MACOSX/logs/._DiagnosticApp.log"));
  EXPECT_TRUE(isMacOsExtra("__MACOSX"));
  EXPECT_TRUE(isMacOsExtra("logs/._netstat2.log"));
  // After the eight characters of __MACOSX the path must end or go on with a slash.
  EXPECT_FALSE(isMacOsExtra("__MACOSX2/logs/DiagnosticApp.log"));
  EXPECT_FALSE(isMacOsExtra("logs/DiagnosticApp.log"));
}

// What a file's first bytes make it, whatever it is called: in every language the tool's runs
// meet (the words of netstat and netsh are translated, their layout is not).
TEST(ToolFiles, KnownByWhatTheyHold) {
  // The wrapped case below cuts this text after 67 and 100 characters, each time just behind a
  // blank, so an edit here moves its breaks. The first piece reaches kShortestWrap; the second, 33
  // long, is joined only because a broken line is already open.
  const std::string line =
      "- 2026-12-17 07:35:27.028 UTC (2026-12-17 07:35:27.028) [     376] Warning: "
      "rawTCPDiagnosticZMQCall Initialised";
  std::string utf16 = "\xFF\xFE";
  // The text is ASCII, so each little-endian UTF-16 unit is the character and a zero byte.
  for (const char c : line + "\r\n") utf16 += std::string{c, '\0'};
  struct Case {
    const char* what;
    std::string start;
    std::optional<std::size_t> file;
  };
  // The German rows hold single bytes that are not valid UTF-8; matching still works because it
  // looks only at ASCII parts.
  const Case cases[] = {
      {"the log, as written", "\xEF\xBB\xBF" + line + "\n", kLog},
      {"the log pasted: CRLF, no mark, a greeting above",
       "Hello,\r\nhere it is:\r\n" + line + "\r\n", kLog},
      // A mail client's flowed lines: broken after the last blank before the 72nd column, here
      // inside the header, the blank kept at the line's end.
      {"the log wrapped by a mail client",
       line.substr(0, 67) + "\r\n" + line.substr(67, 33) + "\r\n" + line.substr(100) + "\r\n",
       kLog},
      {"a broken line's start alone", line.substr(0, 67) + "\r\n", std::nullopt},
      {"the log re-saved as UTF-16", utf16, kLog},
      {"a line of another layout", "2026-12-17 07:35:27 Warning: something\n", std::nullopt},
      {"netstat -a -o in German",
       "\r\nAktive Verbindungen\r\n\r\n  Proto  Lokale Adresse         Remoteadresse          "
       "Status           PID\r\n  TCP    0.0.0.0:135            DESKTOP-7Q:0           "
       "ABH\x99REN          1052\r\n",
       kConnections},
      {"netstat -a, UDP only", "  UDP    [::]:500               *:*\n", kConnections},
      {"netstat -r",
       "===========================================================================\r\n"
       "Interface List\r\n  1...........................Software Loopback Interface 1\r\n",
       kRoutes},
      {"netsh firewall show state",
       "\r\nFirewall status:\r\n-------------------------------------------------------------"
       "\r\nProfile                           = Standard\r\n",
       kState},
      {"netsh firewall show config, German",
       "\r\nKonfiguration des Dom\x84nenprofils:\r\n-----------------\r\nBetriebsmodus = "
       "Aktivieren\r\nFirewall\r\n",
       kConfig},
      {"a note from the customer", "The sync stopped yesterday; TCP was fine.\r\n", std::nullopt},
      {"a short rule", "==========\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(toolFileOfStart(c.start), c.file) << c.what;
}

}  // namespace
}  // namespace tool_files
}  // namespace DiagnosticSummary
