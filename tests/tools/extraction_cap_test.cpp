// The extraction cap of pkunzip and lha: a member over it is never written, not even in part.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/archive_maker.h"
#include "tests/support/lh1_encoder.h"
#include "tests/support/old_zip_methods.h"
#include "tests/tools/tool_runner.h"
#include "tools/common/safe_output.h"

namespace {

using kvtest::ScratchDir;

// Checks the size limit at two levels. The first test builds archives around a 1 MiB cap, runs
// pkunzip or lha on them in the directory OUT, and compares exit code, directory contents, and the
// message or the file's size. The second drives tool::SafeOutput directly with a limit of 10
// bytes, so no archive or tool is involved. Each case deletes what it produced, because the next
// one compares the whole directory listing.
constexpr uint64_t kCap = 1 << 20;
const std::string kCapSetting = "KESTROVA_EXTRACT_CAP=" + std::to_string(kCap);

TEST(ExtractionCapTest, AMemberOverTheCapCountsAsAbsent) {
  ScratchDir dir;
  // The member unpacks to 1,073,741,824 bytes, 1024 times the cap.
  ASSERT_TRUE(kvtest::MakeZipOfZeros(dir.Path("BOMB.ZIP"), "FILE_ID.DIZ", uint64_t{1} << 30));
  kvtest::MakeZip(dir.Path("EDGE.ZIP"), {{"FILE_ID.DIZ", std::string(kCap, 'z')}, {"OVER.TXT", std::string(kCap + 1, 'o')}});
  kvtest::MakeLha(dir.Path("EDGE.LZH"), {{"FILE_ID.DIZ", std::string(kCap, 'l')}, {"OVER.TXT", std::string(kCap + 1, 'o')}});
  // Shrink spends 9 bits on each byte, so the member of exactly 1,048,576 bytes takes about 1.18
  // million packed. Its successful extraction shows that the cap applies to the unpacked size.
  kvtest::MakeOldMethodZip(dir.Path("SHRUNK.ZIP"), {{"FILE_ID.DIZ", std::string(kCap, 's')}, {"OVER.TXT", std::string(kCap + 1, 'o')}},
                           kvtest::OldZipMethod::kShrunk);
  kvtest::MakeLh1Archive(dir.Path("LH1.LZH"), {{"OVER.TXT", std::string(kCap + 1, 'o')}});
  struct Case {
    const char* what;
    const char* tool;
    std::vector<std::string> args;  // run in OUT
    int exit_code;
    std::vector<std::string> files;
    uint64_t size;                  // of the one file extracted
  } cases[] = {
      {"a gigabyte of zeros in a small ZIP", "pkunzip", {"-O", "../BOMB.ZIP", "FILE_ID.DIZ", kCapSetting}, 1, {}, 0},
      {"a ZIP member of the cap's size", "pkunzip", {"../EDGE.ZIP", "FILE_ID.DIZ", kCapSetting}, 0, {"FILE_ID.DIZ"}, kCap},
      {"a ZIP member one byte over", "pkunzip", {"../EDGE.ZIP", "OVER.TXT", kCapSetting}, 1, {}, 0},
      {"an LHA member of the cap's size", "lha", {"E", "../EDGE.LZH", "FILE_ID.DIZ", kCapSetting}, 0, {"FILE_ID.DIZ"}, kCap},
      {"an LHA member one byte over", "lha", {"E", "../EDGE.LZH", "OVER.TXT", kCapSetting}, 1, {}, 0},
      {"a shrunk member of the cap's size", "pkunzip", {"../SHRUNK.ZIP", "FILE_ID.DIZ", kCapSetting}, 0, {"FILE_ID.DIZ"}, kCap},
      {"a shrunk member one byte over", "pkunzip", {"../SHRUNK.ZIP", "OVER.TXT", kCapSetting}, 1, {}, 0},
      {"an -lh1- member one byte over", "lha", {"E", "../LH1.LZH", "OVER.TXT", kCapSetting}, 1, {}, 0},
      {"no cap set", "lha", {"E", "../EDGE.LZH", "OVER.TXT"}, 0, {"OVER.TXT"}, kCap + 1},
  };
  ::mkdir(dir.Path("OUT").c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::RunResult run = kvtest::RunTool(c.tool, c.args, dir.Path("OUT"));
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_EQ(dir.List("OUT"), c.files) << "no partial file and no temporary one";
    if (c.files.empty()) {
      // The number in the text is kCap written out, so a change of kCap must be repeated here.
      EXPECT_NE(run.output.find("is larger than 1048576 bytes, not extracted"), std::string::npos) << run.output;
    } else {
      EXPECT_EQ(dir.Read("OUT/" + c.files.front()).size(), c.size);
    }
    // Goes by the listing and not by c.files, so an unexpected leftover fails its own case only.
    for (const std::string& name : dir.List("OUT")) ::unlink(dir.Path("OUT/" + name).c_str());
  }
}

// An archive may declare a wrong size or none; the output itself stops at its limit.
TEST(ExtractionCapTest, TheOutputRefusesAWriteBeyondItsLimit) {
  ScratchDir dir;
  struct Case {
    const char* what;
    std::vector<size_t> writes;
    bool over;
  } cases[] = {
      {"up to the limit", {4, 6}, false},
      {"one byte over", {4, 7}, true},
      {"one large write", {11}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tool::SafeOutput out;
    ASSERT_TRUE(out.Begin(dir.Path("OUT.TXT")));
    // The limit is set after Begin and before the first write; the cases then total 10 bytes (4 +
    // 6) or 11 (4 + 7, or 11 at once).
    out.LimitSize(10);
    bool written = true;
    // Once a write is refused, the && skips the rest, so written stays false.
    for (size_t size : c.writes) written = written && out.Write(std::string(size, 'x').data(), size);
    EXPECT_EQ(written, !c.over);
    EXPECT_EQ(out.OverLimit(), c.over);
    if (!c.over) {
      EXPECT_EQ(out.Finish(true), tool::SafeOutput::Result::kDone);
    }
    // In the cases over the limit Finish has not been called and out still exists, so the empty
    // listing must hold before its destructor runs.
    EXPECT_EQ(dir.List(), c.over ? std::vector<std::string>{} : std::vector<std::string>{"OUT.TXT"});
    ::unlink(dir.Path("OUT.TXT").c_str());
  }
}

}  // namespace
