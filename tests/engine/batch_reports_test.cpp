// What an unattended run writes on standard error: one line for each problem, naming the file and
// the host path of each DOS path it names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/processing_run.h"
#include "tests/engine/engine_fixture.h"

namespace kvtest {
namespace {

class BatchReportTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UseSettings({"/BATCH"});
    kv::ConfigFilePath = "C:\\DATA\\KV_Conf";
  }
  // Files not described are listed with the not-found marker, which this keyword row takes.
  void ListNotFoundIn(std::string_view listing) const {
    kv::CON.BASEDON = "D";
    AddKeyword(1, "NOT FOUND", "C:\\FILES", listing);
  }
  std::string HostOf(std::string_view path) const { return drives_->Host('C', path); }
};

TEST_F(BatchReportTest, EachProblemIsOneLineOnStandardError) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // A function and not a string, because HostOf depends on the drives, which the loop makes anew
    // after this table is built.
    std::function<std::string()> errors;
    kv::RunOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"keyword row with a blank listing",
       [&] {
         ListNotFoundIn("");
         MakeFile("UP/ALPHA.ZIP", 100);
       },
       [] { return std::string("No listing name, file not listed: ALPHA.ZIP\n"); }, kv::RunOutcome::kFilesNotListed},
      {"listing that cannot be opened, then refused for the next file",
       [&] {
         // C:\NODIR does not exist, so opening the listing fails with error 3. BETA.TXT then gets
         // the shorter refusal, as a listing that failed is not tried again in the same run.
         ListNotFoundIn("C:\\NODIR\\LOST.BBS");
         MakeFile("UP/ALPHA.ZIP", 100);
         MakeFile("UP/BETA.TXT", 100);
       },
       [&] {
         const std::string listing = "C:\\NODIR\\LOST.BBS (" + HostOf("NODIR/LOST.BBS") + ")";
         return "ALPHA.ZIP not listed: Opening " + listing + ": 3 - Path Not Found\n" + "Not listed: " + listing +
                " failed earlier in this run - BETA.TXT\n";
       },
       kv::RunOutcome::kFilesNotListed},
      {"no directory to process",
       [&] {
         kv::CON.PROCESSDIR = "";
         MakeFile("ALPHA.ZIP", 100);
       },
       [&] {
         return "Nothing processed: no Directory to Process is set (configuration C:\\DATA\\KV_Conf (" +
                HostOf("DATA/KV_Conf") + "))\n";
       },
       kv::RunOutcome::kDirectoryNotProcessed},
      {"names DOS cannot show",
       [&] {
         // The host tells upper from lower case and DOS does not: ALPHA.ZIP and alpha.zip share
         // one DOS name, the upper-case file is taken and the other reported. The hidden file and
         // the long directory name give no line, and the outcome stays kDone.
         MakeFile("UP/ALPHA.ZIP", 100);
         drives_->WriteFile('C', "UP/alpha.zip", "the same DOS name");
         drives_->WriteFile('C', "UP/My Holiday Photos.zip", "a long name");
         drives_->WriteFile('C', "UP/.hidden-by-the-host", "never shown, as DOS hides it");
         drives_->MakeDir('C', "UP/Long Directory Name");
       },
       [] {
         return std::string("Name DOS cannot show, not processed: My Holiday Photos.zip\n") +
                "Name DOS cannot show, not processed: alpha.zip\n";
       },
       kv::RunOutcome::kDone},
      {"placement journal that cannot be written",
       [&] {
         MakeFile("UP/ALPHA.ZIP", 100);
         // A directory under the journal's name makes the write fail whatever the permissions of
         // the user running the test. The first expected line gives the host's reason, the second
         // the DOS error that kept the file out of the listing.
         drives_->MakeDir('C', "UP/.kvplace");
       },
       [&] {
         return "Placement journal " + HostOf("UP/.kvplace") + " refused (Is a directory), nothing undone\n" +
                "ALPHA.ZIP not listed: Writing the placement journal: 5 - Access Denied\n";
       },
       kv::RunOutcome::kFilesNotListed},
      {"description file for the archive that cannot be written",
       [&] {
         // The text listing supplies a description for ALPHA.ZIP; without one there would be
         // nothing to write into FILE_ID.DIZ and no error to report.
         kv::CON.CHECKTEXT = 1;
         kv::CON.TEXTFILES = "C:\\FILES\\NEW.LST";
         kv::CON.ADDDIZ = 1;
         drives_->WriteFile('C', "FILES/NEW.LST", "ALPHA.ZIP         100   1-01-95  A tool\r\n");
         MakeFile("UP/ALPHA.ZIP", 100);
         drives_->MakeDir('C', "UP/FILE_ID.DIZ");
       },
       [] { return std::string("ALPHA.ZIP: Opening FILE_ID.DIZ for output: 5 - Access Denied\n"); },
       kv::RunOutcome::kDone},
      {"batch file that unpacks the documents cannot be written",
       [&] {
         kv::CON.CHECKDOC = 1;
         MakeFile("UP/ALPHA.ZIP", 100);
         // The directory keeps the batch file from being opened, so each checked write to it
         // reports 37.
         drives_->MakeDir('C', "UP/KVTEMP.BAT");
       },
       [] {
         // The first and the third line of the batch file are each checked.
         const std::string line = "ALPHA.ZIP: Adding to temporary batch file: 37 - File Not Open\n";
         return line + line;
       },
       kv::RunOutcome::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on fresh drives and data files.
    TearDown();
    // gtest has already run SetUp once, so each turn first takes that down, and the SetUp of the
    // last turn is left for gtest's own TearDown. arrange must follow, since it writes to the new
    // drives.
    SetUp();
    c.arrange();
    testing::internal::CaptureStderr();
    const kv::RunOutcome outcome = kv::RunProcessing();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors());
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(terminal_->waits.size(), 0u) << "an unattended run never waits";
  }
}

TEST_F(BatchReportTest, FailedMoveOfATicWithAWrongPasswordNamesBothFiles) {
  kv::CON.CHECKTIC = 1;
  kv::CON.CHECKTICPASSWORD = 1;
  kv::CON.PASSWORDFAIL = "Move File t";
  // No such directory exists, so both moves fail.
  kv::CON.PLACEFAILED = "C:\\MISSING";
  kv::TIC = kv::TicRecord{};
  kv::TIC.AREA = "UTILS";
  // The TIC file below says "Pw wrong", and that mismatch is what starts the move.
  kv::TIC.PASSWORD = "SECRET";
  ASSERT_TRUE(kv::TicFile.Add()) << rt::ErrorText();
  MakeFile("UP/ALPHA.ZIP", 100);
  drives_->WriteFile('C', "UP/ALPHA.TIC", "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc d\r\nPw wrong\r\n");
  testing::internal::CaptureStderr();
  kv::RunProcessing();
  const std::string errors = testing::internal::GetCapturedStderr();
  for (const char* name : {"ALPHA.TIC", "ALPHA.ZIP"}) {
    const std::string target = std::string("C:\\MISSING\\") + name;
    // Matches up to the colon; the reason behind it is left open.
    EXPECT_NE(errors.find(std::string("Could not move ") + name + " to " + target + " (" +
                          HostOf(std::string("MISSING/") + name) + "): "),
              std::string::npos)
        << errors;
  }
  // Exactly two lines: one for each file and nothing else.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
  // A failed move must leave the archive where it was.
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
}

}  // namespace
}  // namespace kvtest
