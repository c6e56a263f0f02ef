// kvrecast over old-layout files made with the old declarations: the real program in a temporary directory.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert/converter.h"
#include "convert/old_records.h"
#include "runtime/data_file.h"
#include "runtime/data_store_files.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/host_calls.h"
#include "app/records.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_cases.h"
#include "tests/support/host_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Fills a temporary directory with configuration and TIC-area files in old record layouts,
// converts them, and reads the results back through the current declarations. Most tests start the
// built kvrecast program through a shell; where a conversion has to be killed or made to fail at a
// chosen call, kv::ConvertDataFiles runs in a child process instead. Byte snapshots taken around a
// run tell whether a file was touched at all. The fault test repeats one conversion under many
// faults and demands that a plain rerun finishes the work. The last test exercises
// rt::ReplaceDataFile alone, on small text files.
std::string_view ConfigName() { return "C:\\KV_CONF"; }
std::string_view TicName() { return "C:\\KV_TIC"; }

// Compared with the whole output, stderr included, so one extra message on a good run fails a
// test. Both lines appear even when neither file needs converting.
constexpr const char* kProgressLines = "Converting TIC Setup\r\nConverting Configuration\r\n";

// exit_code is -1 when the shell started by popen did not exit normally.
struct RunResult {
  int exit_code;
  std::string output;
};

class KvrecastTest : public ::testing::Test {
 protected:
  // Maps C: in the test process only, so C:\KV_CONF and dir_/KV_CONF.DAT are the same file here.
  // The program under test gets no such call and depends on its current directory.
  void SetUp() override { rt::Dos().SetDrives({{'C', dir_}}); }

  // Creates the file and stores the records in the order given, so the first becomes record 1. An
  // empty vector gives a valid file without records. A failing ASSERT_ returns from this helper
  // only; the calling test runs on.
  template <typename Record>
  void MakeFile(const rt::RecordDecl<Record>& decl, rt::DataFile::NameVariable name,
                const std::vector<Record>& records) {
    // Declared before the DataFile, which is given its address, so that the buffer outlives it.
    Record buffer{};
    rt::DataFile file(decl, &buffer, name);
    ASSERT_TRUE(file.Create()) << rt::ErrorText();
    ASSERT_TRUE(file.Open()) << rt::ErrorText();
    rt::WriteGroup fill(file);
    ASSERT_TRUE(fill.Begin()) << rt::ErrorText();
    for (const Record& record : records) {
      // Add takes no argument: it stores what the bound buffer holds at that moment.
      buffer = record;
      ASSERT_TRUE(file.Add()) << rt::ErrorText();
    }
    ASSERT_TRUE(fill.Commit()) << rt::ErrorText();
    file.Close();
  }

  // The program itself, with the temporary directory as its current directory.
  RunResult Run() const {
    // The cd happens in the shell that popen starts, so the test's own current directory stays as
    // it was. The quotes keep a path with blanks in one piece.
    const std::string command = "cd '" + dir_ + "' && '" KV_BINARY_DIR "/convert/kvrecast' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char chunk[512];
    // Reads to the end of the output before pclose waits, so a program that prints more than the
    // pipe holds cannot block.
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }

  // Reads with EXPECT_ because ASSERT_ needs a function returning void; after a failure the caller
  // still gets a record, possibly a zeroed one. The count of 1 shows that a conversion neither
  // doubled nor lost the configuration.
  kv::ConRecord CurrentConfig() const {
    kv::ConRecord con{};
    rt::DataFile file(kv::ConDecl(), &con, ConfigName);
    EXPECT_TRUE(file.Open()) << rt::ErrorCode() << " " << rt::ErrorText();
    EXPECT_TRUE(file.GetByRecord(1)) << rt::ErrorText();
    EXPECT_EQ(file.Records(), 1u);
    return con;
  }

  // Next refills tic, and push_back copies it before the next step overwrites it. The walk sets no
  // key, so the areas come in record order.
  std::vector<kv::TicRecord> CurrentTicAreas() const {
    kv::TicRecord tic{};
    rt::DataFile file(kv::TicDecl(), &tic, TicName);
    EXPECT_TRUE(file.Open()) << rt::ErrorCode() << " " << rt::ErrorText();
    std::vector<kv::TicRecord> areas;
    file.SetToStart();
    while (file.Next()) areas.push_back(tic);
    return areas;
  }

  std::string Bytes(const std::string& name) const { return kvtest::ReadHostFile(dir_ + "/" + name); }

  // The data files themselves, without the lock files that any open leaves beside them.
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename();
      if (name.find("-lock") == std::string::npos) names.push_back(name);
    }
    // A directory iterator promises no order; sorting makes the list comparable with a literal
    // one.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay above dir_: members are initialised in declaration order, and dir_ takes its value
  // from temp_.
  kvtest::TempDir temp_{"kv_recast"};
  const std::string dir_ = temp_.Path();
};

kv::OtRecord OldArea(std::string_view area, std::string_view path) {
  kv::OtRecord record{};
  record.AREA = area;
  record.PATH = path;
  record.LISTING = std::string(path) + "\\FILES.BBS";
  return record;
}

// order needs at least four characters. This layout has no DEFAULTPATH, so the converter has to
// find a value for it elsewhere.
kv::OcRecord OldestConfig(std::string_view order) {
  kv::OcRecord record{};
  record.PROCESSDIR = "C:\\UPLOADS";
  record.DEFAULTLISTING = "C:\\UPLOADS\\FILES.BBS";
  record.BASEDON = "D";
  record.CHECKDIZ = 1;
  record.FORMAT = "S";
  record.MAXLINES = 12;
  record.MOVE = "B";
  record.reserved1 = "RESERVED";
  // Each entry is blank-padded to four characters: "2134" is stored as "2   ", "1   ", "3   ", "4
  // ", and the current record is expected to hold "2134" again.
  for (size_t i = 0; i < 4; ++i) record.ORDER[i] = std::string(1, order[i]) + "   ";
  record.REMOVETIC = 1;
  return record;
}

// Holds two values the converter must not carry over: the order 4321 and the text in reserved2.
// Were they left at their defaults, the test could not tell dropping from copying.
kv::Oc2Record SecondConfig() {
  kv::Oc2Record record{};
  record.PROCESSDIR = "C:\\INBOUND";
  record.DEFAULTPATH = "C:\\FILES";
  record.CHECKTICPASSWORD = 1;
  record.PASSWORDFAIL = "Delete File";
  record.PLACEFAILED = "C:\\BAD";
  record.DELETENOTFOUND = 1;
  record.PKUNZIP = "PKUNZIP -O";
  record.LHA_A = "LHA A";
  for (size_t i = 0; i < 4; ++i) record.ORDER[i] = std::string(1, "4321"[i]);
  record.reserved2 = "NOT COPIED";
  return record;
}

TEST_F(KvrecastTest, OldestConfigurationAndOldTicAreasBecomeCurrent) {
  MakeFile(kv::OcDecl(), ConfigName, std::vector{OldestConfig("2134")});
  // UTIL is added before GAMES although it sorts after it, so the positions checked below tell
  // record order from key order.
  MakeFile(kv::OtDecl(), TicName, std::vector{OldArea("UTIL", "C:\\FILES\\UTIL"), OldArea("GAMES", "C:\\G")});

  const RunResult run = Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, kProgressLines);

  const kv::ConRecord con = CurrentConfig();
  EXPECT_EQ(con.PROCESSDIR, "C:\\UPLOADS");
  EXPECT_EQ(con.DEFAULTPATH, "C:\\UPLOADS") << "the old processing directory";
  EXPECT_EQ(con.ORDER, "2134");
  EXPECT_EQ(con.MAXLINES, 12);
  EXPECT_EQ(con.FORMAT, "S");
  EXPECT_EQ(con.REMOVETIC, 1);
  EXPECT_EQ(con.reserved1, "RESERVED");
  // The oldest layout has no archiver commands, so nothing can fill these.
  EXPECT_TRUE(con.PKZIP.blank() && con.PKUNZIP.blank() && con.ARJ_E.blank() && con.ARJ_A.blank() &&
              con.LHA_E.blank() && con.LHA_A.blank());
  EXPECT_EQ(con.ADDIMAGEINFO, 0);

  const std::vector<kv::TicRecord> areas = CurrentTicAreas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].AREA, "UTIL") << "in record order";
  EXPECT_EQ(areas[1].AREA, "GAMES");
  EXPECT_EQ(areas[0].LISTING, "C:\\FILES\\UTIL\\FILES.BBS");
  EXPECT_TRUE(areas[0].PASSWORD.blank() && areas[0].FORWARDPATH.blank());
  EXPECT_EQ(areas[0].FORWARD, 0);
  // An exact list: an intermediate data file left behind would show up here.
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"KV_CONF.DAT", "KV_TIC.DAT"}));
}

TEST_F(KvrecastTest, SecondLayoutKeepsArchiversAndTicOptions) {
  MakeFile(kv::Oc2Decl(), ConfigName, std::vector{SecondConfig()});
  // Already in the current layout and empty, so only the configuration has work to do, yet both
  // progress lines are expected.
  MakeFile(kv::TicDecl(), TicName, std::vector<kv::TicRecord>{});

  const RunResult run = Run();
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, kProgressLines);
  const kv::ConRecord con = CurrentConfig();
  EXPECT_EQ(con.DEFAULTPATH, "C:\\FILES");
  EXPECT_EQ(con.PKUNZIP, "PKUNZIP -O");
  EXPECT_EQ(con.LHA_A, "LHA A");
  EXPECT_EQ(con.CHECKTICPASSWORD, 1);
  EXPECT_EQ(con.PASSWORDFAIL, "Delete File");
  EXPECT_EQ(con.PLACEFAILED, "C:\\BAD");
  EXPECT_EQ(con.DELETENOTFOUND, 1);
  // 4321 went in. Only the oldest layout's order is carried over; from this layout the result is
  // the fixed 1234.
  EXPECT_EQ(con.ORDER, "1234") << "whatever the old order was";
  // The old record has no such fields, so these three values come from the converter. From the
  // oldest layout ADDIMAGEINFO is expected to be 0 instead.
  EXPECT_EQ(con.ADDIMAGEINFO, 1);
  EXPECT_EQ(con.USEGIFNOTFOUND, 1);
  EXPECT_EQ(con.GIFSIMPLE, 0);
  EXPECT_TRUE(con.reserved2.blank());
}

TEST_F(KvrecastTest, CurrentFilesAreLeftAsTheyAre) {
  MakeFile(kv::OcDecl(), ConfigName, std::vector{OldestConfig("1234")});
  MakeFile(kv::OtDecl(), TicName, std::vector{OldArea("UTIL", "C:\\U")});
  ASSERT_EQ(Run().exit_code, 0);
  // Taken after a real conversion, so the second run meets exactly what the first one left.
  // Comparing bytes is stricter than comparing records: a rewrite with equal contents can show
  // too.
  const std::string config = Bytes("KV_CONF.DAT");
  const std::string tic = Bytes("KV_TIC.DAT");

  const RunResult again = Run();
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.output, kProgressLines);
  EXPECT_EQ(Bytes("KV_CONF.DAT"), config);
  EXPECT_EQ(Bytes("KV_TIC.DAT"), tic);
}

// Each file is judged by itself: the current configuration keeps its bytes while the TIC file
// beside it is converted.
TEST_F(KvrecastTest, OnlyTheOldFileOfTwoIsConverted) {
  kv::ConRecord current{};
  current.PROCESSDIR = "C:\\KEEP";
  MakeFile(kv::ConDecl(), ConfigName, std::vector{current});
  MakeFile(kv::OtDecl(), TicName, std::vector{OldArea("UTIL", "C:\\U")});
  const std::string config = Bytes("KV_CONF.DAT");

  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Bytes("KV_CONF.DAT"), config);
  ASSERT_EQ(CurrentTicAreas().size(), 1u);
}

TEST_F(KvrecastTest, NoDataFilesAtAllIsReported) {
  const RunResult run = Run();
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.output.find("File Not Found"), std::string::npos) << run.output;
}

TEST_F(KvrecastTest, ADamagedRecordKeepsTheOldFileAndTheOtherConversionGoesOn) {
  // The damage goes into record 2 of 3, so a good record comes before it and another after it.
  MakeFile(kv::OtDecl(), TicName, std::vector{OldArea("A", "C:\\A"), OldArea("B", "C:\\B"), OldArea("C", "C:\\C")});
  MakeFile(kv::OcDecl(), ConfigName, std::vector{OldestConfig("1234")});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ + "/KV_TIC.DAT").c_str(), &db), SQLITE_OK);
  // Leaves one byte where an old TIC-area record takes 276.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE kv_records SET image = x'00' WHERE recno = 2", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // Taken after the damage and after sqlite3_close, so the comparison is with the file as kvrecast
  // finds it.
  const std::string old_tic = Bytes("KV_TIC.DAT");

  const RunResult run = Run();
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.output.find("Invalid Data File"), std::string::npos) << run.output;
  EXPECT_EQ(Bytes("KV_TIC.DAT"), old_tic);
  EXPECT_EQ(CurrentConfig().DEFAULTPATH, "C:\\UPLOADS") << "the configuration is converted all the same";
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"KV_CONF.DAT", "KV_TIC.DAT"})) << "no partial KVNTIC";
}

TEST_F(KvrecastTest, AFileHeldByAnotherProgramIsNamedAndNotConverted) {
  MakeFile(kv::OtDecl(), TicName, std::vector{OldArea("UTIL", "C:\\U")});
  MakeFile(kv::OcDecl(), ConfigName, std::vector{OldestConfig("1234")});
  const std::string old_config = Bytes("KV_CONF.DAT");
  {
    kv::OcRecord buffer{};
    // The block keeps this file open for the whole run and ends its life before the files are read
    // back below.
    rt::DataFile held(kv::OcDecl(), &buffer, ConfigName);
    ASSERT_TRUE(held.Open());
    const RunResult run = Run();
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.output.find("KV_CONF is in use by another program"), std::string::npos) << run.output;
  }
  EXPECT_EQ(Bytes("KV_CONF.DAT"), old_config);
  ASSERT_EQ(CurrentTicAreas().size(), 1u) << "the TIC areas are converted all the same";
}

TEST_F(KvrecastTest, AStopJustBeforeTheRenameLeavesTheOldFileWhole) {
  MakeFile(kv::OtDecl(), TicName, std::vector{OldArea("UTIL", "C:\\U")});
  const std::string old_tic = Bytes("KV_TIC.DAT");
  const std::string dir = dir_;
  // Calls the converter directly because the program offers no way to pass the callback. _exit
  // skips destructors and flushing, so the directory stays as a sudden stop would leave it.
  const int code = kvtest::RunInChild([&] {
    if (::chdir(dir.c_str()) != 0) return 2;
    rt::Dos().SetDrives({{'C', dir}});
    std::ostringstream out;
    return kv::ConvertDataFiles(out, [](const char*) { ::_exit(9); });
  });
  // 9 can only come from the callback, which proves that the conversion got that far; 2 would mean
  // that chdir failed.
  ASSERT_EQ(code, 9);
  EXPECT_EQ(Bytes("KV_TIC.DAT"), old_tic);

  // Starts with whatever the stopped run left in the directory, which must not hinder it. There is
  // no configuration file here, so only its progress line is looked for.
  const RunResult run = Run();
  EXPECT_NE(run.output.find("Converting Configuration"), std::string::npos);
  ASSERT_EQ(CurrentTicAreas().size(), 1u) << "the next run converts";
  EXPECT_EQ(CurrentTicAreas()[0].AREA, "UTIL");
}

}  // namespace

namespace {

// Every host file call of a conversion fails or kills it in turn; an ordinary run after it must
// leave the converted files and nothing else, and the old data must be whole in between.
class KvrecastFaultTest : public KvrecastTest {
 protected:
  void MakeOldFiles() {
    // Clears locks, journals and half-made files as well, so no case inherits anything from the
    // one before.
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    MakeFile(kv::OcDecl(), ConfigName, std::vector{OldestConfig("2134")});
    MakeFile(kv::OtDecl(), TicName, std::vector{OldArea("UTIL", "C:\\U"), OldArea("GAMES", "C:\\G")});
  }

  // Unlike DataFiles, keeps the lock files in the list, so any stray file makes it differ from the
  // reference.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A conversion in a child process, with the seam armed; its exit code, -1 when killed. With
  // counts, the number of calls of each kind it made.
  int ConvertInChild(const std::optional<rt::host::Fault>& fault, long* counts = nullptr) const {
    // The call counters live in the child's memory and vanish with it; the pipe carries them back.
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    const std::string dir = dir_;
    // Empties the stdio buffers first, so that the child does not start with a copy of unwritten
    // output.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_fds[0]);
      // 97 here and 96 below mark trouble in the child's own setup and report.
      if (::chdir(dir.c_str()) != 0) ::_exit(97);
      rt::Dos().SetDrives({{'C', dir}});
      // Armed after chdir and SetDrives, directly before the conversion. nullopt arms nothing and
      // gives a plain, counted run.
      rt::host::ArmFault(fault);
      std::ostringstream out;
      const int code = kv::ConvertDataFiles(out);
      long made[rt::host::kCallKinds];
      for (int kind = 0; kind < rt::host::kCallKinds; ++kind) {
        made[kind] = rt::host::CallsMade(static_cast<rt::host::CallKind>(kind));
      }
      if (::write(pipe_fds[1], made, sizeof made) != sizeof made) ::_exit(96);
      ::_exit(code);
    }
    ::close(pipe_fds[1]);
    long made[rt::host::kCallKinds] = {};
    // The parent has closed its own write end, so a child killed before reporting gives a short
    // read, not an endless wait. counts is then left untouched.
    const bool reported = ::read(pipe_fds[0], made, sizeof made) == sizeof made;
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (counts != nullptr && reported) std::copy(made, made + rt::host::kCallKinds, counts);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Each data file is the old one as it was, or the whole converted one.
  void ExpectOldDataWhole(const std::string& old_tic, const std::string& old_config, const std::string& trace) const {
    // A fault may strike before or after the new file takes the old one's place, so both outcomes
    // are accepted. Changed bytes must mean a complete file with both areas.
    if (Bytes("KV_TIC.DAT") != old_tic) {
      EXPECT_EQ(CurrentTicAreas().size(), 2u) << trace;
    }
    if (Bytes("KV_CONF.DAT") != old_config) {
      EXPECT_EQ(CurrentConfig().PROCESSDIR, "C:\\UPLOADS") << trace;
    }
  }
};

TEST_F(KvrecastFaultTest, EveryFaultAtEveryCallLeavesTheOldDataWholeAndTheNextRunConverts) {
  MakeOldFiles();
  long counts[rt::host::kCallKinds] = {};
  // The run without a fault serves twice: its counts tell ForEachFault which calls there are to
  // fail, and its files become the reference.
  ASSERT_EQ(ConvertInChild(std::nullopt, counts), 0);
  const std::vector<std::string> reference = AllFiles();
  const int cases = kvtest::ForEachFault("kvrecast", counts, [&](const rt::host::Fault& fault, const std::string& trace) {
    MakeOldFiles();
    const std::string old_tic = Bytes("KV_TIC.DAT");
    const std::string old_config = Bytes("KV_CONF.DAT");
    const int first = ConvertInChild(fault);
    ExpectOldDataWhole(old_tic, old_config, trace);
    // Exit code 0 claims success, so nothing may be left over. A failed or killed run may leave
    // debris, which the rerun has to clear.
    if (first == 0) {
      EXPECT_EQ(AllFiles(), reference) << trace << ": the run ended 0";
    }
    EXPECT_EQ(ConvertInChild(std::nullopt), 0) << trace << " (rerun)";
    EXPECT_EQ(AllFiles(), reference) << trace << " then a rerun";
    EXPECT_EQ(CurrentTicAreas().size(), 2u) << trace;
    EXPECT_EQ(CurrentConfig().PROCESSDIR, "C:\\UPLOADS") << trace;
  });
  // With no cases the checks above would never run and the test would pass empty.
  EXPECT_GT(cases, 0);
}

}  // namespace

namespace {

// The data layer's replace: one rename over an existing file only, journals beside either removed
// first, and on a refusal nothing of the new file left.
TEST(ReplaceDataFileTest, ReplacesOnlyAnExistingFileAndLeavesNoDebris) {
  struct Case {
    const char* name;
    const char* old_name;  // the old file as it stands on the host
    bool replaced;
    std::vector<std::string> left;
  };
  // Both cases start with five files. In the first, both journals go and the new file takes the
  // old name, leaving two files, one of them the lock. In the second, KV_TIC.DAT does not exist
  // under that spelling, so the call refuses, removes all three KVNTIC files and keeps the old
  // file with its journal.
  const std::vector<Case> cases = {
      {"same name", "KV_TIC.DAT", true, {"KVNTIC.DAT-lock", "KV_TIC.DAT"}},
      {"old file in another letter case", "kv_tic.dat", false, {"kv_tic.dat", "kv_tic.dat-journal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir temp("kv_replace");
    const std::string dir = temp.Path();
    auto write = [&](const std::string& name, const std::string& bytes) {
      FILE* file = std::fopen((dir + "/" + name).c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fputs(bytes.c_str(), file);
      std::fclose(file);
    };
    write(c.old_name, "old");
    write(std::string(c.old_name) + "-journal", "old journal");
    for (const char* name : {"KVNTIC.DAT", "KVNTIC.DAT-journal", "KVNTIC.DAT-lock"}) write(name, "new");
    EXPECT_EQ(rt::ReplaceDataFile(dir + "/KVNTIC.DAT", dir + "/KV_TIC.DAT"), c.replaced);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
    // The contents show which file survived, which the names alone cannot: after a replace,
    // KV_TIC.DAT must read "new".
    EXPECT_EQ(kvtest::ReadHostFile(dir + "/" + (c.replaced ? "KV_TIC.DAT" : c.old_name)), c.replaced ? "new" : "old");
  }
}

}  // namespace
