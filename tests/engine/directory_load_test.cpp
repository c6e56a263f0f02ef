// Loading the processing directory into the work queue and dropping files the listing names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/directory_load.h"
#include "tests/engine/engine_fixture.h"

namespace kvtest {
namespace {

// The tests fill the global WorkQueue either from a directory on the test drive with LoadFileList
// or by hand through its buffer and Add, then compare the names left in it. DropAlreadyListedFiles
// reads the listing named by the settings and takes entries out of the queue, so the listing and
// the queue must both be in place before the call. Some tests also check that the shared PcbFile
// is closed again.
std::vector<std::string> QueueNames() {
  std::vector<std::string> names;
  for (const kv::WorkEntry& entry : kv::WorkQueue.Entries()) names.push_back(entry.EntryName.str());
  return names;
}

// Takes the record as raw memory, so the test fixes its layout: 14 columns of name, 11 of size, 10
// of date, 7 of time and 3 of extension, blank padded with nothing in between.
std::string EntryBytes(const kv::WorkEntry& entry) {
  return std::string(reinterpret_cast<const char*>(&entry), sizeof entry);
}

class DirectoryLoadTest : public EngineTest {};

TEST_F(DirectoryLoadTest, OnlyVisibleNonEmptyFilesEnterSortedAndFormatted) {
  // README is made before ALPHA.ZIP so that creation order differs from the sorted order expected
  // below.
  MakeFile("UP/README", 10, {2050, 6, 1, 23, 59});
  MakeFile("UP/ALPHA.ZIP", 4321, {1995, 1, 5, 13, 7});
  MakeFile("UP/EMPTY.TXT", 0);
  MakeFile("UP/.HIDDEN", 10);
  drives_->MakeDir('C', "UP/SUBDIR.ZIP");
  kv::LoadFileList(kv::WorkQueue, "C:\\UP\\*.*");
  ASSERT_EQ(QueueNames(), (std::vector<std::string>{"ALPHA.ZIP", "README"}));
  EXPECT_EQ(EntryBytes(kv::WorkQueue.At(1)), "ALPHA.ZIP     " "      4321 " "01-05-1995" " 13:07 " "ZIP");
  EXPECT_EQ(EntryBytes(kv::WorkQueue.At(2)), "README        " "        10 " "06-01-2050" " 23:59 " "   ");
}

TEST_F(DirectoryLoadTest, MissingDirectoryGivesAnEmptyQueue) {
  kv::LoadFileList(kv::WorkQueue, "C:\\NOWHERE\\*.*");
  EXPECT_EQ(kv::WorkQueue.Count(), 0u);
}

struct DropCase {
  const char* name;
  int recheck;
  std::vector<std::string> left;
};

// A name counts as listed only in upper case at the start of an entry line that goes on with size
// and date, so BETA.ZIP, GAMMA.ZIP and README stay. With a recheck DELTA.ZIP stays too, but
// EPS.ZIP goes, as text follows its marker.
TEST_F(DirectoryLoadTest, ListingPreScanDropsListedNamesOnly) {
  const std::string listing =
      "ALPHA.ZIP        4321   1-05-95  Alpha tools\r\n"
      "beta.zip          100   1-05-95  a name in lower case\r\n"
      "                               | GAMMA.ZIP named on a continuation line\r\n"
      "README\r\n"
      "DELTA.ZIP         100   1-05-95  ** Description Not Found **\r\n"
      "EPS.ZIP           100   1-05-95  ** Description Not Found ** KESTROVA_TAG\r\n";
  const std::vector<DropCase> cases = {
      {"marker entries dropped", 0, {"BETA.ZIP", "GAMMA.ZIP", "README"}},
      {"exact marker entries kept for a recheck", 1, {"BETA.ZIP", "DELTA.ZIP", "GAMMA.ZIP", "README"}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    drives_->WriteFile('C', "FILES/FILES.BBS", listing);
    kv::WorkQueue.Free();
    for (const char* name : {"README", "GAMMA.ZIP", "EPS.ZIP", "DELTA.ZIP", "BETA.ZIP", "ALPHA.ZIP"}) {
      // A fresh record keeps fields of the previous entry out of this one.
      kv::WorkQueue.buffer = kv::WorkEntry{};
      kv::WorkQueue.buffer.EntryName = name;
      kv::WorkQueue.Add();
    }
    kv::CON.RECHECKNOTFOUND = static_cast<kv::Byte>(c.recheck);
    kv::DropAlreadyListedFiles();
    EXPECT_EQ(QueueNames(), c.left);
    EXPECT_FALSE(kv::PcbFile.IsOpen()) << "the shared listing must not stay open";
  }
}

TEST_F(DirectoryLoadTest, MissingListingIsCreatedEmptyAndNothingDropped) {
  kv::WorkQueue.buffer.EntryName = "ALPHA.ZIP";
  kv::WorkQueue.Add();
  kv::DropAlreadyListedFiles();
  EXPECT_EQ(QueueNames(), std::vector<std::string>{"ALPHA.ZIP"});
  ASSERT_TRUE(Exists("FILES/FILES.BBS"));
  EXPECT_EQ(Read("FILES/FILES.BBS"), "");
}

TEST_F(DirectoryLoadTest, DefaultListingNameTooLongIsNeverOpenedUnderItsCutName) {
  // 72 characters; cut to 64 they would name the file F in the deepest directory.
  const std::string dirs = "FILES/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/GGGGGGGG";
  drives_->MakeDir('C', dirs);
  // This file lists ALPHA.ZIP, so opening it under the cut name would show as a dropped queue
  // entry.
  drives_->WriteFile('C', dirs + "/F", "ALPHA.ZIP        4321   1-05-95  Alpha tools\r\n");
  std::string dos_dirs = "C:\\" + dirs;
  std::replace(dos_dirs.begin(), dos_dirs.end(), '/', '\\');
  kv::CON.DEFAULTLISTING = dos_dirs + "\\FILES.BBS";
  // Guards the premise: if the name fitted into ListingFileName, the checks below would prove
  // nothing about cutting.
  ASSERT_GT(kv::CON.DEFAULTLISTING.clipped().size(), kv::ListingFileName.size());
  kv::WorkQueue.buffer.EntryName = "ALPHA.ZIP";
  kv::WorkQueue.Add();
  kv::DropAlreadyListedFiles();
  EXPECT_EQ(QueueNames(), std::vector<std::string>{"ALPHA.ZIP"});
  EXPECT_FALSE(kv::PcbFile.IsOpen());
  // Unlike a missing listing with a name that fits, this one is not created either.
  EXPECT_FALSE(Exists(dirs + "/FILES.BBS"));
}

}  // namespace
}  // namespace kvtest
