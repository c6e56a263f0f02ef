// pkunzip: the command lines Kestrova builds, name matching, safe extraction and exit codes.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/archive_maker.h"
#include "tests/support/old_zip_methods.h"
#include "tests/tools/tool_runner.h"

namespace {

using kvtest::ArchiveFiles;
using kvtest::RunTool;
using kvtest::ScratchDir;

// The names mix upper and lower case and one has a directory. Extracted files are expected in
// upper case and without directories, so docs/GUIDE.DOC comes out as GUIDE.DOC. The expected lists
// below depend on this table.
const ArchiveFiles kToolsZip = {
    {"file_id.diz", "Tools of the trade\r\n"}, {"README", "readme\r\n"},    {"READ.ME", "read.me\r\n"},
    {"docs/GUIDE.DOC", "guide\r\n"},          {"PROGRAM.EXE", "MZ"},       {"NOTES.TXT", "notes\r\n"},
    {"ABOUT.1ST", "about\r\n"},
};

// The tools run in OUT, one level below the archive. The archive is therefore named through "..",
// and a file written outside OUT shows up in a listing of the scratch root.
class PkunzipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::MakeZip(dir.Path("tools.zip"), kToolsZip);
    ::mkdir(dir.Path("OUT").c_str(), 0755);
  }
  ScratchDir dir;
};

TEST_F(PkunzipTest, CommandFormsExtractTheSelectedEntries) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // run in OUT; "$DIR" stands for the scratch directory
    int exit_code;
    std::vector<std::string> files;
  } cases[] = {
      {"extract form", {"--", "-+", "-O", "-3", "..\\TOOLS.ZIP", "FILE_ID.DIZ"}, 0, {"FILE_ID.DIZ"}},
      {"documentation form",
       {"-O", "--", "-+", "..\\TOOLS.ZIP", "*.1ST", "*.ME", "*.DOC", "*.TXT", "READ*.*", "*.SDI", "FILE_ID.DIZ"},
       0,
       {"ABOUT.1ST", "FILE_ID.DIZ", "GUIDE.DOC", "NOTES.TXT", "READ.ME", "README"}},
      {"host path as the child layer passes it", {"-O", "../tools.zip", "READ*.*"}, 0, {"READ.ME", "README"}},
      {"absolute host path", {"$DIR/tools.zip", "./FILE_ID.DIZ"}, 0, {"FILE_ID.DIZ"}},
      {"no names extracts all", {"..\\Tools.Zip"}, 0,
       {"ABOUT.1ST", "FILE_ID.DIZ", "GUIDE.DOC", "NOTES.TXT", "PROGRAM.EXE", "READ.ME", "README"}},
      {"lower-case pattern", {"../TOOLS.ZIP", "file_id.diz"}, 0, {"FILE_ID.DIZ"}},
      {"question marks", {"../TOOLS.ZIP", "READ.??"}, 0, {"READ.ME"}},
      {"names without extension", {"../TOOLS.ZIP", "*."}, 0, {"README"}},
      {"nothing matches", {"../TOOLS.ZIP", "*.SDI"}, 1, {}},
      {"missing archive", {"../NONE.ZIP", "*.*"}, 3, {}},
      {"unknown switch", {"-X", "../TOOLS.ZIP"}, 2, {}},
      {"no archive", {"-O", "--"}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    // Dropping the four characters of "$DIR" keeps the rest, so "$DIR/tools.zip" becomes the
    // scratch path followed by "/tools.zip".
    for (std::string& arg : args)
      if (arg.starts_with("$DIR")) arg = dir.path() + arg.substr(4);
    kvtest::RunResult run = RunTool("pkunzip", args, dir.Path("OUT"));
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_EQ(dir.List("OUT"), c.files);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"OUT", "tools.zip"}));
    // Most cases run without -O, which skips existing names, so files left from one case would
    // change the exit code of the next.
    for (const std::string& name : dir.List("OUT")) ::unlink(dir.Path("OUT/" + name).c_str());
  }
  EXPECT_EQ(dir.List("OUT").size(), 0u);
}

TEST_F(PkunzipTest, ExtractsTheContentAsStored) {
  ASSERT_EQ(RunTool("pkunzip", {"../TOOLS.ZIP", "FILE_ID.DIZ", "GUIDE.DOC"}, dir.Path("OUT")).exit_code, 0);
  EXPECT_EQ(dir.Read("OUT/FILE_ID.DIZ"), "Tools of the trade\r\n");
  EXPECT_EQ(dir.Read("OUT/GUIDE.DOC"), "guide\r\n");
}

TEST_F(PkunzipTest, NeverWritesOutsideTheCurrentDirectory) {
  std::string absolute = dir.Path("ABS.TXT");
  // Both kinds of slash separate, so "..\\..\\WIN.TXT" and "sub/../../X.TXT" end up as WIN.TXT and
  // X.TXT in OUT. The ".." and "C:UP.TXT" entries give no file at all, yet the exit code stays 0.
  kvtest::MakeZip(dir.Path("SLIP.ZIP"), {{"../EVIL.TXT", "up"},
                                         {"..\\..\\WIN.TXT", "up twice"},
                                         {absolute, "absolute"},
                                         {"sub/../../X.TXT", "dots"},
                                         {"..", "dots only"},
                                         {"C:UP.TXT", "drive"}});
  kvtest::RunResult run = RunTool("pkunzip", {"-O", "../SLIP.ZIP"}, dir.Path("OUT"));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.List("OUT"), (std::vector<std::string>{"ABS.TXT", "EVIL.TXT", "WIN.TXT", "X.TXT"}));
  // ABS.TXT was stored with a full path into this directory, so following that path would add it
  // to this listing.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"OUT", "SLIP.ZIP", "tools.zip"}));
  EXPECT_EQ(dir.Read("OUT/ABS.TXT"), "absolute");
}

TEST_F(PkunzipTest, NeverWritesThroughASymbolicLink) {
  dir.Write("VICTIM.TXT", "keep me");
  // The link target is relative to OUT, so the name about to be extracted leads to VICTIM.TXT in
  // the scratch root.
  ASSERT_EQ(::symlink("../VICTIM.TXT", dir.Path("OUT/FILE_ID.DIZ").c_str()), 0);

  kvtest::RunResult kept = RunTool("pkunzip", {"../TOOLS.ZIP", "FILE_ID.DIZ"}, dir.Path("OUT"));
  EXPECT_EQ(kept.exit_code, 1) << "an existing name is skipped without -O";
  EXPECT_EQ(dir.Read("VICTIM.TXT"), "keep me");

  // With -O the link itself has to be replaced. Opening the existing name for writing would follow
  // it and overwrite VICTIM.TXT.
  kvtest::RunResult replaced = RunTool("pkunzip", {"-O", "../TOOLS.ZIP", "FILE_ID.DIZ"}, dir.Path("OUT"));
  EXPECT_EQ(replaced.exit_code, 0) << replaced.output;
  EXPECT_EQ(dir.Read("VICTIM.TXT"), "keep me");
  struct stat st {};
  // lstat looks at the name itself. stat would follow a link that was still there and report a
  // regular file as well.
  ASSERT_EQ(::lstat(dir.Path("OUT/FILE_ID.DIZ").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dir.Read("OUT/FILE_ID.DIZ"), "Tools of the trade\r\n");
}

TEST_F(PkunzipTest, OverwritesOnlyWithTheSwitchAndKeepsOneFileOfAName) {
  // A name that differs only in case counts as the same file. Without -O it is kept and the exit
  // code is 1; with the switch, in either case, its content is replaced under the spelling already
  // on disk, so no second file appears.
  dir.Write("OUT/file_id.diz", "old");
  EXPECT_EQ(RunTool("pkunzip", {"../TOOLS.ZIP", "FILE_ID.DIZ"}, dir.Path("OUT")).exit_code, 1);
  EXPECT_EQ(dir.Read("OUT/file_id.diz"), "old");
  EXPECT_EQ(RunTool("pkunzip", {"-o", "../TOOLS.ZIP", "FILE_ID.DIZ"}, dir.Path("OUT")).exit_code, 0);
  EXPECT_EQ(dir.List("OUT"), (std::vector<std::string>{"file_id.diz"}));
  EXPECT_EQ(dir.Read("OUT/file_id.diz"), "Tools of the trade\r\n");
}

TEST_F(PkunzipTest, SkipsLinkEntries) {
  int error = 0;
  // The archive is built with libzip directly, because MakeZip takes only names and contents and
  // cannot set the attributes that mark a link.
  zip_t* archive = zip_open(dir.Path("LINK.ZIP").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  static const char kTarget[] = "/etc/passwd";
  // The length leaves out the terminating zero. The last argument 0 means libzip does not free the
  // buffer; it reads it only in zip_close, so the data must live until then.
  zip_int64_t index = zip_file_add(archive, "FILE_ID.DIZ", zip_source_buffer(archive, kTarget, sizeof kTarget - 1, 0), 0);
  ASSERT_GE(index, 0);
  // For Unix entries the file mode sits in the upper 16 bits of the external attributes, hence the
  // shift. The entry content is then the link target.
  zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
  ASSERT_EQ(zip_close(archive), 0);
  // The entry is skipped, so the run ends like one in which nothing matched.
  EXPECT_EQ(RunTool("pkunzip", {"../LINK.ZIP"}, dir.Path("OUT")).exit_code, 1);
  EXPECT_TRUE(dir.List("OUT").empty());
}

TEST_F(PkunzipTest, DamagedArchivesLeaveNothingBehind) {
  // Stored without compression, so the text can be found in the archive bytes. Changing one letter
  // leaves the structure whole and breaks only the CRC.
  kvtest::MakeZip(dir.Path("CRC.ZIP"), {{"FILE_ID.DIZ", "DAMAGEDCONTENT"}}, true);
  std::string bytes = dir.Read("CRC.ZIP");
  size_t at = bytes.find("DAMAGEDCONTENT");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'X';
  dir.Write("CRC.ZIP", bytes);
  dir.Write("JUNK.ZIP", "this is no archive at all");

  // Damage inside a readable archive and a file that is no archive give the same code.
  EXPECT_EQ(RunTool("pkunzip", {"-O", "../CRC.ZIP"}, dir.Path("OUT")).exit_code, 3);
  EXPECT_EQ(RunTool("pkunzip", {"-O", "../JUNK.ZIP"}, dir.Path("OUT")).exit_code, 3);
  EXPECT_TRUE(dir.List("OUT").empty()) << "neither a partial file nor a temporary one";
}

// The methods of the early DOS packers and deflate64, which libarchive does not decode, come out
// as stored, by the same rules: each member on its own, whatever its name looks like to unzip.
TEST_F(PkunzipTest, OldMethodsAreExtracted) {
  using kvtest::OldZipMethod;
  std::string diz;
  for (int i = 0; i < 200; ++i) diz += "An old upload, line " + std::to_string(i) + "\r\n";
  const kvtest::ArchiveMembers members = {{"FILE_ID.DIZ", diz}, {"-X", "dash"}, {"DOCS/README.TXT", "readme\r\n"}};
  const struct {
    const char* what;
    OldZipMethod method;
  } cases[] = {{"shrunk", OldZipMethod::kShrunk}, {"imploded", OldZipMethod::kImploded},
               {"deflate64", OldZipMethod::kDeflate64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::MakeOldMethodZip(dir.Path("OLD.ZIP"), members, c.method);
    kvtest::RunResult run = RunTool("pkunzip", {"-O", "../OLD.ZIP"}, dir.Path("OUT"));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // The directory of DOCS/README.TXT is dropped here too, and "-X" sorts before the letters.
    EXPECT_EQ(dir.List("OUT"), (std::vector<std::string>{"-X", "FILE_ID.DIZ", "README.TXT"}));
    EXPECT_EQ(dir.Read("OUT/FILE_ID.DIZ"), diz);
    EXPECT_EQ(dir.Read("OUT/-X"), "dash") << "the name is no unzip option";
    // This run must come before the files are unlinked below: it needs the first FILE_ID.DIZ in
    // place to be refused.
    EXPECT_EQ(RunTool("pkunzip", {"../OLD.ZIP", "FILE_ID.DIZ"}, dir.Path("OUT")).exit_code, 1) << "kept without -O";
    struct stat st {};
    ASSERT_EQ(::stat(dir.Path("OUT/FILE_ID.DIZ").c_str(), &st), 0);
    // The file carries the time stored in the archive, not the time of the run.
    EXPECT_EQ(st.st_mtime, kvtest::ArchiveTime());
    for (const std::string& name : dir.List("OUT")) ::unlink(dir.Path("OUT/" + name).c_str());
  }
}

// What neither libarchive nor unzip decodes, and damaged data, is reported with the reason.
TEST_F(PkunzipTest, UnreadableEntriesAreReportedWithTheReason) {
  kvtest::MakeZip(dir.Path("GOOD.ZIP"), {{"FILE_ID.DIZ", "CONTENT"}}, true);
  const std::string good = dir.Read("GOOD.ZIP");
  kvtest::MakeOldMethodZip(dir.Path("REDUCED.ZIP"), {{"FILE_ID.DIZ", "CONTENT"}}, kvtest::OldZipMethod::kReduced);
  struct Case {
    const char* what;
    const char* reason;
    std::string bytes;
  };
  // The method is a two-byte little-endian field, 8 bytes into the local header and 10 into the
  // central directory. Values such as 6 and 77 fit the low byte, so one byte is set in each place.
  // Both are changed so that the headers agree, and working on a copy leaves the good bytes for
  // the other cases.
  auto with_method = [&](char method) {
    std::string bytes = good;
    bytes[bytes.find("PK\x03\x04") + 8] = method;  // local header
    bytes[bytes.find("PK\x01\x02") + 10] = method;  // central directory
    return bytes;
  };
  std::string crc = good;
  // The data becomes "XONTENT" while both headers keep the CRC of the old text.
  crc[crc.find("CONTENT")] = 'X';
  const Case cases[] = {
      {"reduced (method 2)", "unzip could not decode FILE_ID.DIZ: its method is not supported", dir.Read("REDUCED.ZIP")},
      {"stored data marked imploded", "Unsupported ZIP compression method (6: imploded)", with_method(6)},
      {"an unknown method", "unzip could not decode FILE_ID.DIZ", with_method(77)},
      {"a CRC error", "ZIP bad CRC", crc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case replaces the same archive, so only its bytes differ between runs.
    dir.Write("ODD.ZIP", c.bytes);
    kvtest::RunResult run = RunTool("pkunzip", {"-O", "../ODD.ZIP", "FILE_ID.DIZ"}, dir.Path("OUT"));
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    // The output must name the entry as well as the reason, and the exit code is 3 even though the
    // archive itself opens.
    EXPECT_NE(run.output.find("FILE_ID.DIZ not extracted"), std::string::npos) << run.output;
    EXPECT_TRUE(dir.List("OUT").empty());
  }
}

}  // namespace
