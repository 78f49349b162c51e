/*
 * Checks that a reading process gives the same as reading in this process, and what is kept and
 * noted when a bound stops it. Recorded folders are read both ways and compared field by field.
 * For the bounds, a tar.gz of a few megabytes that inflates to gigabytes is put together from tar
 * header blocks and gzip members, with the log files before the zeros or behind them. The last
 * test reads a shorter one in this process, where the bound on inflated bytes ends the walk.
 */
#include "given/reading_process.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "given/reading_service.h"
#include "tavrin/testing/temp_folder.h"
#include "testing/test_archives.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

const std::filesystem::path kReader = DIAGNOSTICSUMMARY_READER;
using Testing::appendBytes;
using Testing::kRecordedFolders;

struct Read {
  std::vector<ReturnedFolder> sets;
  ReadEnd end;
};

Read readIn(ReadingProcess& process, const std::filesystem::path& given) {
  Read read;
  // Sets arrive through the callback while read() is still running, and the end is its return
  // value, so both are complete only after this call.
  read.end = process.read(given, kFileBound,
                          [&](ReturnedFolder set) { read.sets.push_back(std::move(set)); });
  return read;
}

// What a reading process hands back is what this process reads itself, request after request
// to the same process.
TEST(ReadingProcess, GivesWhatIsReadHere) {
  ReadingProcess process(kReader);
  for (const char* name : {"greeting", "three-runs", "netstat-german", "greeting"}) {
    const auto given = kRecordedFolders / name;
    std::vector<ReturnedFolder> here;
    const ReadEnd hereEnd = readHere(given, kFileBound, SIZE_MAX,
                                     [&](ReturnedFolder set) { here.push_back(std::move(set)); });
    const Read there = readIn(process, given);
    // Stops the test on a different count, as the loop below indexes both lists by the same i.
    ASSERT_EQ(there.sets.size(), here.size()) << name;
    for (std::size_t i = 0; i < here.size(); ++i) {
      EXPECT_EQ(there.sets[i].where, here[i].where) << name;
      EXPECT_EQ(there.sets[i].found, here[i].found) << name;
      EXPECT_EQ(there.sets[i].log, here[i].log) << name;
      EXPECT_EQ(there.sets[i].connections, here[i].connections) << name;
      EXPECT_EQ(there.sets[i].notes, here[i].notes) << name;
    }
    EXPECT_EQ(there.end.notes, hereEnd.notes) << name;
    EXPECT_FALSE(there.end.unreadable.has_value()) << name;
  }
  // A folder that is not there is an answered request, not an exception: its end comes back with
  // unreadable set.
  const Read missing = readIn(process, kRecordedFolders / "no such folder");
  EXPECT_TRUE(missing.sets.empty());
  EXPECT_TRUE(missing.end.unreadable.has_value());
}

// --- A tar.gz whose stream inflates to 4 GiB of zeros: gzip members one after another, each of
// 1 MiB of zeros (about 1 KB), behind a tar header that says so. ---

std::string octal(std::uint64_t value, std::size_t digits) {
  std::string text(digits, '0');
  // Fills from the right and leaves leading zeros: octal(0644, 7) gives "0000644". A value that
  // needs more digits would lose its highest ones.
  for (std::size_t i = digits; i-- > 0 && value != 0; value >>= 3U)
    text[i] = static_cast<char>('0' + (value & 7U));
  return text;
}

// One ustar header block of a regular file.
std::string tarHeader(const std::string& name, std::uint64_t size) {
  std::string block(512, '\0');
  // Each replace puts in as many bytes as it takes out, so the block stays at 512 and later
  // offsets hold. The name must fit in the 100 bytes before the next field.
  block.replace(0, name.size(), name);
  block.replace(100, 8, octal(0644, 7) + '\0');
  block.replace(108, 8, octal(0, 7) + '\0');
  block.replace(116, 8, octal(0, 7) + '\0');
  // 4096 MiB is 40000000000 in octal, which just fills the eleven digits; a size from 8 GiB on
  // would not fit.
  block.replace(124, 12, octal(size, 11) + '\0');
  block.replace(136, 12, octal(1800000000, 11) + '\0');
  // The checksum is summed with its own field taken as eight spaces, so they must be in place
  // before the loop below.
  block.replace(148, 8, "        ");
  block[156] = '0';
  // The literal is split so that the NUL and the digits after it are not read as one octal escape,
  // and the length is given because the text holds a NUL.
  block.replace(257, 8,
                std::string("ustar\0"
                            "00",
                            8));
  unsigned sum = 0;
  for (const char c : block) sum += static_cast<unsigned char>(c);
  block.replace(148, 8, octal(sum, 6) + std::string("\0 ", 2));
  return block;
}

std::string tarFile(const std::string& name, const std::string& bytes) {
  // Pads the data to whole blocks: 44 bytes get 468 zeros. The outer remainder makes the padding
  // 0, not 512, when the size is already a multiple.
  return tarHeader(name, bytes.size()) + bytes +
         std::string((512 - bytes.size() % 512) % 512, '\0');
}

// The bytes as one gzip member.
std::string gzipOf(const std::string& bytes) {
  std::string out;
  archive* handle = archive_write_new();
  // The raw format adds no framing of its own around the data, but still wants one entry, of a
  // regular file, to carry it.
  archive_write_set_format_raw(handle);
  archive_write_add_filter_gzip(handle);
  archive_write_set_bytes_in_last_block(handle, 1);  // no padding after the member
  archive_write_open(handle, &out, nullptr, appendBytes, nullptr);
  archive_entry* entry = archive_entry_new();
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_write_header(handle, entry);
  archive_write_data(handle, bytes.data(), bytes.size());
  archive_entry_free(entry);
  // Closing writes out what the filter still holds and the gzip trailer, so out is whole only
  // after this.
  archive_write_close(handle);
  archive_write_free(handle);
  return out;
}

const std::string kBombLog = "- 2026-12-17 07:35:27.028 a line of the log\n";

// A tar.gz of the tool's files and zeros (MiB of them) before them, or after.
std::string bombedTar(bool filesFirst, std::uint64_t mebibytes = 4096) {
  const std::uint64_t kZeros = mebibytes << 20U;
  const std::string files =
      tarFile("logs/DiagnosticApp.log", kBombLog) + tarFile("logs/netstat2.log", "n\n");
  // The header promises kZeros bytes, and the members appended next supply them. Gzip members in a
  // row inflate as one stream, so their borders need not fall on tar blocks.
  std::string stream = gzipOf((filesFirst ? files : "") + tarHeader("zeros.bin", kZeros));
  // Compressed once and appended 4096 times by default, so that the large stream costs little to
  // build.
  const std::string mebibyte = gzipOf(std::string(std::size_t{1} << 20U, '\0'));
  for (std::uint64_t i = 0; i < (kZeros >> 20U); ++i) stream += mebibyte;
  // The 1024 zero bytes are the two empty blocks that end a tar.
  return stream + gzipOf((filesFirst ? "" : files) + std::string(1024, '\0'));
}

// A bound reached ends the reading, and a note says where; the files walked before it are read.
TEST(ReadingProcess, ABoundReachedIsANoteAndWhatCameBeforeIsRead) {
  struct Case {
    bool filesFirst;
    std::vector<std::string> where;
    std::string note;
  };
  // With the files first, zeros.bin sends no progress, being neither a log nor an archive nor from
  // a new source, so the note stops at logs/netstat2.log. With the zeros first, the second reading
  // ends at zeros.bin and never gets to the files, hence no set.
  const Case cases[] = {
      {true,
       {"the archive bomb.tar.gz, from its folder logs"},
       "the archive bomb.tar.gz could not be read within 0.05 s of processor time; what it holds "
       "after its entry logs/netstat2.log was not read"},
      {false,
       {},
       "the archive bomb.tar.gz could not be read within 0.05 s of processor time; what it holds "
       "after its entry zeros.bin was not read"},
  };
  for (const auto& c : cases) {
    const TempFolder temp;
    writeFile(temp.path() / "bomb.tar.gz", bombedTar(c.filesFirst));
    ReadingBounds bounds;
    // The note's "0.05 s" comes from this: 50 ms is 0 whole seconds and the fraction "050", less
    // its trailing zero.
    bounds.cpu = std::chrono::milliseconds(50);
    bounds.retryCpu = std::chrono::milliseconds(5000);
    ReadingProcess process(kReader, bounds);
    const Read read = readIn(process, temp.path() / "bomb.tar.gz");
    std::vector<std::string> where;
    for (const auto& set : read.sets) {
      where.push_back(set.where);
      EXPECT_EQ(set.log, kBombLog);
    }
    EXPECT_EQ(where, c.where) << c.filesFirst;
    ASSERT_FALSE(read.end.notes.empty()) << c.filesFirst;
    // read() adds the note on the bound after any the second reading brought, so it is the last
    // one.
    EXPECT_EQ(read.end.notes.back(), c.note) << c.filesFirst;
  }
}

// In this process too the stream's bound counts the bytes as they inflate, and the note names it.
TEST(ReturnedSets, AStreamBoundCountsTheBytesAsTheyInflate) {
  const TempFolder temp;
  // 600 MiB of zeros is 629145600 bytes, above the 536870912 the note names. The two files come
  // before them, so the set is still whole, and zeros.bin is the third entry, where the walk ends.
  writeFile(temp.path() / "zeros.tar.gz", bombedTar(true, 600));
  std::vector<ReturnedFolder> sets;
  const ReadEnd end = readHere(temp.path() / "zeros.tar.gz", kFileBound, SIZE_MAX,
                               [&](ReturnedFolder set) { sets.push_back(std::move(set)); });
  ASSERT_EQ(sets.size(), 1U);
  EXPECT_EQ(sets[0].log, kBombLog);
  EXPECT_EQ(end.notes,
            std::vector<std::string>{
                "the archive zeros.tar.gz was read only in part: its compressed stream inflates to "
                "more than 536870912 bytes; entries after 3 were not looked at"});
}

}  // namespace
}  // namespace DiagnosticSummary
