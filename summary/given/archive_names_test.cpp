// Entry names in every encoding archivers store them in, read alike on both builds, whatever
// the process's locale: a set in a folder with a non-ASCII name is found, headed by that name, and
// gives the reply its folder gives.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "given/names_locale.h"
#include "given/returned_folder.h"
#include "show/summary_app.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/text_conversion.h"
#include "testing/test_archives.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

using Testing::appendBytes;
using Testing::kRecordedFolders;

// The entries' time: 2026-12-17 00:00 UTC, before every recorded run, so that when the files
// were packed tells nothing here (a zip's own entries are of 2025).
constexpr la_int64_t kBeforeTheRuns = 1797465600;

struct NamedEntry {
  std::string name;  // the bytes stored
  std::string bytes;
};

std::uint32_t crc32Of(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFFU);
}

// A zip of stored entries with their names' bytes as given: with the UTF-8 flag (bit 11), or
// without it and, when unicode is given, an Info-ZIP Unicode path field holding unicode's name.
// Made by hand, since a writer converts names through the locale of the machine that writes.
struct ZipNames {
  bool utf8Flag = false;
  std::vector<std::string> unicode = {};  // per entry; empty for none
};

std::string zipOf(const std::vector<NamedEntry>& entries, const ZipNames& names) {
  std::string out;
  std::string central;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const NamedEntry& e = entries[i];
    std::string extra;
    if (i < names.unicode.size() && !names.unicode[i].empty()) {
      put(extra, 0x7075, 2);
      put(extra, static_cast<std::uint32_t>(5 + names.unicode[i].size()), 2);
      put(extra, 1, 1);
      put(extra, crc32Of(e.name), 4);
      extra += names.unicode[i];
    }
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    std::string fields;  // from the version needed to the extra field's length
    put(fields, 20, 2);
    put(fields, names.utf8Flag ? 0x0800 : 0, 2);
    put(fields, 0, 2);       // stored
    put(fields, 0x6000, 2);  // 12:00
    put(fields, 0x5A91, 2);  // 2025-04-17
    put(fields, crc32Of(e.bytes), 4);
    put(fields, static_cast<std::uint32_t>(e.bytes.size()), 4);
    put(fields, static_cast<std::uint32_t>(e.bytes.size()), 4);
    put(fields, static_cast<std::uint32_t>(e.name.size()), 2);
    put(fields, static_cast<std::uint32_t>(extra.size()), 2);
    put(out, 0x04034B50, 4);
    out += fields + e.name + extra + e.bytes;
    put(central, 0x02014B50, 4);
    put(central, 20, 2);
    central += fields;
    put(central, 0, 2);  // comment
    put(central, 0, 2);  // disk
    put(central, 0, 2);  // internal attributes
    put(central, 0, 4);  // external attributes
    put(central, offset, 4);
    central += e.name + extra;
  }
  const auto at = static_cast<std::uint32_t>(out.size());
  out += central;
  put(out, 0x06054B50, 4);
  put(out, 0, 4);
  put(out, static_cast<std::uint32_t>(entries.size()), 2);
  put(out, static_cast<std::uint32_t>(entries.size()), 2);
  put(out, static_cast<std::uint32_t>(central.size()), 4);
  put(out, at, 4);
  put(out, 0, 2);
  return out;
}

// A 7z of entries named in UTF-8: its names are UTF-16.
std::string sevenZipOf(const std::vector<NamedEntry>& entries) {
  const NamesLocale locale;  // the writer converts names through it too
  std::string out;
  archive* handle = archive_write_new();
  EXPECT_EQ(archive_write_set_format_7zip(handle), ARCHIVE_OK);
  EXPECT_EQ(archive_write_open(handle, &out, nullptr, appendBytes, nullptr), ARCHIVE_OK);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_copy_pathname_w(entry, TavrinDesk::utf8ToWide(e.name.c_str()).c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, kBeforeTheRuns, 0);
    EXPECT_EQ(archive_write_header(handle, entry), ARCHIVE_OK) << archive_error_string(handle);
    EXPECT_EQ(archive_write_data(handle, e.bytes.data(), e.bytes.size()),
              static_cast<la_ssize_t>(e.bytes.size()));
    archive_entry_free(entry);
  }
  EXPECT_EQ(archive_write_close(handle), ARCHIVE_OK);
  archive_write_free(handle);
  return out;
}

// One tar block of a header: name and size, the rest as a plain file's.
std::string tarHeader(const std::string& name, std::size_t size, char type) {
  std::string block(512, '\0');
  const auto field = [&](std::size_t at, const std::string& text) {
    block.replace(at, text.size(), text);
  };
  char number[16];
  field(0, name.substr(0, 99));
  field(100, "0000644");
  field(108, "0000000");
  field(116, "0000000");
  std::snprintf(number, sizeof number, "%011o", static_cast<unsigned>(size));
  field(124, number);
  field(136, "15310623000");  // mtime: kBeforeTheRuns
  field(148, "        ");
  block[156] = type;
  field(257, std::string("ustar\0"
                         "00",
                         8));
  unsigned sum = 0;
  for (const char c : block) sum += static_cast<unsigned char>(c);
  std::snprintf(number, sizeof number, "%06o", sum);
  field(148, std::string(number) + std::string(1, '\0') + " ");
  return block;
}

std::string padded(std::string bytes) {
  bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
  return bytes;
}

// A pax tar whose entries' names are in pax headers (UTF-8), their ustar names ASCII stand-ins.
// Made by hand, as the zips are.
std::string paxTarOf(const std::vector<NamedEntry>& entries) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string tail = " path=" + entries[i].name + "\n";
    std::size_t length = tail.size() + 1;
    while (std::to_string(length).size() + tail.size() != length) ++length;
    const std::string record = std::to_string(length) + tail;
    out += tarHeader("PaxHeader/" + std::to_string(i), record.size(), 'x') + padded(record);
    out += tarHeader("entry" + std::to_string(i), entries[i].bytes.size(), '0') +
           padded(entries[i].bytes);
  }
  return out + std::string(1024, '\0');
}

// The five files of a recorded folder, each below folder (the bytes of its name).
std::vector<NamedEntry> entriesOf(const std::filesystem::path& recorded, const std::string& folder,
                                  char separator = '/') {
  std::vector<NamedEntry> entries;
  for (const auto& file : std::filesystem::directory_iterator(recorded)) {
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    entries.push_back({folder + separator + file.path().filename().string(), bytes.str()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const NamedEntry& a, const NamedEntry& b) { return a.name < b.name; });
  return entries;
}

// A tar of ustar headers only: names as the bytes given, as an old archiver stores them.
std::string ustarOf(const std::vector<NamedEntry>& entries) {
  std::string out;
  for (const auto& e : entries) out += tarHeader(e.name, e.bytes.size(), '0') + padded(e.bytes);
  return out + std::string(1024, '\0');
}

std::string base64Of(std::string_view bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16U;
    if (i + 1 < bytes.size())
      group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8U;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(group >> 18U) & 63U];
    out += kDigits[(group >> 12U) & 63U];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6U) & 63U] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63U] : '=';
    if (i % 57 == 54) out += "\r\n";  // 76 digits a line
  }
  return out;
}

// A ticket system's export of a customer's mail: a text, and the zip attached in base64.
std::string mailAround(const std::string& zip) {
  return "From: Kunde <kunde@example.com>\r\n"
         "Subject: =?utf-8?Q?Protokolle_f=C3=BCr_Ticket?= 50117\r\n"
         "Date: Tue, 5 Jan 2027 08:00:00 +0100\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=\"----=_Part_1\"\r\n\r\n"
         "------=_Part_1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nAnbei.\r\n"
         "------=_Part_1\r\nContent-Type: application/zip; name=\"logs.zip\"\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=\"logs.zip\"\r\n\r\n" +
         base64Of(zip) + "\r\n------=_Part_1--\r\n";
}

struct Packing {
  const char* why;
  const char* file;                                               // the archive's name
  std::function<std::string(const std::filesystem::path&)> make;  // of a recorded folder
  std::string heading;     // the folder inside, as the set's heading names it
  std::string where = "";  // the set's heading, when not the archive's own with heading
  std::vector<std::string> notes = {};
};

std::vector<Packing> packings() {
  const std::string ukrainian = "Журнали Tavrin";
  const std::string ukrainian866 = "\x86\xE3\xE0\xAD\xA0\xAB\xA8 Tavrin";
  const std::string japanese = "表示ログ";
  const std::string japanese932 = "\x95\x5C\x8E\xA6\x83\x8D\x83O";
  const std::string german = "Protokolle für Support";
  return {
      {"7-Zip's zip with the UTF-8 flag", "logs.zip",
       [=](const auto& f) { return zipOf(entriesOf(f, ukrainian), {true}); }, ukrainian},
      {"Explorer's zip in cp866",
       "logs.zip",
       [=](const auto& f) { return zipOf(entriesOf(f, ukrainian866), {}); },
       ukrainian,
       "",
       {"entry names in the zip logs.zip declare no character set; read as cp866: 5 (the first: " +
        ukrainian + "/DiagnosticApp.log)"}},
      {"Explorer's zip in cp932, a second byte 0x5C, backslashes",
       "logs.zip",
       [=](const auto& f) { return zipOf(entriesOf(f, japanese932, '\\'), {}); },
       japanese,
       "",
       {"entry names in the zip logs.zip declare no character set; read as cp932: 5 (the first: " +
        japanese + "/DiagnosticApp.log)"}},
      {"Explorer's zip in cp850",
       "logs.zip",
       [=](const auto& f) { return zipOf(entriesOf(f, "Protokolle f\x81r Support"), {}); },
       german,
       "",
       {"entry names in the zip logs.zip declare no character set; read as cp850: 5 (the first: " +
        german + "/DiagnosticApp.log)"}},
      {"Info-ZIP's zip: cp437 bytes and a Unicode path field", "logs.zip",
       [=](const auto& f) {
         const auto entries = entriesOf(f, "?????? Tavrin");
         ZipNames names;
         for (const auto& e : entriesOf(f, ukrainian)) names.unicode.push_back(e.name);
         return zipOf(entries, names);
       },
       ukrainian},
      {"a Linux zip: UTF-8 without the flag", "logs.zip",
       [=](const auto& f) { return zipOf(entriesOf(f, german), {}); }, german},
      {"Explorer's 7z", "logs.7z", [=](const auto& f) { return sevenZipOf(entriesOf(f, german)); },
       german},
      {"a pax tar", "logs.tar", [=](const auto& f) { return paxTarOf(entriesOf(f, ukrainian)); },
       ukrainian},
      {"a ustar tar with cp866 names",
       "logs.tar",
       [=](const auto& f) { return ustarOf(entriesOf(f, ukrainian866)); },
       ukrainian,
       "",
       {"entry names in the archive logs.tar declare no character set; read as cp866: 5 (the "
        "first: " +
        ukrainian + "/DiagnosticApp.log)"}},
      {"a mail around 7-Zip's zip",
       "ticket-50117.eml",
       [=](const auto& f) { return mailAround(zipOf(entriesOf(f, ukrainian), {true})); },
       ukrainian,
       "the zip logs.zip inside the mail ticket-50117.eml, from its folder " + ukrainian,
       {"the mail ticket-50117.eml: subject \"Protokolle für Ticket 50117\", sent Tue, 5 Jan 2027 "
        "08:00:00 +0100, 1 attachment"}},
  };
}

// The set's heading names the folder as written.
TEST(ArchiveNames, EachEncodingGivesTheFolderItsName) {
  const std::filesystem::path greeting = kRecordedFolders / "greeting";
  const ReturnedSets folder(greeting);
  ASSERT_EQ(folder.size(), 1U);
  const ReturnedFolder plain = folder.read(0);
  for (const auto& packing : packings()) {
    const TempFolder temp;
    writeFile(temp.path() / packing.file, packing.make(greeting));
    const ReturnedSets sets(temp.path() / packing.file);
    EXPECT_EQ(sets.notes(), packing.notes) << packing.why;
    ASSERT_EQ(sets.size(), 1U) << packing.why << ": " << sets.contents();
    const ReturnedFolder read = sets.read(0);
    const std::string kind = std::string(packing.file).ends_with(".zip") ? "zip" : "archive";
    EXPECT_EQ(read.where, packing.where.empty() ? "the " + kind + " " + packing.file +
                                                      ", from its folder " + packing.heading
                                                : packing.where)
        << packing.why;
    EXPECT_EQ(read.found, plain.found) << packing.why;
    EXPECT_EQ(read.log, plain.log) << packing.why;
    EXPECT_EQ(read.connections, plain.connections) << packing.why;
  }
}

// The reply as JSON, without what may differ by how the files travelled: the notes.
nlohmann::json replyTo(const std::filesystem::path& given, const std::filesystem::path& args) {
  std::ifstream in(args);
  std::vector<std::string> words{"DiagnosticSummary", "--json"};
  for (std::string word; in >> word;) words.push_back(word);
  words.push_back(given.string());
  std::vector<const char*> argv;
  argv.reserve(words.size());
  for (const auto& word : words) argv.push_back(word.c_str());
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runSummary(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
  nlohmann::json reply = nlohmann::json::parse(out.str(), nullptr, false);
  if (reply.is_object()) reply.erase("notes");
  return reply;
}

// Every recorded folder, packed in each encoding, gets the reply the folder gets.
TEST(ArchiveNames, EveryRecordedFolderGetsItsRepliesInEachEncoding) {
  const auto all = packings();
  std::size_t compared = 0;
  for (const auto& file : std::filesystem::directory_iterator(kRecordedFolders)) {
    if (!file.is_directory()) continue;
    const std::filesystem::path args = file.path().string() + ".args";
    const nlohmann::json expected = replyTo(file.path(), args);
    for (const auto& packing : all) {
      const TempFolder temp;
      writeFile(temp.path() / packing.file, packing.make(file.path()));
      EXPECT_EQ(replyTo(temp.path() / packing.file, args), expected)
          << file.path().filename() << ", " << packing.why;
      ++compared;
    }
  }
  EXPECT_GE(compared, all.size() * 20);  // every recorded folder was read
}

}  // namespace
}  // namespace DiagnosticSummary
