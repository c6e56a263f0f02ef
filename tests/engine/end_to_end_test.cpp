// End-to-end: a "/BATCH" run of the kestrova program with every pass on over one mixed upload directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/settings_helper.h"
#include "tests/support/archive_maker.h"
#include "tests/support/host_time.h"
#include "tests/support/lh1_encoder.h"
#include "tests/support/old_zip_methods.h"
#include "tests/support/run_data.h"
#include "tests/support/temp_drives.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(KV_SOURCE_DIR) + "/tests/fixtures/docpass/";
// Standard output carries the two console lines and nothing else: the archivers' own output never
// reaches it, so a sysop's batch log stays readable.
const std::regex kConsoleLines("Kestrova begin:[ 12][0-9]:[0-5][0-9]\r\nKestrova end:[ 12][0-9]:[0-5][0-9]\r\n");

class EndToEndRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(KestrovaProgram())) GTEST_SKIP() << "kestrova is not built";
    ASSERT_TRUE(InstallPrograms(drives_, 'C')) << "build the pkzip, pkunzip, lha and kvcmd targets";
    for (const char* dir : {"DATA", "FILES/UTILS", "FILES/GAMES"}) drives_.MakeDir('C', dir);
    // The fixture's plain files, dated so that the listings do not depend on the day of the run.
    for (const char* dir : {"INBOUND", "LISTS"}) {
      for (const fs::directory_entry& item : fs::directory_iterator(kFixture + "e2e/" + dir)) {
        const std::string relative = std::string(dir) + "/" + item.path().filename().string();
        drives_.WriteFile('C', relative, ReadHostFile(item.path()));
        ASSERT_TRUE(SetHostTime(drives_.Host('C', relative), LocalTimeOf(1996, 7, 8, 9, 10))) << relative;
      }
    }
    ASSERT_TRUE(MakeArchive(drives_, 'C', "INBOUND/DIZGAME.ZIP", Packer::kZip,
                            {{"FILE_ID.DIZ", DosText({"A space game for two players", "with sound and a high score"})},
                             {"README.TXT", DosText({"Not this one: the FILE_ID.DIZ comes first"})},
                             {"GAME.EXE", "MZ the game"}}));
    ASSERT_TRUE(MakeArchive(drives_, 'C', "INBOUND/DOCS.ARJ", Packer::kArj,
                            {{"DOCS.EXE", "MZ the program"},
                             {"README.TXT", DosText({"Documentation tools packed by arj", "for the sysop"})}}));
    for (const std::string name : {"TICTOOL.EXE", "OLDPROG.EXE", "MYSTERY.DAT", "PHOTO.GIF", "DIZGAME.ZIP", "DOCS.ARJ"})
      uploads_[name] = drives_.ReadFile('C', "INBOUND/" + name);
    WriteDataFiles();
  }

  // What the sysop has set up: every pass on, TIC areas and then keywords choosing destinations,
  // files and descriptions both moved, GIF dimensions for pictures, a placeholder for the rest.
  void WriteDataFiles() {
    UseSettings({});  // the owner id that the program uses too
    kv::ClearGlobals();
    ASSERT_TRUE(CreateDataFiles()) << rt::ErrorText();
    kv::CON.PROCESSDIR = "C:\\INBOUND";
    kv::CON.TEXTFILES = "C:\\LISTS\\*.LST";
    kv::CON.DEFAULTLISTING = "C:\\FILES\\FILES.BBS";
    kv::CON.DEFAULTPATH = "C:\\FILES";
    kv::CON.BASEDON = "A";
    kv::CON.CHECKTIC = kv::CON.CHECKDIZ = kv::CON.CHECKTEXT = kv::CON.CHECKDOC = 1;
    kv::CON.SETDATE = "F";
    kv::CON.FORMAT = "P";
    kv::CON.MAXLINES = 10;
    kv::CON.MOVE = "B";
    kv::CON.REMOVETIC = 1;
    kv::CON.INCLNOTFOUND = 1;
    kv::CON.ADDIMAGEINFO = 1;
    kv::CON.USEGIFNOTFOUND = 1;
    ASSERT_TRUE(kv::ConFile.Add()) << rt::ErrorText();
    kv::TIC.AREA = "UTILS";
    kv::TIC.PATH = "C:\\FILES\\UTILS";
    kv::TIC.LISTING = "C:\\FILES\\UTILS\\UTILS.BBS";
    ASSERT_TRUE(kv::TicFile.Add()) << rt::ErrorText();
    kv::KEY.ORDER = 1;
    kv::KEY.PHRASE = "game";
    kv::KEY.PATH = "C:\\FILES\\GAMES";
    kv::KEY.LISTING = "C:\\FILES\\GAMES\\GAMES.BBS";
    ASSERT_TRUE(kv::KeyFile.Add()) << rt::ErrorText();
    kv::ClearGlobals();
  }

  // Every file below the drive's root outside BIN and DATA, as "DIR/NAME" upper-cased, sorted.
  std::vector<std::string> FilesOnDrive() const {
    std::vector<std::string> files;
    const fs::path root = drives_.Root('C');
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
      std::string relative = item.path().lexically_relative(root).string();
      if (relative.starts_with("BIN") || relative.starts_with("DATA") || item.is_directory()) continue;
      std::transform(relative.begin(), relative.end(), relative.begin(), ::toupper);
      files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  TempDrives drives_{"C"};
  std::map<std::string, std::string> uploads_;  // name, bytes
};

TEST_F(EndToEndRun, BatchRunDescribesListsAndFilesEveryUpload) {
  const std::string dir = drives_.Root('C');
  const PlainRun run = RunWithoutTerminal(
      dir, {"/BATCH", "KVPath=C:\\DATA", "PATH=C:\\BIN", "COMSPEC=C:\\BIN\\KVCMD"}, dir + "/out", dir + "/err");
  ASSERT_TRUE(run.ended) << "kestrova /BATCH waited for input that cannot come";
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ("", ReadHostFile(dir + "/err"));
  EXPECT_TRUE(std::regex_match(ReadHostFile(dir + "/out"), kConsoleLines)) << ReadHostFile(dir + "/out");
  fs::remove(dir + "/out");
  fs::remove(dir + "/err");

  for (const char* listing : {"FILES/FILES.BBS", "FILES/UTILS/UTILS.BBS", "FILES/GAMES/GAMES.BBS"}) {
    SCOPED_TRACE(listing);
    EXPECT_EQ(ReadHostFile(kFixture + "e2e_expected/" + fs::path(listing).filename().string()),
              drives_.ReadFile('C', listing));
  }
  // Nothing is left in the upload directory: the TIC file was used up, the run's own files removed.
  const std::vector<std::string> expected = {
      "FILES/DOCS.ARJ",        "FILES/FILES.BBS",        "FILES/GAMES/DIZGAME.ZIP", "FILES/GAMES/GAMES.BBS",
      "FILES/MYSTERY.DAT",     "FILES/OLDPROG.EXE",      "FILES/PHOTO.GIF",         "FILES/UTILS/TICTOOL.EXE",
      "FILES/UTILS/UTILS.BBS", "LISTS/OLD.LST"};
  EXPECT_EQ(expected, FilesOnDrive());
  for (const auto& [name, bytes] : uploads_) {
    SCOPED_TRACE(name);
    for (const std::string& place : expected) {
      if (fs::path(place).filename() == name) {
        EXPECT_EQ(bytes, drives_.ReadFile('C', place)) << "moved unchanged";
      }
    }
  }
}

// Uploads from the packers of their day: ZIP members shrunk, imploded or deflate64, an "-lh1-" LZH,
// an ARJ whose names are stored in lower case. Those holding a FILE_ID.DIZ are described by it,
// those holding only a README.TXT by the documentation pass.
TEST_F(EndToEndRun, OldArchivesAreDescribedFromTheirDizOrTheirReadme) {
  for (const fs::directory_entry& item : fs::directory_iterator(drives_.Host('C', "INBOUND"))) fs::remove(item.path());
  using Maker = std::function<void(const std::string& relative, const ArchiveMembers& members)>;
  const auto zip_of = [this](OldZipMethod method) -> Maker {
    return [this, method](const std::string& relative, const ArchiveMembers& members) {
      MakeOldMethodZip(drives_.Host('C', relative), members, method);
    };
  };
  struct Kind {
    std::string what;
    std::string stem;  // of the archive names: STEM + D (FILE_ID.DIZ) or R (README.TXT) + extension
    std::string extension;
    Maker make;
    bool lower_case_names;
  };
  const Kind kinds[] = {
      {"shrunk ZIP", "SHRUNK", ".ZIP", zip_of(OldZipMethod::kShrunk), false},
      {"imploded ZIP", "IMPLODE", ".ZIP", zip_of(OldZipMethod::kImploded), false},
      {"deflate64 ZIP", "DEFL64", ".ZIP", zip_of(OldZipMethod::kDeflate64), false},
      {"lh1 LZH", "LH1", ".LZH",
       [this](const std::string& relative, const ArchiveMembers& members) {
         MakeLh1Archive(drives_.Host('C', relative), members);
       },
       false},
      {"lower-case ARJ", "LOWER", ".ARJ",
       [this](const std::string& relative, const ArchiveMembers& members) {
         ASSERT_TRUE(MakeArchive(drives_, 'C', relative, Packer::kArj, members)) << relative;
       },
       true},
  };
  std::vector<std::pair<std::string, std::string>> expected;  // archive, description
  for (const Kind& kind : kinds) {
    const std::string diz = kind.lower_case_names ? "file_id.diz" : "FILE_ID.DIZ";
    const std::string readme = kind.lower_case_names ? "readme.txt" : "README.TXT";
    const std::string by_diz = "The " + kind.what + " by its DIZ";
    const std::string by_readme = "The " + kind.what + " by its README";
    kind.make("INBOUND/" + kind.stem + "D" + kind.extension,
              {{readme, DosText({"Not this: the FILE_ID.DIZ comes first"})}, {diz, DosText({by_diz})}});
    kind.make("INBOUND/" + kind.stem + "R" + kind.extension, {{"PROGRAM.EXE", "MZ"}, {readme, DosText({by_readme})}});
    expected.emplace_back(kind.stem + "D" + kind.extension, by_diz);
    expected.emplace_back(kind.stem + "R" + kind.extension, by_readme);
  }

  const std::string dir = drives_.Root('C');
  const PlainRun run = RunWithoutTerminal(
      dir, {"/BATCH", "KVPath=C:\\DATA", "PATH=C:\\BIN", "COMSPEC=C:\\BIN\\KVCMD"}, dir + "/out", dir + "/err");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(0, run.exit_code);
  // lha says so when an archive holds no FILE_ID.DIZ; nothing else may fail.
  const std::regex no_diz_only("(LHA: no matching file extracted\n)*");
  EXPECT_TRUE(std::regex_match(ReadHostFile(dir + "/err"), no_diz_only)) << ReadHostFile(dir + "/err");

  const std::string listing = drives_.ReadFile('C', "FILES/FILES.BBS");
  for (const auto& [archive, description] : expected) {
    SCOPED_TRACE(archive);
    const std::regex line("(^|\n)" + archive + " +[0-9]+ +[0-9-]+ +" + description + "\r\n");
    EXPECT_TRUE(std::regex_search(listing, line)) << listing;
    EXPECT_TRUE(drives_.HostExists('C', "FILES/" + archive)) << "moved to the listing's directory";
  }
}

}  // namespace
}  // namespace kvtest
