// A mail as a ticket system exports it (an .eml, RFC 5322 with MIME): its subject and date, and
// the files attached to it, decoded. Written here rather than taken from a MIME library: Debian's
// (GMime, which needs GLib; mimetic; vmime) are none built for mingw, and the reader needs only
// this much: multipart bodies at any nesting (within a bound), an attached mail read in turn,
// base64 and quoted-printable, file names from Content-Disposition or Content-Type, as RFC 2231
// parameters or RFC 2047 words, and header words in RFC 2047.
//
// Failures: none thrown but memory's; what cannot be decoded (a part beyond the bounds, a
// boundary never closed, a charset the system lacks) is said in problems, and the rest is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace DiagnosticSummary {

// How deep multiparts and attached mails nest, and how many parts are looked at.
inline constexpr std::size_t kMimeDepthBound = 8;
inline constexpr std::size_t kMimePartBound = 1000;

struct MailAttachment {
  std::string name;  // as the mail names it, UTF-8, without any folder part
  std::string bytes;
};

struct MailParts {
  std::string subject;  // UTF-8, RFC 2047 words decoded; empty when there is none
  std::string date;     // as written
  std::vector<MailAttachment> attachments;
  std::vector<std::string> problems;
};

// Whether bytes start as a mail does: header lines, one of them a From, Date, Subject,
// MIME-Version or Content-Type.
bool looksLikeMail(std::string_view bytes);

MailParts mailParts(std::string_view bytes);

// A header's value with its RFC 2047 words ("=?utf-8?B?...?=", "=?iso-8859-1?Q?...?=") decoded
// and its folding undone.
std::string headerText(std::string_view value);

}  // namespace DiagnosticSummary
