// What the files say decides the reply, not how they travelled: every recorded folder, packed and
// renamed as customers, browsers, archivers and mail send it back, gives the same verdicts,
// findings and message as the folder itself (the notes may say more).
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "decide/folder_summary.h"
#include "show/summary_report.h"
#include "tavrin/testing/environment.h"
#include "tavrin/testing/temp_folder.h"
#include "testing/test_archives.h"

namespace DiagnosticSummary {
namespace packing {
namespace {

using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

const std::filesystem::path kFolders = DIAGNOSTICSUMMARY_FOLDERS;

// Every recorded run is of 2026-12-17. The files are packed a few minutes after the newest run
// of their log (as a customer does: later packing is a finding of its own), else that evening;
// an older copy of them a day before.
constexpr std::int64_t kRecordedDay = 1797465600;  // 2026-12-17 00:00:00 UTC
constexpr std::int64_t kSent = 1797548400;         // 2026-12-17 23:00:00 UTC
constexpr std::int64_t kPackedAfterRun = std::int64_t{5} * 60;
constexpr std::int64_t kOlderCopy = std::int64_t{24} * 60 * 60;

struct File {
  std::string path;  // '/' between its parts; ending in '/' for a folder
  std::string bytes;
  std::int64_t time = kSent;
};
using Files = std::vector<File>;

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

// When the files of a recorded folder were packed: a few minutes after the last time its log
// writes (a UTF-16 log read without its NUL bytes), else kSent.
std::int64_t packedTime(const Files& files) {
  const auto log = std::find_if(files.begin(), files.end(),
                                [](const File& file) { return file.path == "DiagnosticApp.log"; });
  if (log == files.end()) return kSent;
  std::string text = log->bytes;
  std::erase(text, '\0');
  const std::string day = "2026-12-17 ";
  const auto at = text.rfind(day);
  if (at == std::string::npos || at + day.size() + 8 > text.size()) return kSent;
  const std::string clock = text.substr(at + day.size(), 8);  // "HH:MM:SS"
  const auto digits = [&](std::size_t from) -> std::int64_t {
    return std::stoi(clock.substr(from, 2));
  };
  return kRecordedDay + digits(0) * 3600 + digits(3) * 60 + digits(6) + kPackedAfterRun;
}

Files recordedFiles(const std::string& name) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(kFolders / name))
    files.push_back({entry.path().filename().string(), readFile(entry.path())});
  std::sort(files.begin(), files.end(),
            [](const File& a, const File& b) { return a.path < b.path; });
  const std::int64_t packed = packedTime(files);
  for (auto& file : files) file.time = packed;
  return files;
}

AskedPorts askedOf(const std::string& name) {
  std::istringstream in(readFile(kFolders / (name + ".args")));
  AskedPorts asked;
  for (std::string option, value; in >> option >> value;)
    (option == "--sub-port" ? asked.sub : asked.req) = std::stoi(value);
  return asked;
}

// --- Archives, written with libarchive as archivers write them. ---

enum class Kind { Zip, SevenZip, TarGz };

std::string archiveOf(Kind kind, const Files& files, const char* options = "") {
  std::vector<Testing::ArchiveEntry> entries;
  entries.reserve(files.size());
  for (const auto& file : files) entries.push_back({file.path, file.bytes, file.time});
  return Testing::archiveOf(kind == Kind::Zip        ? "zip"
                            : kind == Kind::SevenZip ? "7zip"
                                                     : "ustar",
                            kind == Kind::TarGz ? "gzip" : "none", options, entries);
}

// --- The transforms: what is given instead of the folder. ---

// What the reader is given: these files written below a temporary folder, and the path in it
// that is given ("" for the folder itself).
struct Packed {
  Files files;
  std::string given;
};

Files below(const std::string& folder, const Files& files) {
  Files result = {{folder + "/", ""}};
  for (const auto& file : files)
    result.push_back({folder + "/" + file.path, file.bytes, file.time});
  return result;
}

Files renamed(const Files& files, const std::function<std::string(const std::string&)>& name) {
  Files result;
  for (const auto& file : files) result.push_back({name(file.path), file.bytes, file.time});
  return result;
}

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// "netstat2.log" as "netstat2 (1).log".
std::string secondDownload(const std::string& name) {
  const auto dot = name.rfind('.');
  return name.substr(0, dot) + " (1)" + name.substr(dot);
}

// Line ends as CRLF (the lines that have one already kept), without a UTF-8 byte-order mark.
std::string asPastedText(const std::string& bytes) {
  std::string text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

// The text as a mail client sends a pasted text (RFC 3676's flowed lines): each line longer than
// the width broken after its last blank before it, the blank kept at the line's end (a line
// without one is left whole).
std::string wrapped(const std::string& text, std::size_t width) {
  std::string result;
  std::size_t from = 0;
  while (from < text.size()) {
    auto end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line(text.data() + from, end - from);
    while (line.size() > width + 2) {
      const auto blank = line.rfind(' ', width);
      if (blank == std::string_view::npos || blank == 0) break;
      result.append(line.substr(0, blank + 1)).append("\r\n");
      line.remove_prefix(blank + 1);
    }
    result.append(line);
    from = end;
  }
  return result;
}

// The older copy of a folder's files that a browser's second download lies beside: another
// folder's files of the same names, from the day before.
Files olderCopy(const std::string& name, const Files& newer, bool withLog) {
  const std::string other = name == "refused" ? "greeting" : "refused";
  Files files;
  for (auto file : recordedFiles(other)) {
    if (std::none_of(newer.begin(), newer.end(),
                     [&](const File& same) { return same.path == file.path; }))
      continue;
    if (file.path == "DiagnosticApp.log") {
      if (!withLog) continue;
      for (auto at = file.bytes.find("2026-12-17"); at != std::string::npos;
           at = file.bytes.find("2026-12-17", at))
        file.bytes.replace(at, 10, "2026-12-16");
    }
    file.time -= kOlderCopy;
    files.push_back(std::move(file));
  }
  return files;
}

// A macOS resource fork, as Finder's zip holds one beside each file.
const std::string kAppleDouble =
    std::string("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        ", 24) + std::string(58, '\0');

struct Transform {
  const char* name;
  std::function<Packed(const std::string& folder, const Files&)> pack;
};

// The recorded folders whose log holds no run, and the one without a log: an older copy of the
// log beside them, or a pasted one, is the only run there is (checked on its own below).
bool logHoldsARun(const std::string& folder) {
  return folder != "bom-only" && folder != "netstat-only";
}

std::vector<Transform> transforms() {
  return {
      {"Explorer's zip of the logs folder",
       [](const std::string&, const Files& files) {
         return Packed{{{"logs.zip", archiveOf(Kind::Zip, below("logs", files))}}, "logs.zip"};
       }},
      {"the five files zipped alone",
       [](const std::string&, const Files& files) {
         return Packed{{{"files.zip", archiveOf(Kind::Zip, files, "zip:compression=store")}},
                       "files.zip"};
       }},
      {"7z of the logs folder",
       [](const std::string&, const Files& files) {
         return Packed{{{"logs.7z", archiveOf(Kind::SevenZip, below("logs", files))}}, "logs.7z"};
       }},
      {"tar.gz of the logs folder",
       [](const std::string&, const Files& files) {
         return Packed{{{"logs.tar.gz", archiveOf(Kind::TarGz, below("logs", files))}},
                       "logs.tar.gz"};
       }},
      {"a zip inside a zip",
       [](const std::string&, const Files& files) {
         const std::string inner = archiveOf(Kind::Zip, below("logs", files));
         return Packed{{{"logs (2).zip", archiveOf(Kind::Zip, {{"logs.zip", inner}})}},
                       "logs (2).zip"};
       }},
      {"names upper-cased",
       [](const std::string&, const Files& files) {
         return Packed{below("LOGS", renamed(files, upperCased)), ""};
       }},
      {".txt appended",
       [](const std::string&, const Files& files) {
         return Packed{renamed(files, [](const std::string& name) { return name + ".txt"; }), ""};
       }},
      {"an older copy beside the (1) copies",
       [](const std::string& folder, const Files& files) {
         Files both = olderCopy(folder, files, logHoldsARun(folder));
         for (const auto& file : renamed(files, secondDownload)) both.push_back(file);
         return Packed{both, ""};
       }},
      {"CRLF forced, the byte-order mark dropped",
       [](const std::string&, const Files& files) {
         Files result;
         for (const auto& file : files)
           result.push_back({file.path, asPastedText(file.bytes), file.time});
         return Packed{result, ""};
       }},
      {"the log pasted into a ticket's .txt",
       [](const std::string& folder, const Files& files) {
         Files result;
         for (const auto& file : files) {
           if (file.path != "DiagnosticApp.log" || !logHoldsARun(folder))
             result.push_back(file);
           else
             result.push_back({"ticket-50117.txt", asPastedText(file.bytes)});
         }
         return Packed{result, ""};
       }},
      {"the log pasted into a mail, its long lines wrapped",
       [](const std::string& folder, const Files& files) {
         Files result;
         for (const auto& file : files) {
           if (file.path != "DiagnosticApp.log" || !logHoldsARun(folder))
             result.push_back(file);
           else
             result.push_back({"mail-body.txt", wrapped(asPastedText(file.bytes), 72)});
         }
         return Packed{result, ""};
       }},
      {"a macOS Finder zip",
       [](const std::string&, const Files& files) {
         Files entries = below("logs", files);
         entries.push_back({"logs/.DS_Store", std::string(64, '\0')});
         entries.push_back({"__MACOSX/", ""});
         entries.push_back({"__MACOSX/logs/", ""});
         for (const auto& file : files)
           entries.push_back({"__MACOSX/logs/._" + file.path, kAppleDouble});
         return Packed{{{"logs.zip", archiveOf(Kind::Zip, entries)}}, "logs.zip"};
       }},
  };
}

std::filesystem::path pathOf(const std::filesystem::path& root, const std::string& path) {
  return root / std::filesystem::path(std::u8string(path.begin(), path.end()));
}

void writeTree(const std::filesystem::path& root, const Files& files) {
  for (const auto& file : files) {
    const auto path = pathOf(root, file.path);
    if (!file.path.empty() && file.path.back() == '/') {
      std::filesystem::create_directories(path);
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    writeFile(path, file.bytes);
    std::filesystem::last_write_time(
        path, std::chrono::file_clock::from_sys(
                  std::chrono::sys_seconds{std::chrono::seconds{file.time}}));
  }
}

// The report's verdicts, findings and message: all of it but its notes.
std::string replyOf(const std::vector<FolderSummary>& sets, const AskedPorts& asked) {
  if (sets.size() != 1) return std::to_string(sets.size()) + " sets";
  const std::string report = textReport(sets.front(), asked, {});
  return report.substr(0, report.find("\nNotes:\n"));
}

std::string replyOfFolder(const std::string& name) {
  const AskedPorts asked = askedOf(name);
  return replyOf(summarizeSets(kFolders / name, asked), asked);
}

std::vector<FolderSummary> summarizePacked(const Packed& packed, const AskedPorts& asked,
                                           const TempFolder& temp) {
  writeTree(temp.path(), packed.files);
  return summarizeSets(packed.given.empty() ? temp.path() : pathOf(temp.path(), packed.given),
                       asked);
}

void expectTheSameReplies(const std::vector<Transform>& all) {
  // A zip stores local times, read back in the same zone.
  const TavrinDesk::testing::ScopedTimeZone zone("UTC0");
  for (const std::string name : kRecorded) {
    const AskedPorts asked = askedOf(name);
    const std::string expected = replyOfFolder(name);
    const Files files = recordedFiles(name);
    for (const auto& transform : all) {
      const TempFolder temp;
      EXPECT_EQ(replyOf(summarizePacked(transform.pack(name, files), asked, temp), asked), expected)
          << name << ", " << transform.name;
    }
  }
}

TEST(Packing, EveryPackingOfEveryRecordedFolderGivesTheSameReply) {
  expectTheSameReplies(transforms());
}

// --- Folder names beyond ASCII, as each archiver stores them. ---

// A zip's entries named with a placeholder of the name's length, then the name's bytes put in
// its place in every header, with the UTF-8 flag (general purpose bit 11) or without it (the
// bytes are then the OEM code page's of the Windows that wrote them): so the bytes stored are
// exactly these, whatever the writer's locale would make of them.
std::string zipNamed(const Files& files, const std::string& folderBytes, bool utf8Flag) {
  const std::string placeholder(folderBytes.size(), '#');
  const std::string zip = archiveOf(Kind::Zip, below(placeholder, files));
  std::string patched = zip;
  const auto patch = [&](std::string_view signature, std::size_t flags, std::size_t name) {
    for (auto at = patched.find(signature); at != std::string::npos;
         at = patched.find(signature, at + 1)) {
      if (patched.compare(at + name, placeholder.size(), placeholder) != 0) continue;
      patched.replace(at + name, folderBytes.size(), folderBytes);
      char& high = patched[at + flags + 1];
      high = static_cast<char>(utf8Flag ? (high | 0x08) : (high & ~0x08));
    }
  };
  patch(std::string_view("PK\x03\x04", 4), 6, 30);  // the local headers
  patch(std::string_view("PK\x01\x02", 4), 8, 46);  // the central directory's
  EXPECT_EQ(patched.find(placeholder), std::string::npos);
  return patched;
}

// While a 7z is written: libarchive makes its UTF-16 names through the locale on POSIX (on
// Windows from the wide names themselves). The reader itself runs in the C locale, as support's.
class WriterLocale {
 public:
  WriterLocale() : before_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  ~WriterLocale() { std::setlocale(LC_CTYPE, before_.c_str()); }
  WriterLocale(const WriterLocale&) = delete;
  WriterLocale& operator=(const WriterLocale&) = delete;

 private:
  std::string before_;
};

// A 7z names its entries in UTF-16, from the writer's wide names.
std::string sevenZipNamed(const Files& files, const std::wstring& folder) {
  const WriterLocale locale;
  std::string out;
  archive* handle = archive_write_new();
  EXPECT_EQ(archive_write_set_format_7zip(handle), ARCHIVE_OK);
  EXPECT_EQ(archive_write_open(handle, &out, nullptr, Testing::appendBytes, nullptr), ARCHIVE_OK);
  for (const auto& file : below("#", files)) {
    const bool isFolder = file.path.back() == '/';
    const std::wstring name = folder + std::wstring(file.path.begin() + 1, file.path.end());
    archive_entry* entry = archive_entry_new();
    archive_entry_copy_pathname_w(entry, name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(file.bytes.size()));
    archive_entry_set_filetype(entry, isFolder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, isFolder ? 0755 : 0644);
    archive_entry_set_mtime(entry, file.time, 0);
    EXPECT_EQ(archive_write_header(handle, entry), ARCHIVE_OK) << archive_error_string(handle);
    if (!file.bytes.empty()) {
      EXPECT_EQ(archive_write_data(handle, file.bytes.data(), file.bytes.size()),
                static_cast<la_ssize_t>(file.bytes.size()));
    }
    archive_entry_free(entry);
  }
  EXPECT_EQ(archive_write_close(handle), ARCHIVE_OK);
  archive_write_free(handle);
  return out;
}

// Names stored without the UTF-8 flag, in the OEM code page of the Windows that zipped them.
std::vector<Transform> oemNamedTransforms() {
  return {
      // "Логи Tavrin" in cp866, as a Russian Windows' Explorer stores it.
      {"a cp866 zip",
       [](const std::string&, const Files& files) {
         return Packed{{{"logs.zip", zipNamed(files, "\x8B\xAE\xA3\xA8 Tavrin", false)}},
                       "logs.zip"};
       }},
      // "表示ログ" in cp932: the second byte of 表 is 0x5C, a backslash when read alone.
      {"a cp932 zip, a backslash byte inside a character",
       [](const std::string&, const Files& files) {
         return Packed{{{"logs.zip", zipNamed(files, "\x95\x5C\x8E\xA6\x83\x8D\x83\x4F", false)}},
                       "logs.zip"};
       }},
  };
}

// Names stored in Unicode: a zip's with the UTF-8 flag, a 7z's in UTF-16.
std::vector<Transform> unicodeNamedTransforms() {
  return {
      // "Журнали Tavrin", as 7-Zip stores it.
      {"a zip with the UTF-8 flag",
       [](const std::string&, const Files& files) {
         const std::string name = "\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB\xD0\xB8 Tavrin";
         return Packed{{{"logs.zip", zipNamed(files, name, true)}}, "logs.zip"};
       }},
      {"a 7z of \"Protokolle f\xC3\xBCr Support\"",
       [](const std::string&, const Files& files) {
         return Packed{{{"logs.7z", sevenZipNamed(files, L"Protokolle f\u00FCr Support")}},
                       "logs.7z"};
       }},
  };
}

TEST(Packing, FolderNamesInOemCodePagesGiveTheSameReply) {
  expectTheSameReplies(oemNamedTransforms());
}

TEST(Packing, FolderNamesInUnicodeGiveTheSameReply) {
  expectTheSameReplies(unicodeNamedTransforms());
}

// --- A ticket exported as a mail, the customer's zip attached. ---

std::string base64Lines(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16U;
    if (i + 1 < bytes.size())
      value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8U;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(value >> 18U) & 63U];
    out += kDigits[(value >> 12U) & 63U];
    out += i + 1 < bytes.size() ? kDigits[(value >> 6U) & 63U] : '=';
    out += i + 2 < bytes.size() ? kDigits[value & 63U] : '=';
    if ((column += 4) == 76) {
      out += "\r\n";
      column = 0;
    }
  }
  return out + "\r\n";
}

std::string mailAround(const std::string& zip) {
  const std::string boundary = "----=_Part_4711_0815.1797548400000";
  return "From: Kunde <kunde@example.com>\r\n"
         "To: support@example.com\r\n"
         "Subject: Re: [Ticket #50117] Logs\r\n"
         "Date: Thu, 17 Dec 2026 23:00:00 +0000\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=\"" +
         boundary + "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n--" + boundary +
         "\r\nContent-Type: text/plain; charset=utf-8\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n\r\nHier die Dateien.\r\n--" +
         boundary +
         "\r\nContent-Type: application/zip; name=\"logs.zip\"\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=\"logs.zip\"\r\n\r\n" +
         base64Lines(zip) + "--" + boundary + "--\r\n";
}

TEST(Packing, AMailedTicketGivesTheSameReply) {
  expectTheSameReplies(
      {{"a MIME mail around Explorer's zip", [](const std::string&, const Files& files) {
          const std::string zip = archiveOf(Kind::Zip, below("logs", files));
          return Packed{{{"ticket-50117.eml", mailAround(zip)}}, "ticket-50117.eml"};
        }}});
}

// Where a transform cannot keep the reply: a log that holds no run beside an older copy that
// holds one (its run is the newest there is), and an empty log pasted into a text (nothing in it
// says it is the log).
TEST(Packing, WhereNoReplyCanStayTheSameTheFilesDecide) {
  const TavrinDesk::testing::ScopedTimeZone zone("UTC0");
  const AskedPorts asked = askedOf("bom-only");
  const Files files = recordedFiles("bom-only");
  {
    Files both = olderCopy("bom-only", files, true);
    for (const auto& file : renamed(files, secondDownload)) both.push_back(file);
    const TempFolder temp;
    const auto sets = summarizePacked({both, ""}, asked, temp);
    ASSERT_EQ(sets.size(), 1U);
    ASSERT_EQ(sets.front().log.runs.size(), 1U);
    EXPECT_EQ(sets.front().log.runs.front().utcStart, "2026-12-16 15:28:22.871");
    const auto& notes = sets.front().notes;
    EXPECT_NE(std::find(notes.begin(), notes.end(),
                        "DiagnosticApp.log is in the folder 2 times: DiagnosticApp.log was read, "
                        "its newest run being the latest (its newest run started 2026-12-16 "
                        "15:28:22.871 UTC); the other: DiagnosticApp (1).log (it holds no run)"),
              notes.end());
  }
  {
    const TempFolder temp;
    const auto sets = summarizePacked(
        {{{"ticket-50117.txt", asPastedText(files.front().bytes)}}, ""}, asked, temp);
    ASSERT_EQ(sets.size(), 1U);
    ASSERT_EQ(sets.front().findings.size(), 1U);
    EXPECT_EQ(sets.front().findings.front().code, "no-tool-files");
  }
}

}  // namespace
}  // namespace packing
}  // namespace DiagnosticSummary
