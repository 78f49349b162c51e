#include "given/returned_folder.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include "tavrin/testing/environment.h"
#include "tavrin/testing/temp_folder.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

// Zips made by testing/make_zips.sh from the recorded folder greeting.
const std::filesystem::path kZips = DIAGNOSTICSUMMARY_ZIPS;
const std::filesystem::path kGreeting =
    std::filesystem::path(DIAGNOSTICSUMMARY_FOLDERS) / "greeting";

struct SetSeen {
  std::string where;
  std::vector<std::string> found;
};

std::vector<SetSeen> setsOf(const ReturnedSets& sets) {
  std::vector<SetSeen> seen;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const ReturnedFolder read = sets.read(i);
    seen.push_back({read.where, read.found});
  }
  return seen;
}

bool operator==(const SetSeen& a, const SetSeen& b) {
  return a.where == b.where && a.found == b.found;
}

void PrintTo(const SetSeen& set, std::ostream* out) {
  *out << set.where << ":";
  for (const auto& name : set.found) *out << " " << name;
}

// Where the files of a folder are found: every folder holding any of them is a set of its own.
TEST(ReturnedSets, FindsEverySetInAFolderAtAnyDepth) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // relative paths, each holding "x\n"
    std::vector<SetSeen> sets;
    std::vector<std::string> notes;
    std::string contents;  // when no set is found
  };
  const std::string deep = "1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17";
  const Case cases[] = {
      {"at the top",
       {"DiagnosticApp.log", "netstat2.log"},
       {{"the folder given", {"DiagnosticApp.log", "netstat2.log"}}},
       {},
       ""},
      {"one level down, as Extract All leaves them",
       {"logs/DiagnosticApp.log", "logs/netstat1.log"},
       {{"the folder logs inside the folder given", {"DiagnosticApp.log", "netstat1.log"}}},
       {},
       ""},
      {"deeper down",
       {"Ticket 4711/Anhang/logs/netstat4.log"},
       {{"the folder Ticket 4711/Anhang/logs inside the folder given", {"netstat4.log"}}},
       {},
       ""},
      {"an admin's folder of two users, and a copy beside",
       {"user1/logs/DiagnosticApp.log", "user2/logs/DiagnosticApp.log",
        "user2/logs - Kopie/netstat3.log"},
       {{"the folder user1/logs inside the folder given", {"DiagnosticApp.log"}},
        {"the folder user2/logs inside the folder given", {"DiagnosticApp.log"}},
        {"the folder user2/logs - Kopie inside the folder given", {"netstat3.log"}}},
       {},
       ""},
      {"at the top and below",
       {"netstat3.log", "logs/DiagnosticApp.log"},
       {{"the folder given", {"netstat3.log"}},
        {"the folder logs inside the folder given", {"DiagnosticApp.log"}}},
       {},
       ""},
      {"other files only",
       {"other.txt", "logs/other.txt"},
       {},
       {},
       "the folder given holds 3 entries, none of them the tool's files"},
      {"too deep",
       {deep + "/DiagnosticApp.log"},
       {},
       {"folders more than 16 levels down were not looked into: 1 (the first: "
        "1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17)"},
       "the folder given holds 17 entries, none of them the tool's files"},
  };
  for (const auto& c : cases) {
    const TempFolder temp;
    for (const auto& file : c.files) {
      std::filesystem::create_directories((temp.path() / file).parent_path());
      writeFile(temp.path() / file, "x\n");
    }
    const ReturnedSets sets(temp.path());
    EXPECT_EQ(setsOf(sets), c.sets) << c.name;
    EXPECT_EQ(sets.notes(), c.notes) << c.name;
    EXPECT_FALSE(sets.empty()) << c.name;
    if (sets.size() == 0) {
      EXPECT_EQ(sets.contents(), c.contents) << c.name;
    }
  }
}

TEST(ReturnedSets, AnEmptyFolderIsEmpty) {
  const TempFolder temp;
  const ReturnedSets sets(temp.path());
  EXPECT_EQ(sets.size(), 0U);
  EXPECT_TRUE(sets.empty());
  EXPECT_EQ(sets.contents(), "the folder given is empty");
}

TEST(ReturnedSets, AFolderNamedLikeTheLogIsANote) {
  const TempFolder temp;
  std::filesystem::create_directory(temp.path() / "DiagnosticApp.log");
  writeFile(temp.path() / "DiagnosticApp.log" / "x", "x\n");
  const ReturnedSets sets(temp.path());
  ASSERT_EQ(sets.size(), 1U);
  const ReturnedFolder read = sets.read(0);
  EXPECT_EQ(read.found, std::vector<std::string>{"DiagnosticApp.log"});
  EXPECT_TRUE(read.logUnreadable);
  EXPECT_EQ(read.notes,
            std::vector<std::string>{"DiagnosticApp.log cannot be read: a folder, not a file"});
}

// Of a log over the bound the end is read, from its first whole line: the newest runs.
TEST(ReturnedSets, ReadsTheEndOfALargeLog) {
  struct Case {
    const char* name;
    std::string log;
    std::string read;
    std::string note;
  };
  const Case cases[] = {
      {"UTF-8",
       "\xEF\xBB\xBF"
       "first line\nsecond\nthird\n",
       "third\n",
       "DiagnosticApp.log holds 27 bytes; its first 21 were skipped and the rest read from its "
       "first whole line on (line numbers count from there)"},
      {"UTF-16 keeps its mark", std::string("\xFF\xFEo\0n\0e\0\n\0t\0w\0o\0\n\0", 18),
       std::string("\xFF\xFEt\0w\0o\0\n\0", 10),
       "DiagnosticApp.log holds 18 bytes; its first 10 were skipped and the rest read from its "
       "first whole line on (line numbers count from there)"},
  };
  for (const auto& c : cases) {
    const TempFolder temp;
    writeFile(temp.path() / "DiagnosticApp.log", c.log);
    const ReturnedFolder read = ReturnedSets(temp.path(), 9).read(0);
    EXPECT_EQ(read.log, c.read) << c.name;
    EXPECT_EQ(read.notes, std::vector<std::string>{c.note}) << c.name;
    // A folder's files were not packed: their times say when they were written, not sent.
    EXPECT_EQ(read.packed, std::nullopt) << c.name;
  }
}

TEST(ReturnedSets, WhatIsNoFolderNorArchiveCannotBeRead) {
  const TempFolder temp;
  writeFile(temp.path() / "logs.zip", std::string("PK\x03\x04\x14\0", 6));
  writeFile(temp.path() / "DiagnosticApp.log", "x\n");
  for (const auto& path :
       {temp.path() / "logs.zip", temp.path() / "DiagnosticApp.log", temp.path() / "missing"}) {
    EXPECT_THROW(ReturnedSets{path}, FolderUnreadable) << path;
  }
}

// --- Archives, made here with libarchive's writer, read as the folders they hold. ---

struct Entry {
  std::string name;
  std::string bytes;
};

la_ssize_t appendTo(archive* /*handle*/, void* data, const void* buffer, size_t length) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

using Setter = int (*)(archive*);

// The writer's setters by name, each called directly: the Windows build links only the parts
// of libarchive that it uses, and the by-name look-ups would take in every format.
Setter setterOf(std::string_view name) {
  const std::pair<std::string_view, Setter> setters[] = {
      {"zip", archive_write_set_format_zip},     {"7zip", archive_write_set_format_7zip},
      {"ustar", archive_write_set_format_ustar}, {"pax", archive_write_set_format_pax},
      {"none", archive_write_add_filter_none},   {"gzip", archive_write_add_filter_gzip},
      {"xz", archive_write_add_filter_xz},
  };
  for (const auto& [named, setter] : setters) {
    if (named == name) return setter;
  }
  ADD_FAILURE() << "no setter " << name;
  return nullptr;
}

// The modification time of every entry archiveOf writes: 2027-01-15 08:00:00 UTC.
constexpr std::int64_t kEntryTime = 1800000000;

// An archive of the entries in a format ("zip", "7zip", "ustar", "pax"), through a filter
// ("none", "gzip", "xz"), with the writer's options ("zip:compression=store").
std::string archiveOf(const char* format, const char* filter, const char* options,
                      const std::vector<Entry>& entries) {
  std::string out;
  archive* handle = archive_write_new();
  const Setter setFormat = setterOf(format);
  const Setter addFilter = setterOf(filter);
  const bool opened =
      setFormat && addFilter && setFormat(handle) == ARCHIVE_OK &&
      addFilter(handle) == ARCHIVE_OK &&
      (*options == '\0' || archive_write_set_options(handle, options) == ARCHIVE_OK) &&
      archive_write_open(handle, &out, nullptr, appendTo, nullptr) == ARCHIVE_OK;
  if (!opened) {
    ADD_FAILURE() << format << " " << filter << " " << options << ": "
                  << archive_error_string(handle);
    archive_write_free(handle);
    return out;
  }
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, kEntryTime, 0);
    EXPECT_EQ(archive_write_header(handle, entry), ARCHIVE_OK) << archive_error_string(handle);
    if (!e.bytes.empty()) {
      EXPECT_EQ(archive_write_data(handle, e.bytes.data(), e.bytes.size()),
                static_cast<la_ssize_t>(e.bytes.size()));
    }
    archive_entry_free(entry);
  }
  EXPECT_EQ(archive_write_close(handle), ARCHIVE_OK);
  archive_write_free(handle);
  return out;
}

const std::string kLog = "\xEF\xBB\xBF- 2026-12-17 07:35:27.028 a line of the log\n";
const std::string kNetstatBytes = std::string(6000, 'n') + "\n";

std::vector<Entry> logsFolder() {
  return {{"logs/DiagnosticApp.log", kLog}, {"logs/netstat2.log", kNetstatBytes}};
}

struct ArchiveCase {
  const char* name;   // of the file given
  std::string bytes;  // the file's
  std::vector<SetSeen> sets;
  std::vector<std::string> readNotes = {};  // the first set's
  std::vector<std::string> notes = {};      // about the whole
  bool logRead = true;                      // the first set's log reads as kLog
};

void expectArchive(const ArchiveCase& c) {
  const TempFolder temp;
  writeFile(temp.path() / c.name, c.bytes);
  const ReturnedSets sets(temp.path() / c.name);
  EXPECT_EQ(setsOf(sets), c.sets) << c.name;
  EXPECT_EQ(sets.notes(), c.notes) << c.name;
  if (sets.size() == 0) return;
  const ReturnedFolder read = sets.read(0);
  EXPECT_EQ(read.notes, c.readNotes) << c.name;
  EXPECT_EQ(read.log, c.logRead ? std::optional<std::string>(kLog) : std::nullopt) << c.name;
  // When the files were packed: their entries' time, as archiveOf writes it.
  if (c.logRead) {
    EXPECT_EQ(read.packed, std::optional<std::int64_t>(kEntryTime)) << c.name;
  }
}

TEST(ReturnedSets, ReadsArchivesAsArchiversMakeThem) {
  const std::vector<SetSeen> logs = {
      {"the zip logs.zip, from its folder logs", {"DiagnosticApp.log", "netstat2.log"}}};
  const auto inArchive = [](const char* name) {
    return std::vector<SetSeen>{{std::string("the archive ") + name + ", from its folder logs",
                                 {"DiagnosticApp.log", "netstat2.log"}}};
  };
  const ArchiveCase cases[] = {
      {"logs.zip", archiveOf("zip", "none", "zip:compression=store", logsFolder()), logs},
      {"logs.zip", archiveOf("zip", "none", "zip:compression=deflate", logsFolder()), logs},
      {"logs.zip", archiveOf("zip", "none", "zip:zip64", logsFolder()), logs},
      {"logs.7z", archiveOf("7zip", "none", "", logsFolder()), inArchive("logs.7z")},
      {"logs.7z", archiveOf("7zip", "none", "7zip:compression=bzip2", logsFolder()),
       inArchive("logs.7z")},
      {"logs.tar", archiveOf("ustar", "none", "", logsFolder()), inArchive("logs.tar")},
      {"logs.tar.gz", archiveOf("ustar", "gzip", "", logsFolder()), inArchive("logs.tar.gz")},
      {"logs.tar.xz", archiveOf("pax", "xz", "", logsFolder()), inArchive("logs.tar.xz")},
  };
  for (const auto& c : cases) expectArchive(c);
}

// Another archiver's "best" methods in a zip: bzip2 and LZMA (testing/make_zips.sh).
TEST(ReturnedSets, ReadsZipEntriesOfEveryMethod) {
  for (const char* zip : {"greeting-bzip2.zip", "greeting-lzma.zip", "greeting-below.zip"}) {
    const ReturnedSets fromZip(kZips / zip);
    const ReturnedSets fromFolder(kGreeting);
    ASSERT_EQ(fromZip.size(), 1U) << zip;
    const ReturnedFolder read = fromZip.read(0);
    const ReturnedFolder folder = fromFolder.read(0);
    EXPECT_EQ(read.where, std::string("the zip ") + zip + ", from its folder logs");
    EXPECT_EQ(read.found, folder.found) << zip;
    EXPECT_EQ(read.log, folder.log) << zip;
    EXPECT_EQ(read.connections, folder.connections) << zip;
    EXPECT_EQ(read.notes, folder.notes) << zip;
  }
}

TEST(ReturnedSets, OpensArchivesInsideArchivesTwoDeep) {
  const std::string inner = archiveOf("zip", "none", "", logsFolder());
  const std::string outer = archiveOf("zip", "none", "", {{"logs.zip", inner}});
  const std::string third = archiveOf("zip", "none", "", {{"logs (2).zip", outer}});
  const ArchiveCase cases[] = {
      {"logs (2).zip",
       outer,
       {{"the zip logs.zip inside the zip logs (2).zip, from its folder logs",
         {"DiagnosticApp.log", "netstat2.log"}}}},
      {"logs (3).zip",
       third,
       {},
       {},
       {"archives inside the zip logs (2).zip inside the zip logs (3).zip were not opened, being 3 "
        "or more levels deep: 1 (the first: logs.zip); extract them and "
        "give the reader the folder"}},
  };
  for (const auto& c : cases) expectArchive(c);

  // A ticket folder holding the customer's zip beside other attachments.
  const TempFolder ticket;
  writeFile(ticket.path() / "screenshot.png", "png");
  writeFile(ticket.path() / "logs (2).zip", outer);
  const ReturnedSets sets(ticket.path());
  EXPECT_EQ(setsOf(sets),
            (std::vector<SetSeen>{{"the zip logs.zip inside the zip logs (2).zip inside the folder "
                                   "given, from its folder logs",
                                   {"DiagnosticApp.log", "netstat2.log"}}}));
  EXPECT_EQ(sets.read(0).log, kLog);
}

// What a damaged or hostile archive gives: notes, never more than the bound in memory, never a
// file read from outside what was given.
TEST(ReturnedSets, DamagedOrHostileArchivesAreNotes) {
  const std::string whole = archiveOf("zip", "none", "zip:compression=store",
                                      {{"logs/DiagnosticApp.log", kLog},
                                       {"logs/netstat2.log", kNetstatBytes},
                                       {"logs/netstat3.log", "x\n"}});
  // Cut inside netstat2.log's bytes: an interrupted download.
  const std::string cut = whole.substr(0, whole.find(kNetstatBytes) + 100);
  std::string flipped = whole;
  flipped[flipped.find(kLog) + 10] ^= 0x20;

  const std::vector<std::string> both = {"DiagnosticApp.log", "netstat2.log"};
  const ArchiveCase cases[] = {
      {"cut.zip",
       cut,
       {{"the zip cut.zip, from its folder logs", both}},
       {"netstat2.log in the zip cannot be read: the archive is cut short within it (Truncated "
        "ZIP file data)"},
       {"the zip cut.zip is cut short (an interrupted download?): the 2 entries before the "
        "cut were read, none after it; the entry it ends in: logs/netstat2.log (Truncated input "
        "file (needed 6001 bytes, only 100 available))"}},
      {"flipped.zip",
       flipped,
       {{"the zip flipped.zip, from its folder logs",
         {"DiagnosticApp.log", "netstat2.log", "netstat3.log"}}},
       {"DiagnosticApp.log in the zip cannot be read: its checksum does not match: the archive "
        "is damaged (ZIP bad CRC: 0xa59dd9cb should be 0x61e560b1)"},
       {},
       false},
      {"escaping.zip",
       archiveOf("zip", "none", "", {{"../DiagnosticApp.log", kLog}, {"C:/x/netstat1.log", "x"}}),
       {},
       {},
       {"entries of the zip escaping.zip that name a place outside it, not read: 2 (the first: "
        "../DiagnosticApp.log)"}},
  };
  for (const auto& c : cases) expectArchive(c);

  struct Made {
    const char* zip;
    std::uintmax_t bound;
    std::vector<std::string> notes;
  };
  const Made made[] = {
      {"encrypted.zip",
       kFileBound,
       {"DiagnosticApp.log in the zip cannot be read: it is encrypted"}},
      {"bomb.zip",
       4096,
       {"DiagnosticApp.log in the zip cannot be read: it inflates to more than 32784 bytes"}},
      {"damaged.zip",
       kFileBound,
       {"DiagnosticApp.log in the zip cannot be read: the archive is damaged (ZIP decompression "
        "failed (-3))"}},
  };
  for (const auto& m : made) {
    const ReturnedSets sets(kZips / m.zip, m.bound);
    ASSERT_EQ(sets.size(), 1U) << m.zip;
    const ReturnedFolder read = sets.read(0);
    EXPECT_EQ(read.log, std::nullopt) << m.zip;
    EXPECT_TRUE(read.logUnreadable) << m.zip;
    EXPECT_EQ(read.notes, m.notes) << m.zip;
  }
}

// The tool's files are found after many other entries.
TEST(ReturnedSets, FindsTheFilesAfterAHundredThousandOtherEntries) {
  // A zip stores local times: with TZ unset, glibc reads the zone file again for each of them.
  const TavrinDesk::testing::ScopedTimeZone utc("UTC0");
  std::vector<Entry> entries;
  entries.reserve(100'002);
  for (int i = 0; i < 100'000; ++i) entries.push_back({"other/" + std::to_string(i), ""});
  for (const auto& e : logsFolder()) entries.push_back(e);
  const ArchiveCase c{
      "many.zip",
      archiveOf("zip", "none", "zip:compression=store", entries),
      {{"the zip many.zip, from its folder logs", {"DiagnosticApp.log", "netstat2.log"}}}};
  expectArchive(c);
}

}  // namespace
}  // namespace DiagnosticSummary
