/*
 * Feeds headerText, mailParts and looksLikeMail small inputs built in memory and compares what
 * they return with exact expected values. The mail cases share one header block, kHead, and add
 * their own content type, blank line and body to it. Attachments are copied into a comparable,
 * printable type first, so a failed case shows names and bytes. Problems are compared too: a mail
 * that reads well must report none.
 */
#include "given/mime_parts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace DiagnosticSummary {
namespace {

TEST(MimeParts, HeaderWordsAreDecoded) {
  struct Case {
    std::string value;
    std::string text;
  };
  // The two-word row splits the ü of "für" between its bytes, C3 ending one word and BC starting
  // the next, so cleaning up invalid UTF-8 word by word would break it. With an unknown charset
  // the ASCII stays and the byte E9 becomes U+FFFD (EF BF BD). A word that is never closed stays
  // as written.
  const Case cases[] = {
      {"Logs for ticket 4711", "Logs for ticket 4711"},
      {"=?utf-8?B?TG9ncyBmw7xyIFRpY2tldA==?= 4711", "Logs für Ticket 4711"},
      {"=?ISO-8859-1?Q?Protokolle_f=FCr_Support?=", "Protokolle für Support"},
      // Blanks between two words are no text; elsewhere they stay.
      {"=?utf-8?Q?Logs_f=C3?= =?utf-8?Q?=BCr?= you", "Logs für you"},
      {"=?koi8-u?B?9tXSzsHMySBUYXZyaW4=?=", "Журнали Tavrin"},
      {"=?windows-1252?Q?=80_5?=", "€ 5"},
      {"=?x-unknown?Q?caf=E9?=", "caf\xEF\xBF\xBD"},
      {"=?utf-8?Q?broken", "=?utf-8?Q?broken"},
  };
  for (const auto& c : cases) EXPECT_EQ(headerText(c.value), c.text) << c.value;
}

// Stands in for MailAttachment, which declares no equality of its own.
struct Seen {
  std::string name;
  std::string bytes;
  bool operator==(const Seen&) const = default;
};

// Keeps the order of the attachments, so the expected lists must name them in the order the mail
// holds them.
std::vector<Seen> attachmentsOf(const MailParts& parts) {
  std::vector<Seen> seen;
  for (const auto& a : parts.attachments) seen.push_back({a.name, a.bytes});
  return seen;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seen.
void PrintTo(const Seen& seen, std::ostream* out) { *out << seen.name << ": " << seen.bytes; }

// Ends after a header line, without the blank line that closes a header, so that a case can append
// further fields.
const std::string kHead =
    "From: Kunde <kunde@example.com>\r\n"
    "Subject: =?utf-8?B?TG9ncyBmw7xyIFRpY2tldA==?=\r\n"
    "Date: Tue, 5 Jan 2027 08:00:00 +0100\r\n"
    "MIME-Version: 1.0\r\n";

TEST(MimeParts, AttachmentsAreFoundInEveryShapeOfMail) {
  struct Case {
    const char* why;
    std::string mail;
    std::vector<Seen> attachments;
    // A row that leaves this out expects no problems at all.
    std::vector<std::string> problems = {};
  };
  // The length is given because the text holds a NUL, where a plain C string would end: 4 + 9 + 2
  // = 15 bytes.
  const std::string zip("PK\x03\x04zip bytes\0\xFF", 15);
  // The line break before a boundary belongs to the boundary: "A\r\n--x" gives "A", while the mail
  // cut short has no boundary after its text and keeps the "\r\n". In quoted-printable, "=" at a
  // line's end joins two lines and "=3D" gives "=". The continued name joins "netstat%31" and
  // ".log" to "netstat1.log".
  const Case cases[] = {
      {"a text and a zip in base64",
       kHead + "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
               "preamble\r\n--b1\r\nContent-Type: text/plain\r\n\r\nHello\r\n"
               "--b1\r\nContent-Type: application/zip; name=\"logs.zip\"\r\n"
               "Content-Disposition: attachment; filename=\"logs.zip\"\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\nUEsDBHpp\r\ncCBieXRlcwD/\r\n--b1--\r\n",
       {{"logs.zip", zip}}},
      {"nested multiparts, a log in quoted-printable, named by its type only",
       kHead + "Content-Type: multipart/mixed; boundary=outer\r\n\r\n--outer\r\n"
               "Content-Type: multipart/alternative; boundary=inner\r\n\r\n"
               "--inner\r\nContent-Type: text/plain\r\n\r\nHi\r\n--inner\r\n"
               "Content-Type: text/html\r\n\r\n<p>Hi</p>\r\n--inner--\r\n--outer\r\n"
               "Content-Type: text/plain; name=DiagnosticApp.log\r\n"
               "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
               "=EF=BB=BF- 2026-12-17 07:35:27.028 a line =\r\nof the log\r\nnext=3D1\r\n"
               "--outer--\r\n",
       {{"DiagnosticApp.log",
         "\xEF\xBB\xBF- 2026-12-17 07:35:27.028 a line of the log\r\nnext=1"}}},
      {"RFC 2231 names, whole and continued",
       kHead + "Content-Type: multipart/mixed;\r\n boundary=\"x\"\r\n\r\n--x\r\n"
               "Content-Disposition: attachment;\r\n"
               " filename*=UTF-8''Protokolle%20f%C3%BCr%20Support.zip\r\n\r\nA\r\n--x\r\n"
               "Content-Disposition: attachment; filename*0*=utf-8''netstat%31;\r\n"
               " filename*1=\".log\"\r\n\r\nB\r\n--x--\r\n",
       {{"Protokolle für Support.zip", "A"}, {"netstat1.log", "B"}}},
      {"a folder in the name is dropped",
       kHead + "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\n"
               "Content-Disposition: attachment; filename=\"C:\\\\Users\\\\k\\\\logs.zip\"\r\n\r\n"
               "Z\r\n--x--\r\n",
       {{"logs.zip", "Z"}}},
      {"a mail attached to the mail",
       kHead +
           "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\n"
           "Content-Type: message/rfc822\r\n\r\n" +
           kHead +
           "Content-Type: multipart/mixed; boundary=y\r\n\r\n--y\r\n"
           "Content-Disposition: attachment; filename=logs.zip\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\nUEsDBHppcCBieXRlcwD/\r\n--y--\r\n--x--\r\n",
       {{"logs.zip", zip}}},
      {"a single-part mail that is the file",
       kHead + "Content-Type: application/zip\r\nContent-Disposition: attachment; "
               "filename=logs.zip\r\nContent-Transfer-Encoding: base64\r\n\r\nUEsDBHppcCBieXRlcwD/",
       {{"logs.zip", zip}}},
      {"a mail cut short before its last boundary",
       kHead + "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\n"
               "Content-Disposition: attachment; filename=netstat2.log\r\n\r\nTCP 0.0.0.0:5001\r\n",
       {{"netstat2.log", "TCP 0.0.0.0:5001\r\n"}},
       {"a multipart's last boundary is missing (a mail cut short?)"}},
      {"a multipart without its boundary",
       kHead + "Content-Type: multipart/mixed\r\n\r\n--x\r\n\r\n",
       {},
       {"a multipart without a boundary was not read"}},
      {"a text only", kHead + "Content-Type: text/plain\r\n\r\nNo files, sorry.\r\n", {}},
  };
  for (const auto& c : cases) {
    const MailParts parts = mailParts(c.mail);
    EXPECT_EQ(parts.subject, "Logs für Ticket") << c.why;
    EXPECT_EQ(parts.date, "Tue, 5 Jan 2027 08:00:00 +0100") << c.why;
    EXPECT_EQ(attachmentsOf(parts), c.attachments) << c.why;
    EXPECT_EQ(parts.problems, c.problems) << c.why;
  }
}

// Multiparts nested past the bound are not read, and the mail says so.
TEST(MimeParts, NestingIsBounded) {
  std::string mail = kHead;
  // Runs from 0 to the bound inclusive, so 9 multiparts are opened, one more than the 8 allowed.
  // Each part's header is the next multipart's.
  for (std::size_t level = 0; level <= kMimeDepthBound; ++level)
    mail += "Content-Type: multipart/mixed; boundary=b" + std::to_string(level) + "\r\n\r\n--b" +
            std::to_string(level) + "\r\n";
  mail += "Content-Disposition: attachment; filename=deep.log\r\n\r\nx\r\n";
  const MailParts parts = mailParts(mail);
  EXPECT_EQ(attachmentsOf(parts), std::vector<Seen>{});
  // Searched for, not compared with the whole list, since none of the boundaries is closed and
  // that may be reported as well. The 8 is kMimeDepthBound written out, so the two change
  // together.
  EXPECT_NE(std::find(parts.problems.begin(), parts.problems.end(),
                      "parts nested more than 8 deep were not read"),
            parts.problems.end());
}

TEST(MimeParts, AMailIsToldByItsHeader) {
  EXPECT_TRUE(looksLikeMail(kHead + "\r\nbody"));
  // Field names count in lower case too, and bare LF line ends are accepted.
  EXPECT_TRUE(looksLikeMail("subject: x\n\n"));
  EXPECT_FALSE(looksLikeMail(std::string("PK\x03\x04", 4)));
  EXPECT_FALSE(looksLikeMail("just a line of text\r\n"));
}

}  // namespace
}  // namespace DiagnosticSummary
