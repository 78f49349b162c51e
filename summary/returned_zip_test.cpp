#include "returned_zip.h"

#include <gtest/gtest.h>

namespace DiagnosticSummary {
namespace {

// Zips made by testing/make_zips.sh from the recorded folder greeting.
const std::filesystem::path kZips = DIAGNOSTICSUMMARY_ZIPS;
const std::filesystem::path kGreeting =
    std::filesystem::path(DIAGNOSTICSUMMARY_FOLDERS) / "greeting";

// A zip of the folder reads as the folder itself, whole or cut by the bound, at the top or one
// level down.
TEST(ReturnedZip, ReadsAsTheFolderItHolds) {
  struct Case {
    const char* zip;
    const char* inside;  // the folder read inside the zip; "" for its top
  };
  const Case cases[] = {{"greeting-below.zip", "logs"}, {"greeting-top.zip", ""}};
  for (const auto& c : cases) {
    for (const std::uintmax_t bound : {kFileBound, std::uintmax_t{600}}) {
      const auto zip = kZips / c.zip;
      const ReturnedFolder folder = readReturnedFolder(kGreeting, bound);
      const ReturnedFolder read = readReturnedFolder(zip, bound);
      const std::string name = std::string(c.zip) + " " + std::to_string(bound);
      EXPECT_EQ(read.zip, zip) << name;
      EXPECT_EQ(read.folder, *c.inside == '\0' ? zip : zip / c.inside) << name;
      EXPECT_EQ(read.below, *c.inside != '\0') << name;
      EXPECT_EQ(read.found, folder.found) << name;
      EXPECT_EQ(read.log, folder.log) << name;
      EXPECT_EQ(read.connections, folder.connections) << name;
      EXPECT_EQ(read.notes, folder.notes) << name;
    }
  }
  // The cut case above must really cut the log.
  EXPECT_EQ(readReturnedFolder(kGreeting, 600).notes,
            (std::vector<std::string>{
                "DiagnosticApp.log holds 4001 bytes; its first 3500 were skipped and the rest read "
                "from its first whole line on (line numbers count from there)"}));
}

// What a damaged or hostile zip gives: notes, never more than the bound in memory.
TEST(ReturnedZip, DamagedOrHostileEntriesAreNotes) {
  struct Case {
    const char* zip;
    std::uintmax_t bound;
    std::vector<std::string> found;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"damaged.zip",
       kFileBound,
       {"DiagnosticApp.log", "netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"},
       {"DiagnosticApp.log in the zip cannot be read: the zip is damaged or uses a method other "
        "than deflate (minizip error -3)"}},
      {"escaping.zip",
       kFileBound,
       {},
       {"entries of the zip that name a place outside it, not read: 1 (the first: "
        "../DiagnosticApp.log)"}},
      {"greeting-below.zip",
       100,
       {"DiagnosticApp.log", "netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"},
       {"DiagnosticApp.log in the zip cannot be read: it inflates to more than 800 bytes",
        "netstat2.log holds 212 bytes; only its first 100 were read"}},
      {"encrypted.zip",
       kFileBound,
       {"DiagnosticApp.log"},
       {"DiagnosticApp.log in the zip cannot be read: it is encrypted"}},
      {"bomb.zip",
       4096,
       {"DiagnosticApp.log"},
       {"DiagnosticApp.log in the zip cannot be read: it inflates to more than 32768 bytes"}},
  };
  for (const auto& c : cases) {
    const ReturnedFolder read = readReturnedZip(kZips / c.zip, c.bound);
    EXPECT_EQ(read.found, c.found) << c.zip;
    EXPECT_EQ(read.log, std::nullopt) << c.zip;
    EXPECT_EQ(read.notes, c.notes) << c.zip;
  }
}

}  // namespace
}  // namespace DiagnosticSummary
