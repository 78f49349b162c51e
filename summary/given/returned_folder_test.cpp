/*
 * Tests ReturnedSets by building what a customer might send, opening it and comparing the sets,
 * notes and file contents it reports. The usual path is a temporary folder filled with files or
 * with an archive built in memory, a ReturnedSets made on it, setsOf to flatten its sets for
 * comparison, and read(0) for one set's details. Folder cases write plain files; archive cases go
 * through expectArchive, tarOf or sparseTar, or use zips stored beside the tests. Expected notes
 * are compared word for word, so a changed message or a changed order of sets fails here.
 */
#include "given/returned_folder.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include "tavrin/testing/environment.h"
#include "tavrin/testing/temp_folder.h"
#include "testing/test_archives.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

// Zips made by testing/make_zips.sh from the recorded folder greeting.
const std::filesystem::path kZips = DIAGNOSTICSUMMARY_ZIPS;
// The folder those zips were packed from, read directly so that a zip's result can be compared
// with it.
const std::filesystem::path kGreeting =
    std::filesystem::path(DIAGNOSTICSUMMARY_FOLDERS) / "greeting";

// The two parts of a ReturnedFolder that say which set was found: where it lies and which files it
// has. Log text, notes and times are left out, so one expected value can serve many cases.
struct SetSeen {
  std::string where;
  std::vector<std::string> found;
};

// Reads each set by index, so the result keeps the order of ReturnedSets and a comparison with it
// checks that order too.
std::vector<SetSeen> setsOf(const ReturnedSets& sets) {
  std::vector<SetSeen> seen;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const ReturnedFolder read = sets.read(i);
    seen.push_back({read.where, read.found});
  }
  return seen;
}

// Needed by the vector comparison inside EXPECT_EQ. The names in found are compared in order, so a
// case has to list them as the reader gives them.
bool operator==(const SetSeen& a, const SetSeen& b) {
  return a.where == b.where && a.found == b.found;
}

// GoogleTest finds this by argument-dependent lookup and prints failures with it, for example "the
// folder given: DiagnosticApp.log netstat2.log". It has to stay in the namespace of SetSeen to be
// found; otherwise a failure shows raw bytes.
void PrintTo(const SetSeen& set, std::ostream* out) {
  *out << set.where << ":";
  for (const auto& name : set.found) *out << " " << name;
}

// Where the files of a folder are found: every folder holding any of them is a set of its own.
TEST(ReturnedSets, FindsEverySetInAFolderAtAnyDepth) {
  // One layout of files and what is expected of it. A path in files that ends in '/' stands for an
  // empty folder, with no file written.
  struct Case {
    const char* name;
    std::vector<std::string> files;  // relative paths, each holding "x\n"
    std::vector<SetSeen> sets;
    std::vector<std::string> notes;
    std::string contents;  // when no set is found
  };
  // Seventeen folders, one more than kFolderDepthBound. The walk reports the 17th but does not
  // enter it, which is why the last case counts 17 entries and never mentions the log beneath.
  const std::string deep = "1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17";
  // Found names are the tool's own spelling, whatever the file is called: DIAGNOSTICAPP.LOG gives
  // DiagnosticApp.log, and netstat1.log.txt with netstat1 (1).log give a single netstat1.log. In
  // the case of the empty log folders, the note names those at the depth of the set found,
  // PC-0101/logs; the logs folder at the top and PC-0109/other are not in it. Where no set is
  // found at all, as in "other files only", a logs folder without the tool's files brings no note.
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
      {"renamed on the way, and a copy",
       {"logs/DIAGNOSTICAPP.LOG", "logs/netstat1.log.txt", "logs/netstat1 (1).log"},
       {{"the folder logs inside the folder given", {"DiagnosticApp.log", "netstat1.log"}}},
       {},
       ""},
      // An admin's folder of PCs' log folders: the one that came back empty is asked after.
      {"empty log folders beside the sets",
       {"PC-0101/logs/DiagnosticApp.log", "PC-0107/Logs/", "PC-0108_h.schulz/logs/",
        "PC-0109/logs/readme.txt", "PC-0109/other/", "logs/"},
       {{"the folder PC-0101/logs inside the folder given", {"DiagnosticApp.log"}}},
       {"3 folders inside the folder given look like a set of the tool's files but hold none of "
        "them: PC-0107/Logs, PC-0108_h.schulz/logs, PC-0109/logs"},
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
    // A folder for each case, so that files of one layout cannot add sets or entries to the next.
    const TempFolder temp;
    for (const auto& file : c.files) {
      // For "PC-0107/Logs/" parent_path() drops only the trailing slash, so this makes the Logs
      // folder itself; for "logs/readme.txt" it makes logs.
      std::filesystem::create_directories((temp.path() / file).parent_path());
      if (file.back() != '/') writeFile(temp.path() / file, "x\n");
    }
    const ReturnedSets sets(temp.path());
    EXPECT_EQ(setsOf(sets), c.sets) << c.name;
    EXPECT_EQ(sets.notes(), c.notes) << c.name;
    // empty() is about entries, not sets: a folder with only other files has size() 0 and is still
    // not empty.
    EXPECT_FALSE(sets.empty()) << c.name;
    // contents() describes what was given when nothing of the tool's was in it, so it is compared
    // only for the cases without a set.
    if (sets.size() == 0) {
      EXPECT_EQ(sets.contents(), c.contents) << c.name;
    }
  }
}

// The counterpart of the cases above: here there are no entries either, so empty() is true and
// contents() uses a different sentence from the one that counts entries.
TEST(ReturnedSets, AnEmptyFolderIsEmpty) {
  const TempFolder temp;
  const ReturnedSets sets(temp.path());
  EXPECT_EQ(sets.size(), 0U);
  EXPECT_TRUE(sets.empty());
  EXPECT_EQ(sets.contents(), "the folder given is empty");
}

// The name alone makes it a set, so the user learns that the log was there but unreadable instead
// of hearing that nothing was found. The file x inside gives no set of its own.
TEST(ReturnedSets, AFolderNamedLikeTheLogIsANote) {
  const TempFolder temp;
  std::filesystem::create_directory(temp.path() / "DiagnosticApp.log");
  writeFile(temp.path() / "DiagnosticApp.log" / "x", "x\n");
  const ReturnedSets sets(temp.path());
  // An assertion that stops the test, since read(0) below needs a set at index 0.
  ASSERT_EQ(sets.size(), 1U);
  const ReturnedFolder read = sets.read(0);
  EXPECT_EQ(read.found, std::vector<std::string>{"DiagnosticApp.log"});
  EXPECT_TRUE(read.logUnreadable);
  EXPECT_EQ(read.notes,
            std::vector<std::string>{"DiagnosticApp.log cannot be read: a folder, not a file"});
}

// Of a log over the bound the end is read, from its first whole line: the newest runs.
TEST(ReturnedSets, ReadsTheEndOfALargeLog) {
  // A log, the text expected from its end and the note about what was skipped, all for a bound of
  // 9 bytes.
  struct Case {
    const char* name;
    std::string log;
    std::string read;
    std::string note;
  };
  // UTF-8: the 27 bytes are a mark of 3 and lines of 11, 7 and 6. The last 9 begin inside
  // "second", so reading starts after its newline, at byte 21. UTF-16: the last 9 of 18 bytes
  // begin at byte 9, the second half of a newline; the next line starts at byte 10. The mark is a
  // literal of its own because the f of "first" would continue the hex escape, and the UTF-16
  // strings carry a length because they contain NULs.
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
    // The second argument bounds how much of the file is kept. The UTF-16 result is still 10 bytes
    // long: 8 of text, with the 2-byte mark put back in front so that the encoding can be
    // recognised.
    const ReturnedFolder read = ReturnedSets(temp.path(), 9).read(0);
    EXPECT_EQ(read.log, c.read) << c.name;
    EXPECT_EQ(read.notes, std::vector<std::string>{c.note}) << c.name;
    // A folder's files were not packed: their times say when they were written, not sent.
    EXPECT_EQ(read.packed, std::nullopt) << c.name;
  }
}

// Three things that cannot be opened: a zip that stops after 6 bytes of its first header, a log
// given by itself instead of in its folder, and a path that does not exist. They throw, whereas an
// unreadable file within something that opens becomes a note.
TEST(ReturnedSets, WhatIsNoFolderNorArchiveCannotBeRead) {
  const TempFolder temp;
  writeFile(temp.path() / "logs.zip", std::string("PK\x03\x04\x14\0", 6));
  writeFile(temp.path() / "DiagnosticApp.log", "x\n");
  for (const auto& path :
       {temp.path() / "logs.zip", temp.path() / "DiagnosticApp.log", temp.path() / "missing"}) {
    // The braces matter: ReturnedSets(path) as a statement would declare a new variable called
    // path instead of constructing from this one.
    EXPECT_THROW(ReturnedSets{path}, FolderUnreadable) << path;
  }
}

// --- Archives, made here with libarchive's writer, read as the folders they hold. ---

using Entry = Testing::ArchiveEntry;
using Testing::appendBytes;
using Testing::archiveOf;
using Testing::kEntryTime;

// 47 bytes with its UTF-8 mark. The sparse log test depends on that length, and the flipped zip on
// what stands at byte 10.
const std::string kLog = "\xEF\xBB\xBF- 2026-12-17 07:35:27.028 a line of the log\n";
// 6001 bytes, a number that the note on the cut zip repeats. The long run of one letter is also
// easy to find in a stored archive.
const std::string kNetstatBytes = std::string(6000, 'n') + "\n";

// The usual content of an archive here: one folder with a log and one netstat file, hence one set
// with two names.
std::vector<Entry> logsFolder() {
  return {{"logs/DiagnosticApp.log", kLog}, {"logs/netstat2.log", kNetstatBytes}};
}

// One archive and what is expected of it. The members with defaults come last, so a plain case
// gives only name, bytes and sets. Mind the order of the two lists of notes: those of the first
// set come before those about the whole.
struct ArchiveCase {
  const char* name;   // of the file given
  std::string bytes;  // the file's
  std::vector<SetSeen> sets;
  std::vector<std::string> readNotes = {};  // the first set's
  std::vector<std::string> notes = {};      // about the whole
  bool logRead = true;                      // the first set's log reads as kLog
};

// Writes the bytes under the case's name, opens that file and checks sets and notes. The name
// matters, since it tells a zip from another archive and appears in the expected texts.
void expectArchive(const ArchiveCase& c) {
  const TempFolder temp;
  writeFile(temp.path() / c.name, c.bytes);
  const ReturnedSets sets(temp.path() / c.name);
  EXPECT_EQ(setsOf(sets), c.sets) << c.name;
  EXPECT_EQ(sets.notes(), c.notes) << c.name;
  // Without a set there is nothing to read; such a case ends with its sets and notes compared.
  if (sets.size() == 0) return;
  const ReturnedFolder read = sets.read(0);
  EXPECT_EQ(read.notes, c.readNotes) << c.name;
  // With logRead false the log must be absent, not empty. That covers both a damaged log and a set
  // that has none, as in deep.zip.
  EXPECT_EQ(read.log, c.logRead ? std::optional<std::string>(kLog) : std::nullopt) << c.name;
  // When the files were packed: their entries' time, as archiveOf writes it.
  if (c.logRead) {
    // Only checked along with a readable log, so cases without one say nothing about the time.
    EXPECT_EQ(read.packed, std::optional<std::int64_t>(kEntryTime)) << c.name;
  }
}

// The same two files through several formats and compressions must give the same set; only the
// wording differs, "the zip" for a .zip and "the archive" for the others.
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
  // Each case runs all of expectArchive, so the log's text and its packing time are compared for
  // each format as well as the names.
  for (const auto& c : cases) expectArchive(c);
}

// Another archiver's "best" methods in a zip: bzip2 and LZMA (testing/make_zips.sh).
TEST(ReturnedSets, ReadsZipEntriesOfEveryMethod) {
  // The recorded folder is the expected value, so no contents are repeated here. Only where
  // differs, as it names the zip; names, log, connections and notes must be equal.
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

// Each string is packed into the next: inner holds the files, outer holds inner as logs.zip, third
// holds outer. Given outer, logs.zip is the second archive and is opened. Given third, it is the
// same logs.zip but now the third, so it is left closed and a note tells the user what to do.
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
  // The folder given does not count as a level: two archives are opened below it, just as when the
  // outer zip is given by itself.
  const ReturnedSets sets(ticket.path());
  EXPECT_EQ(setsOf(sets),
            (std::vector<SetSeen>{{"the zip logs.zip inside the zip logs (2).zip inside the folder "
                                   "given, from its folder logs",
                                   {"DiagnosticApp.log", "netstat2.log"}}}));
  EXPECT_EQ(sets.read(0).log, kLog);
}

// Text files that no name fits are read for what they hold, a few KiB of each and a bounded
// number of them: a pasted log is a set, one past the bound is not looked into.
TEST(ReturnedSets, TextFilesAreReadForWhatTheyHoldWithinABound) {
  // Laid out as a real log line, so that the text can be recognised by its contents when the file
  // name says nothing.
  const std::string logLine =
      "- 2026-12-17 07:35:27.028 UTC (2026-12-17 07:35:27.028) [     376] Warning: "
      "rawTCPDiagnosticZMQCall Initialised\r\n";
  {
    const TempFolder temp;
    writeFile(temp.path() / "ticket-50117.txt", logLine);
    // Same contents under a picture's name: it is not taken for a log, so a single
    // DiagnosticApp.log is found and there is no note about a second copy.
    writeFile(temp.path() / "screenshot.png", logLine);
    const ReturnedSets sets(temp.path());
    ASSERT_EQ(setsOf(sets), (std::vector<SetSeen>{{"the folder given", {"DiagnosticApp.log"}}}));
    const ReturnedFolder read = sets.read(0);
    EXPECT_EQ(read.log, logLine);
    EXPECT_EQ(read.notes, std::vector<std::string>{
                              "DiagnosticApp.log was read from ticket-50117.txt, known by what it "
                              "holds"});
    EXPECT_EQ(sets.notes(), std::vector<std::string>{});
  }
  const TempFolder temp;
  // 256 files, note-1000.txt to note-1255.txt, use up the bound. By name they come before
  // ticket-50117.txt, which is thus the 257th and stays unread although it would be a set.
  for (int i = 0; i < 256; ++i)
    writeFile(temp.path() / ("note-" + std::to_string(1000 + i) + ".txt"), "x\n");
  writeFile(temp.path() / "ticket-50117.txt", logLine);
  const ReturnedSets sets(temp.path());
  EXPECT_EQ(sets.size(), 0U);
  EXPECT_EQ(sets.notes(), std::vector<std::string>{
                              "more than 256 text files were given that no name of the tool's "
                              "files fits; only the first 256 were looked into"});
}

// An empty logs folder beside the customer's zip of it (an extraction that failed) is named too.
TEST(ReturnedSets, AnEmptyLogsFolderBesideTheZipIsNamed) {
  const TempFolder temp;
  writeFile(temp.path() / "logs.zip", archiveOf("zip", "none", "", logsFolder()));
  std::filesystem::create_directories(temp.path() / "Logs");
  // Deeper than the zip and not named in the note, unlike Logs, which lies right beside it. Logs
  // keeps its capital letter in the note.
  std::filesystem::create_directories(temp.path() / "Anhang" / "logs");
  const ReturnedSets sets(temp.path());
  EXPECT_EQ(setsOf(sets), (std::vector<SetSeen>{{"the zip logs.zip inside the folder given, from "
                                                 "its folder logs",
                                                 {"DiagnosticApp.log", "netstat2.log"}}}));
  EXPECT_EQ(sets.notes(), std::vector<std::string>{
                              "a folder inside the folder given looks like a set of the tool's "
                              "files but holds none of them: Logs"});
}

// Each set is headed by its path from what was given through every archive: two articles' zips
// of one ticket are told apart.
TEST(ReturnedSets, EachSetIsHeadedByItsPathThroughEveryArchive) {
  // Both articles hold the same bytes, so nothing but the path can tell the two sets apart.
  const std::string zip = archiveOf("zip", "none", "", logsFolder());
  const std::string ticket =
      archiveOf("ustar", "gzip", "", {{"article-3/logs.zip", zip}, {"article-5/logs.zip", zip}});
  const TempFolder temp;
  writeFile(temp.path() / "ticket-48213.tar.gz", ticket);
  // A folder set, a set at the top and two sets in an archive, to show how each kind of path is
  // written when the folder is given.
  std::filesystem::create_directories(temp.path() / "PC-0101" / "logs");
  writeFile(temp.path() / "PC-0101" / "logs" / "DiagnosticApp.log", kLog);
  writeFile(temp.path() / "DiagnosticApp.log", kLog);

  // The path starts with the name of the file given. The sign between its parts, U+203A in UTF-8,
  // marks a step into or within another source, while '/' joins folders inside one source.
  const ReturnedSets fromFile(temp.path() / "ticket-48213.tar.gz");
  ASSERT_EQ(fromFile.size(), 2U);
  EXPECT_EQ(fromFile.read(0).path,
            "ticket-48213.tar.gz \xE2\x80\xBA article-3/logs.zip \xE2\x80\xBA logs");
  EXPECT_EQ(fromFile.read(1).path,
            "ticket-48213.tar.gz \xE2\x80\xBA article-5/logs.zip \xE2\x80\xBA logs");

  // The temporary folder has a different name in each run, so the expected paths are built from
  // it. The set at the top has just that name as its path.
  const std::string folder = temp.path().filename().string();
  const ReturnedSets fromFolder(temp.path());
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < fromFolder.size(); ++i) paths.push_back(fromFolder.read(i).path);
  EXPECT_EQ(paths, (std::vector<std::string>{
                       folder,
                       folder + " \xE2\x80\xBA PC-0101/logs",
                       folder + " \xE2\x80\xBA ticket-48213.tar.gz \xE2\x80\xBA article-3/logs.zip "
                                "\xE2\x80\xBA logs",
                       folder + " \xE2\x80\xBA ticket-48213.tar.gz \xE2\x80\xBA article-5/logs.zip "
                                "\xE2\x80\xBA logs",
                   }));
}

// What a damaged or hostile archive gives: notes, never more than the bound in memory, never a
// file read from outside what was given.
TEST(ReturnedSets, DamagedOrHostileArchivesAreNotes) {
  // Stored without compression so that the files' own bytes appear in the zip. The two find()
  // calls below rely on it: in a deflated zip they would return npos.
  const std::string whole = archiveOf("zip", "none", "zip:compression=store",
                                      {{"logs/DiagnosticApp.log", kLog},
                                       {"logs/netstat2.log", kNetstatBytes},
                                       {"logs/netstat3.log", "x\n"}});
  // Cut inside netstat2.log's bytes: an interrupted download.
  const std::string cut = whole.substr(0, whole.find(kNetstatBytes) + 100);
  // Byte 10 of the log is the '1' of the month; flipping one bit turns 0x31 into 0x11. Lengths and
  // headers stay as they were, so only the checksum shows the damage, and the other two files
  // remain readable.
  std::string flipped = whole;
  flipped[flipped.find(kLog) + 10] ^= 0x20;

  // The cut leaves 100 of the 6001 bytes of netstat2.log and nothing of netstat3.log. The cut file
  // still counts as found, because its header was read.
  const std::vector<std::string> both = {"DiagnosticApp.log", "netstat2.log"};
  // The notes differ by what went wrong: damage to one file is a note of its set, while a cut, an
  // outside path or too deep a folder is a note about the whole. The cut zip has both. In deep.zip
  // a file 16 folders down is found and one 17 down is not, so the bound itself is included.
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
      {"deep.zip",
       archiveOf("zip", "none", "",
                 {{"1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17/DiagnosticApp.log", kLog},
                  {"1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/netstat2.log", kNetstatBytes}}),
       {{"the zip deep.zip, from its folder 1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16",
         {"netstat2.log"}}},
       {},
       {"entries of the zip deep.zip more than 16 folders down were not looked at: 1 (the first: "
        "1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17/DiagnosticApp.log)"},
       false},
  };
  for (const auto& c : cases) expectArchive(c);

  // A stored zip whose log cannot be read, with the bound to open it with. The small bound for
  // bomb.zip makes its log too large to inflate without needing a huge file.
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
       {"DiagnosticApp.log in the zip cannot be read: it inflates to more than 131136 bytes"}},
      {"damaged.zip",
       kFileBound,
       {"DiagnosticApp.log in the zip cannot be read: the archive is damaged (ZIP decompression "
        "failed (-3))"}},
  };
  for (const auto& m : made) {
    const ReturnedSets sets(kZips / m.zip, m.bound);
    ASSERT_EQ(sets.size(), 1U) << m.zip;
    const ReturnedFolder read = sets.read(0);
    // The set is still listed: the log is absent, marked as unreadable, and the note gives the
    // reason.
    EXPECT_EQ(read.log, std::nullopt) << m.zip;
    EXPECT_TRUE(read.logUnreadable) << m.zip;
    EXPECT_EQ(read.notes, m.notes) << m.zip;
  }
}

// An entry made with the writer's own calls: its type, link target and data.
struct Special {
  std::string name;
  mode_t type = AE_IFREG;
  std::string link;  // a symbolic link's target, or a hard link's other name
  bool hard = false;
  la_int64_t size = -1;  // -1: the data's
  std::string data;
};

// Writes a pax tar into a string with libarchive directly, for links, devices and repeated names.
// The order of the entries is kept, which matters for the cases with two entries by one name.
std::string tarOf(const std::vector<Special>& entries) {
  std::string out;
  archive* handle = archive_write_new();
  archive_write_set_format_pax(handle);
  archive_write_add_filter_none(handle);
  // out is handed to appendBytes as its target, so it has to stay in place until the handle is
  // closed.
  archive_write_open(handle, &out, nullptr, appendBytes, nullptr);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, 1800000000, 0);
    // A link is either hard or symbolic, chosen by the flag; an entry without a target gets
    // neither.
    if (!e.link.empty() && e.hard) archive_entry_set_hardlink(entry, e.link.c_str());
    if (!e.link.empty() && !e.hard) archive_entry_set_symlink(entry, e.link.c_str());
    // A size of 0 or more is written as given; -1 takes the length of the data. The header goes
    // out before the data, so the size has to be right at this point.
    archive_entry_set_size(entry, e.size >= 0 ? e.size : static_cast<la_int64_t>(e.data.size()));
    EXPECT_EQ(archive_write_header(handle, entry), ARCHIVE_OK) << archive_error_string(handle);
    if (!e.data.empty()) archive_write_data(handle, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  // Closing writes what is still buffered and the end of the tar; before it out is incomplete.
  EXPECT_EQ(archive_write_close(handle), ARCHIVE_OK);
  archive_write_free(handle);
  return out;
}

// An entry named like the log that is no file is never read as one, whatever it is; of two
// entries by one name the later is read, as an extractor leaves it.
TEST(ReturnedSets, EntriesThatAreNoFileAreNotesAndTheLastCopyIsRead) {
  const std::string log = "logs/DiagnosticApp.log";
  const std::string netstat = "logs/netstat2.log";
  // Holds kLog under another name. Were the hard link to it followed, the log would read as kLog,
  // so the expected missing log proves that it was not.
  const Special other{"logs/other.log", AE_IFREG, "", false, -1, kLog};
  struct Case {
    const char* name;
    std::vector<Special> entries;
    std::optional<std::string> log;
    std::vector<std::string> notes;
  };
  // An entry that is no file still makes a set, with a note in place of the log. With two entries
  // the last one decides: a link followed by a file reads the file, and the note only mentions the
  // two copies.
  const Case cases[] = {
      {"a symbolic link",
       {{log, AE_IFLNK, "/etc/passwd", false, 0, ""}},
       std::nullopt,
       {"DiagnosticApp.log in the archive cannot be read: a link, not followed"}},
      {"a hard link",
       {other, {log, AE_IFREG, "logs/other.log", true, 0, ""}},
       std::nullopt,
       {"DiagnosticApp.log in the archive cannot be read: a link, not followed"}},
      {"a folder",
       {{log, AE_IFDIR, "", false, 0, ""}},
       std::nullopt,
       {"DiagnosticApp.log in the archive cannot be read: a folder, not a file"}},
      {"a device",
       {{log, AE_IFCHR, "", false, 0, ""}},
       std::nullopt,
       {"DiagnosticApp.log in the archive cannot be read: not a regular file"}},
      {"a FIFO",
       {{log, AE_IFIFO, "", false, 0, ""}},
       std::nullopt,
       {"DiagnosticApp.log in the archive cannot be read: not a regular file"}},
      {"two copies",
       {{log, AE_IFREG, "", false, -1, "an older log\n"},
        {netstat, AE_IFREG, "", false, -1, kNetstatBytes},
        {log, AE_IFREG, "", false, -1, kLog}},
       kLog,
       {"DiagnosticApp.log is there 2 times; the last one is read, as extracting it would leave "
        "it"}},
      {"a link, then the file",
       {{log, AE_IFLNK, "/etc/passwd", false, 0, ""}, {log, AE_IFREG, "", false, -1, kLog}},
       kLog,
       {"DiagnosticApp.log is there 2 times; the last one is read, as extracting it would leave "
        "it"}},
  };
  for (const auto& c : cases) {
    const TempFolder temp;
    writeFile(temp.path() / "logs.tar", tarOf(c.entries));
    const ReturnedSets sets(temp.path() / "logs.tar");
    ASSERT_EQ(sets.size(), 1U) << c.name;
    const ReturnedFolder read = sets.read(0);
    EXPECT_EQ(read.log, c.log) << c.name;
    // Each of these archives has an entry named like the log, so a missing text here means
    // unreadable, not absent.
    EXPECT_EQ(read.logUnreadable, !c.log.has_value()) << c.name;
    EXPECT_EQ(read.notes, c.notes) << c.name;
  }
}

// A tar header's number: octal digits and a NUL, or base-256 (its first byte 0x80) when too
// large for them, as GNU tar writes it.
std::string tarNumber(std::uint64_t value, std::size_t width) {
  // The field starts as NULs, and the octal loop leaves the last byte alone as the terminator.
  std::string field(width, '\0');
  // Width minus one octal digits hold 3 bits each: a field of 12 takes values below 2^33 (8 GiB),
  // a field of 8 those below 2^21.
  if (value < (std::uint64_t{1} << (3U * (width - 1)))) {
    // Fills from the right, lowest digit first, with leading zeros: 0644 in a field of 8 becomes
    // "0000644" and a NUL.
    for (std::size_t i = width - 1; i-- > 0; value >>= 3U)
      field[i] = static_cast<char>('0' + (value & 7U));
    return field;
  }
  field[0] = static_cast<char>(0x80);
  // Big-endian, from the last byte down to byte 1, leaving the marker in byte 0. The 100 GiB of
  // the sparse log, 0x1900000000, puts 0x19 in byte 7 and zeros elsewhere.
  for (std::size_t i = width; i-- > 1; value >>= 8U) field[i] = static_cast<char>(value & 0xFFU);
  return field;
}

// A GNU tar of one sparse file: its data pieces (offset, bytes) in a file of size bytes.
std::string sparseTar(const std::string& name, std::uint64_t size,
                      const std::vector<std::pair<std::uint64_t, std::string>>& pieces) {
  // Each replace() below puts in as many bytes as it takes out, which keeps the header at 512 and
  // the later offsets valid. The name must fit in its first 100 bytes.
  std::string header(512, '\0');
  std::string data;
  for (const auto& piece : pieces) data += piece.second;
  header.replace(0, name.size(), name);
  header.replace(100, 8, tarNumber(0644, 8));
  header.replace(108, 8, tarNumber(0, 8));
  header.replace(116, 8, tarNumber(0, 8));
  // The bytes stored in the archive, not the file's full size, which goes in at 483: for the log
  // below 17 + 48 = 65 here and 100 GiB there.
  header.replace(124, 12, tarNumber(data.size(), 12));
  header.replace(136, 12, tarNumber(1800000000, 12));
  header[156] = 'S';
  header.replace(257, 8, std::string("ustar  \0", 8));
  // Each piece takes 24 bytes, offset then length. The header has room for four, from 386 up to
  // 482; a fifth would overwrite the fields after them.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    header.replace(386 + 24 * i, 12, tarNumber(pieces[i].first, 12));
    header.replace(386 + 24 * i + 12, 12, tarNumber(pieces[i].second.size(), 12));
  }
  header.replace(483, 12, tarNumber(size, 12));
  // The checksum is defined as if its own field held eight spaces, so they go in before the sum
  // and the digits after it. Nothing in the header may change from here on.
  header.replace(148, 8, "        ");
  unsigned sum = 0;
  for (const char c : header) sum += static_cast<unsigned char>(c);
  // Six digits, a NUL and a space fill the 8 bytes. The sum is at most 512 * 255 = 130560, which
  // six octal digits can hold.
  header.replace(148, 8, tarNumber(sum, 7) + " ");
  // Rounds up to whole blocks of 512, as tar requires: 65 bytes become 512, and 0 stays 0.
  data.resize((data.size() + 511) / 512 * 512, '\0');
  // Two blocks of zeros mark the end of a tar.
  return header + data + std::string(1024, '\0');
}

// A sparse log of 100 GiB, stored in a few KB: its end is read, its hole not inflated.
TEST(ReturnedSets, ASparseLogIsReadFromItsEnd) {
  const std::uint64_t size = std::uint64_t{100} << 30U;
  // The newline in front makes kLog a whole line; without it the line would seem to begin in the
  // hole and be skipped. The skipped bytes in the note are thus the size less the log's 47:
  // 107374182400 - 47 = 107374182353.
  const std::string tail = "\n" + kLog;
  const TempFolder temp;
  writeFile(temp.path() / "logs.tar",
            sparseTar("logs/DiagnosticApp.log", size,
                      {{0, "- the first line\n"}, {size - tail.size(), tail}}));
  // The last 4096 bytes of the file are mostly zeros from the hole, then the newline and the log.
  const ReturnedSets sets(temp.path() / "logs.tar", 4096);
  ASSERT_EQ(sets.size(), 1U);
  const ReturnedFolder read = sets.read(0);
  EXPECT_EQ(read.log, kLog);
  EXPECT_EQ(read.notes,
            std::vector<std::string>{"DiagnosticApp.log holds 107374182400 bytes; its first "
                                     "107374182353 were skipped and the rest read from its first "
                                     "whole line on (line numbers count from there)"});
}

// The tool's files are found after many other entries.
TEST(ReturnedSets, FindsTheFilesAfterAHundredThousandOtherEntries) {
  // A zip stores local times: with TZ unset, glibc reads the zone file again for each of them.
  const TavrinDesk::testing::ScopedTimeZone utc("UTC0");
  std::vector<Entry> entries;
  // Room for the 100,000 empty entries and the two of logsFolder(), which go last so that the walk
  // has to pass all the others first.
  entries.reserve(100'002);
  for (int i = 0; i < 100'000; ++i) entries.push_back({"other/" + std::to_string(i), ""});
  for (const auto& e : logsFolder()) entries.push_back(e);
  // The remaining members keep their defaults: no notes and a readable log, so passing so many
  // entries must not bring a note about a limit.
  const ArchiveCase c{
      "many.zip",
      archiveOf("zip", "none", "zip:compression=store", entries),
      {{"the zip many.zip, from its folder logs", {"DiagnosticApp.log", "netstat2.log"}}}};
  expectArchive(c);
}

}  // namespace
}  // namespace DiagnosticSummary
