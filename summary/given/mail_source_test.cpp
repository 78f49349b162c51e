/*
 * Writes mails, a zip and a plain text into temporary folders and opens them with ReturnedSets, to
 * check that attachments are found like the files of an archive. A test mail is kMailHead, then a
 * block from attached() for each file, then the closing "--x--" line; the boundary x has to agree
 * in all three.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include "given/returned_folder.h"
#include "tavrin/testing/temp_folder.h"
#include "testing/test_archives.h"

namespace DiagnosticSummary {
namespace {

// The subject holds an encoded word, with ü as two bytes and an underscore for a space, then a
// terminal escape sequence that the note is expected to carry unchanged. The empty line at the end
// closes the header.
const std::string kMailHead =
    "From: Kunde <kunde@example.com>\r\n"
    "Subject: =?utf-8?Q?Logs_f=C3=BCr?= Ticket\x1b[2J\r\n"
    "Date: Tue, 5 Jan 2027 08:00:00 +0100\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=x\r\n\r\n";

// The line end after the text belongs to the next boundary line, so the reader must return the
// text without it; the log's own line end stays.
std::string attached(const std::string& name, const std::string& text) {
  return "--x\r\nContent-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n" + text +
         "\r\n";
}

// A mail given, or found in the ticket's folder, is read as an archive of its attachments.
TEST(MailSource, AMailIsReadLikeAnArchive) {
  const std::string log = "- 2026-12-17 07:35:27.028 a line of the log\n";
  // The second netstat1.log is the third attachment, so it lands in the folder "attachment 3" and
  // makes a second set.
  const std::string mail = kMailHead + attached("DiagnosticApp.log", log) +
                           attached("netstat1.log", "n") + attached("netstat1.log", "again") +
                           "--x--\r\n";
  const std::string note =
      "the mail ticket.eml: subject \"Logs für Ticket\x1b[2J\", sent Tue, 5 Jan 2027 08:00:00 "
      "+0100, 3 attachments";
  struct Case {
    const char* why;
    bool inFolder;
    std::vector<std::string> wheres;
    std::string noteStart;
  };
  const Case cases[] = {
      {"given",
       false,
       {"the mail ticket.eml, from its top", "the mail ticket.eml, from its folder attachment 3"},
       "the mail ticket.eml"},
      {"in the folder given",
       true,
       {"the mail ticket.eml inside the folder given, from its top",
        "the mail ticket.eml inside the folder given, from its folder attachment 3"},
       "the mail ticket.eml"},
  };
  for (const auto& c : cases) {
    const TavrinDesk::testing::TempFolder temp;
    TavrinDesk::testing::writeFile(temp.path() / "ticket.eml", mail);
    // Lies beside the mail in both cases. When the folder is given it must add neither a set nor a
    // note.
    TavrinDesk::testing::writeFile(temp.path() / "screenshot.png", "png");
    const ReturnedSets sets(c.inFolder ? temp.path() : temp.path() / "ticket.eml");
    // Stops the test here on a wrong count, since the reads below use the indexes 0 and 1.
    ASSERT_EQ(sets.size(), 2U) << c.why;
    EXPECT_EQ(sets.notes(), std::vector<std::string>{note}) << c.why;
    const ReturnedFolder first = sets.read(0);
    EXPECT_EQ(first.where, c.wheres[0]) << c.why;
    EXPECT_EQ(first.found, (std::vector<std::string>{"DiagnosticApp.log", "netstat1.log"}))
        << c.why;
    EXPECT_EQ(first.log, log) << c.why;
    EXPECT_EQ(sets.read(1).where, c.wheres[1]) << c.why;
  }
}

// A zip holding one file, as a ticket system's export of its mails.
std::string zipHolding(const std::string& name, const std::string& bytes) {
  return Testing::archiveOf("zip", "none", "", {{name, bytes}});
}

// Two layers are opened, the zip and the mail in it. The place is told from the inside out, and
// the folder article-3 does not show in the mail's name.
TEST(MailSource, AMailInAnArchiveIsOpened) {
  const std::string log = "- 2026-12-17 07:35:27.028 a line of the log\n";
  const TavrinDesk::testing::TempFolder temp;
  TavrinDesk::testing::writeFile(
      temp.path() / "export.zip",
      zipHolding("article-3/ticket.eml",
                 kMailHead + attached("DiagnosticApp.log", log) + "--x--\r\n"));
  const ReturnedSets sets(temp.path() / "export.zip");
  ASSERT_EQ(sets.size(), 1U);
  const ReturnedFolder read = sets.read(0);
  EXPECT_EQ(read.where, "the mail ticket.eml inside the zip export.zip, from its top");
  EXPECT_EQ(read.log, log);
}

// The same file fails in two ways: given by itself it throws, while inside a folder it leaves no
// set and one note with the reason.
TEST(MailSource, WhatIsNoMailCannotBeOpened) {
  const TavrinDesk::testing::TempFolder temp;
  TavrinDesk::testing::writeFile(temp.path() / "ticket.eml", "just a line\r\n");
  EXPECT_THROW(ReturnedSets{temp.path() / "ticket.eml"}, FolderUnreadable);
  const ReturnedSets inFolder(temp.path());
  EXPECT_EQ(inFolder.size(), 0U);
  EXPECT_EQ(inFolder.notes(), std::vector<std::string>{
                                  "the archive ticket.eml inside the folder given cannot be read: "
                                  "it holds no mail's header"});
}

}  // namespace
}  // namespace DiagnosticSummary
