/*
 * Takes a mail's bytes apart into subject, date, attachments and a list of problems. mailParts
 * reads the top header and starts Walk, whose part() either goes down into nested parts or stores
 * one decoded attachment. The depth is handed down with each call while the count of parts runs
 * over the whole mail, so both bounds also hold inside an attached mail. Text that cannot be
 * decoded in its charset is passed through validUtf8 instead of failing.
 */
#include "given/mime_parts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "given/code_page.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

// How much of a header is kept, and read to tell a mail: more than any real one holds.
constexpr std::size_t kHeaderBytes = std::size_t{64} * 1024U;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The '\r' goes too, so a boundary line ending in CRLF still matches its delimiter.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The Windows code page of a MIME charset name; 0 for one the reader does not know.
unsigned codePageOfCharset(std::string_view charset) {
  const std::string name = lower(charset);
  const std::pair<std::string_view, unsigned> known[] = {
      {"utf-8", 65001},       {"us-ascii", 20127},    {"iso-8859-1", 28591},
      {"iso-8859-2", 28592},  {"iso-8859-5", 28595},  {"iso-8859-15", 28605},
      {"windows-1250", 1250}, {"windows-1251", 1251}, {"windows-1252", 1252},
      {"koi8-r", 20866},      {"koi8-u", 21866},      {"shift_jis", 932},
  };
  for (const auto& [named, page] : known) {
    if (named == name) return page;
  }
  return 0;
}

// Gives nothing when the charset is unknown or the bytes do not fit it; the callers then fall back
// to validUtf8. UTF-8 and ASCII are checked and not converted, so UTF-8 bytes under the name
// us-ascii come through.
std::optional<std::string> textInCharset(std::string_view bytes, std::string_view charset) {
  const unsigned page = codePageOfCharset(charset);
  if (page == 65001 || page == 20127) {
    if (TavrinDesk::validUtf8Length(bytes) != bytes.size()) return std::nullopt;
    return std::string(bytes);
  }
  if (page == 0) return std::nullopt;
  return CodePageText(page)(bytes);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Each character adds 6 bits, and a byte goes out as soon as 8 are there; count is the number of
// bits not yet written. "TWE=" runs so: T (19) leaves 6 bits, W (22) makes 12 and gives "M" with 4
// left, E (4) makes 10 and gives "a" with 2 left, and "=" ends it. Older bits fall off the top of
// the unsigned, which is harmless as they are already written.
std::string base64Decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (c == '=') break;
    if (value < 0) continue;  // line ends and other noise
    bits = (bits << 6) | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFFU);
    }
  }
  return out;
}

// Quoted-printable; in a header word ('Q') an underscore is a space.
std::string quotedPrintableDecoded(std::string_view text, bool headerWord) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_' && headerWord) {
      out += ' ';
    } else if (c == '=' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else if (c == '=') {  // a soft line break: "=" at a line's end
      // Blanks may stand between the "=" and the line end, so "a= \r\nb" gives "ab". Moving i to
      // the '\n' lets the loop step past it. An "=" followed by neither hex digits nor a line end
      // is kept as text.
      std::size_t next = i + 1;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
      if (next < text.size() && text[next] == '\r') ++next;
      if (next < text.size() && text[next] == '\n') {
        i = next;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

struct Header {
  std::map<std::string, std::string> fields;  // by lower-case name, the first of each, unfolded
};

// Splits a part into its header and body at the first empty line.
std::pair<Header, std::string_view> splitPart(std::string_view part) {
  // The body returned is a view into the part, so it lives only as long as those bytes. Without an
  // empty line everything counts as header and the body is empty.
  Header header;
  std::string name;
  while (!part.empty()) {
    const std::size_t end = part.find('\n');
    std::string_view line = part.substr(0, end);
    part.remove_prefix(end == std::string_view::npos ? part.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    if ((line.front() == ' ' || line.front() == '\t') && !name.empty()) {
      auto& value = header.fields[name];
      // The length is checked before the line is added, which keeps a header folded over endless
      // lines from growing without limit.
      if (value.size() < kHeaderBytes) value += " " + std::string(trimmed(line));
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      // Forgetting the name keeps a folded line after this one from being joined to the field
      // before it.
      name.clear();
      continue;
    }
    name = lower(trimmed(line.substr(0, colon)));
    header.fields.try_emplace(name, trimmed(line.substr(colon + 1)));
  }
  return {header, part};
}

// A missing field and an empty one look the same to the callers.
std::string field(const Header& header, const char* name) {
  const auto found = header.fields.find(name);
  return found == header.fields.end() ? std::string() : found->second;
}

// A structured field's value ("multipart/mixed", "attachment") and its parameters, by lower-case
// name. RFC 2231's continuations (name*0, name*1*) are joined and its charset'language'text
// decoded.
struct Structured {
  std::string value;
  std::map<std::string, std::string> parameters;
};

std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

Structured structured(std::string_view text) {
  Structured result;
  // Parameters are collected first and joined afterwards, because the numbered pieces of one value
  // may come in any order.
  std::vector<std::pair<std::string, std::string>> raw;
  std::size_t at = text.find(';');
  result.value = lower(trimmed(text.substr(0, at)));
  while (at != std::string_view::npos && at < text.size()) {
    ++at;
    const std::size_t equals = text.find('=', at);
    if (equals == std::string_view::npos) break;
    const std::string name = lower(trimmed(text.substr(at, equals - at)));
    std::size_t from = equals + 1;
    while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
    std::string value;
    if (from < text.size() && text[from] == '"') {
      // A quoted value is read up to its closing quote and the next ';' is searched from there, so
      // filename="a;b.zip" stays one value. A backslash is dropped and the character after it
      // taken as it is, even a quote.
      std::size_t i = from + 1;
      for (; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i];
      }
      at = text.find(';', i);
    } else {
      at = text.find(';', from);
      value =
          std::string(trimmed(text.substr(from, at == std::string_view::npos ? at : at - from)));
    }
    raw.emplace_back(name, value);
  }
  // RFC 2231: name*=charset'lang'%XX..., name*0*=..., name*1=...
  std::map<std::string, std::map<int, std::pair<std::string, bool>>> pieces;
  for (const auto& [name, value] : raw) {
    const std::size_t star = name.find('*');
    if (star == std::string::npos) {
      result.parameters.try_emplace(name, value);
      continue;
    }
    const std::string base = name.substr(0, star);
    std::string rest = name.substr(star + 1);
    const bool encoded = !rest.empty() && rest.back() == '*';
    if (encoded) rest.pop_back();
    // At most three digits are let through, so std::stoi can neither throw nor overflow. A piece
    // with any other number is left out.
    const bool digits =
        !rest.empty() && rest.size() < 4 && std::all_of(rest.begin(), rest.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
    if (!rest.empty() && !digits) continue;
    const int index = digits ? std::stoi(rest) : 0;
    // "name*" alone is encoded too: its "*" is the encoding's, not a continuation's.
    pieces[base][index] = {value, encoded || rest.empty()};
  }
  // The inner map holds the pieces in the order of their numbers. filename*0*=utf-8''f%C3%BC with
  // filename*1=r.zip gives the charset utf-8 and the joined bytes of "für.zip".
  for (const auto& [base, parts] : pieces) {
    std::string charset;
    std::string bytes;
    for (const auto& [index, piece] : parts) {
      std::string_view value = piece.first;
      // Only the first piece can carry the charset and language in front. They are cut off before
      // the percent signs are decoded, so an encoded quote in the name is not taken for a
      // separator.
      if (piece.second && index == parts.begin()->first) {
        const std::size_t first = value.find('\'');
        const std::size_t second =
            first == std::string_view::npos ? first : value.find('\'', first + 1);
        if (second != std::string_view::npos) {
          charset = std::string(value.substr(0, first));
          value.remove_prefix(second + 1);
        }
      }
      bytes += piece.second ? percentDecoded(value) : std::string(value);
    }
    // Converted only after joining, since a character's bytes may be split between two pieces.
    const auto text = charset.empty() ? std::optional<std::string>(TavrinDesk::validUtf8(bytes))
                                      : textInCharset(bytes, charset);
    // Assigned over what is there: when a mail gives both filename and filename*, the second one
    // wins.
    result.parameters[base] = text ? *text : TavrinDesk::validUtf8(bytes);
  }
  return result;
}

// The last part of a name that may hold a folder ("C:\\Users\\x\\logs.zip" gives "logs.zip").
std::string fileNameOf(std::string name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // These name a folder, not a file; part() replaces the emptied name with a numbered one.
  if (name == "." || name == "..") name.clear();
  return name;
}

// Holds a reference to the result it fills, which must outlive it. One Walk serves a whole mail,
// so that seen_ counts the parts on all levels together.
class Walk {
 public:
  explicit Walk(MailParts& parts) : parts_(parts) {}

  // The header decides what happens: a multipart is split, an attached mail without a name is
  // walked in place, a part with a name becomes an attachment, and the rest is dropped as the
  // mail's text.
  void part(std::string_view bytes, std::size_t depth) {
    if (++seen_ > kMimePartBound) {
      // True for one part only, so the problem is noted once however many parts follow.
      if (seen_ == kMimePartBound + 1)
        parts_.problems.push_back("parts after the first " + std::to_string(kMimePartBound) +
                                  " were not looked at");
      return;
    }
    const auto [header, body] = splitPart(bytes);
    const Structured type = structured(field(header, "content-type"));
    const Structured disposition = structured(field(header, "content-disposition"));
    if (type.value.starts_with("multipart/")) {
      if (depth >= kMimeDepthBound) return tooDeep();
      const auto boundary = type.parameters.find("boundary");
      if (boundary == type.parameters.end() || boundary->second.empty()) {
        parts_.problems.emplace_back("a multipart without a boundary was not read");
        return;
      }
      multipart(body, boundary->second, depth);
      return;
    }
    std::string name;
    if (const auto it = disposition.parameters.find("filename"); it != disposition.parameters.end())
      name = headerText(it->second);
    else if (const auto named = type.parameters.find("name"); named != type.parameters.end())
      name = headerText(named->second);
    const std::string encoding = lower(trimmed(field(header, "content-transfer-encoding")));
    // An attached mail that has a name is stored as an attachment instead, and can be opened later
    // as a source of its own.
    if (type.value == "message/rfc822" && name.empty()) {
      if (depth >= kMimeDepthBound) return tooDeep();
      // The decoded mail is a temporary that lives until this call returns. That is enough,
      // because attachments are stored as copies and not as views.
      part(decoded(body, encoding), depth + 1);
      return;
    }
    if (name.empty()) return;  // the mail's text
    name = fileNameOf(std::move(name));
    if (name.empty()) name = "attachment-" + std::to_string(parts_.attachments.size() + 1);
    parts_.attachments.push_back({std::move(name), decoded(body, encoding)});
  }

 private:
  // Any other encoding, such as 7bit, 8bit or none given, means the bytes stand as they are.
  static std::string decoded(std::string_view body, const std::string& encoding) {
    if (encoding == "base64") return base64Decoded(body);
    if (encoding == "quoted-printable") return quotedPrintableDecoded(body, false);
    return std::string(body);
  }

  void tooDeep() {
    parts_.problems.push_back("parts nested more than " + std::to_string(kMimeDepthBound) +
                              " deep were not read");
  }

  // The parts between "--boundary" lines, up to "--boundary--".
  void multipart(std::string_view body, const std::string& boundary, std::size_t depth) {
    const std::string delimiter = "--" + boundary;
    // Stays empty until the first delimiter, so the text in front of it, meant for old mail
    // programs, is not taken for a part.
    std::optional<std::size_t> start;
    bool closed = false;
    std::size_t at = 0;
    while (at <= body.size()) {
      std::size_t end = body.find('\n', at);
      if (end == std::string_view::npos) end = body.size();
      std::string_view line = trimmed(body.substr(at, end - at));
      if (line.starts_with(delimiter)) {
        const std::string_view after = line.substr(delimiter.size());
        // The rest of the line must be empty or "--": with the boundary "x", a line "--xy" may
        // belong to an inner multipart and does not end this part.
        if (after.empty() || after == "--") {
          if (start) {
            std::size_t stop = at;  // the line end before the delimiter belongs to it
            // In "--x\r\nA\r\n--x--" the part starts at 5 and the closing line at 8; stop goes
            // back to 7 and then 6, leaving "A". The comparison with start keeps the length from
            // wrapping when two delimiters follow each other directly.
            if (stop > *start && body[stop - 1] == '\n') --stop;
            if (stop > *start && body[stop - 1] == '\r') --stop;
            part(body.substr(*start, stop - *start), depth + 1);
          }
          start = end + 1;
          if (after == "--") {
            closed = true;
            break;
          }
        }
      }
      at = end + 1;
    }
    // What follows the last delimiter of a mail cut short is still read. When that delimiter ends
    // the body without a line end, start lies one past the size and substr would throw, hence the
    // comparison.
    if (!closed && start && *start < body.size()) {
      parts_.problems.emplace_back("a multipart's last boundary is missing (a mail cut short?)");
      part(body.substr(*start), depth + 1);
    }
  }

  MailParts& parts_;
  std::size_t seen_ = 0;
};

}  // namespace

// Reads words of the form =?charset?kind?text?= and leaves the rest as it stands. Decoded bytes
// wait in pending until plain text, another charset or the end calls flush: "=?utf-8?Q?=C3?=
// =?utf-8?Q?=BC?=" collects C3 and BC and only then becomes "ü".
std::string headerText(std::string_view value) {
  std::string out;
  // Adjacent words of one charset are decoded together: mail programs split a character's bytes
  // between two words.
  std::string pending;
  std::string pendingCharset;
  const auto flush = [&] {
    if (pending.empty()) return;
    const auto decoded = textInCharset(pending, pendingCharset);
    out += decoded ? *decoded : TavrinDesk::validUtf8(pending);
    pending.clear();
  };
  bool lastWasWord = false;
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t start = value.find("=?", at);
    const std::size_t q1 = start == std::string_view::npos ? start : value.find('?', start + 2);
    const std::size_t q2 = q1 == std::string_view::npos ? q1 : value.find('?', q1 + 1);
    // The search starts behind the third question mark: in "?Q?=C3" that mark and the "=" after it
    // would otherwise look like the word's end.
    const std::size_t end = q2 == std::string_view::npos ? q2 : value.find("?=", q2 + 1);
    // The kind must be a single letter. If the form does not fit, "=?" is kept as plain text and
    // the search goes on behind it, so each round moves forward.
    if (end == std::string_view::npos || q2 != q1 + 2) {
      flush();
      out += value.substr(at, start == std::string_view::npos ? start : start + 2 - at);
      if (start == std::string_view::npos) break;
      at = start + 2;
      lastWasWord = false;
      continue;
    }
    const std::string_view between = value.substr(at, start - at);
    // Blanks between two encoded words are not part of the text.
    if (!(lastWasWord && trimmed(between).empty())) {
      flush();
      out += between;
    }
    std::string_view charset = value.substr(start + 2, q1 - start - 2);
    charset = charset.substr(0, charset.find('*'));  // RFC 2231's language
    if (lower(charset) != pendingCharset) flush();
    pendingCharset = lower(charset);
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(value[q1 + 1])));
    const std::string_view text = value.substr(q2 + 1, end - q2 - 1);
    pending += kind == 'B' ? base64Decoded(text) : quotedPrintableDecoded(text, true);
    lastWasWord = true;
    at = end + 2;
  }
  flush();
  // Plain stretches were copied unchecked and may hold any bytes, so the whole result is made
  // valid UTF-8 here.
  return TavrinDesk::validUtf8(out);
}

// One known field before the first empty line is enough. Only the front of the bytes is looked at,
// which keeps the test cheap for a large file.
bool looksLikeMail(std::string_view bytes) {
  const auto [header, body] = splitPart(bytes.substr(0, kHeaderBytes));
  for (const char* name : {"from", "date", "subject", "mime-version", "content-type"}) {
    if (header.fields.count(name) != 0) return true;
  }
  return false;
}

MailParts mailParts(std::string_view bytes) {
  MailParts parts;
  const auto [header, body] = splitPart(bytes);
  parts.subject = headerText(field(header, "subject"));
  parts.date = TavrinDesk::validUtf8(field(header, "date"));
  // Gets all the bytes again, header included, because part() needs the content type from that
  // same header.
  Walk(parts).part(bytes, 0);
  return parts;
}

}  // namespace DiagnosticSummary
