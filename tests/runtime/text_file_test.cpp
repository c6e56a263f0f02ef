// Text and binary files: line reading and writing, share modes between processes, read-only files.
#include "runtime/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/fixed_string.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_drives.h"

namespace {

using kvtest::TempDrives;

// Checks text and binary files that are opened by DOS names and stored on temporary drives C and
// D, whose host files the tests write and inspect directly. Lines move through fixed-width
// records, so long ones are cut and short ones padded with blanks. A failing call returns false,
// and its error code and file name are read before another call can replace them. Since handles of
// one process do not exclude each other, the second opener in the sharing tests runs in a child
// process and reports through its exit code.
class TextFileTest : public testing::Test {
 protected:
  // Every line of a file read through records of width bytes, clipped.
  std::vector<std::string> Lines(std::string_view dos_name, size_t width) {
    rt::TextFile file;
    std::vector<std::string> lines;
    // A failed open comes back as a line of its own, so the caller's comparison fails and shows
    // the reason.
    if (!file.Open(dos_name)) return {"(open failed)"};
    // Filled with question marks so that bytes the read forgets to pad with blanks would stay
    // visible in the clipped line.
    std::string record(width, '?');
    while (file.Next(record.data(), width)) lines.emplace_back(rt::Clip(record));
    // The loop stops on any failure, so this tells the ordinary end of the file from a real error.
    EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotAvailable);
    return lines;
  }

  TempDrives drives_{"CD"};
};

TEST_F(TextFileTest, AddedRecordsLoseTrailingBlanksAndEndWithCrLf) {
  ASSERT_TRUE(rt::TextFile().Create("C:\\OUT.TXT"));
  rt::TextFile out;
  ASSERT_TRUE(out.Open("C:\\OUT.TXT"));
  rt::FString<12> record;
  // In the 12-byte record FIRST LINE is followed by two blanks, which must not reach the file.
  // Leading and inner blanks stay, and an empty record becomes a bare CR LF.
  for (const char* text : {"FIRST LINE", "  indented", "", "last  x  "}) {
    record = text;
    ASSERT_TRUE(out.Add(record));
  }
  out.Close();
  EXPECT_EQ(drives_.ReadFile('C', "OUT.TXT"), "FIRST LINE\r\n  indented\r\n\r\nlast  x\r\n");
}

TEST_F(TextFileTest, LinesAreReadUpToTheRecordWidth) {
  struct Case { const char* name; std::string bytes; std::vector<std::string> lines; };
  // All cases are read with a width of 8. In the one ending in CR, the line before the CR LF is
  // 1234567 and a CR, exactly eight bytes, so that CR is data and only the one right before the LF
  // is dropped. After 12345678 the CR is the ninth byte and must not turn up as a line of its own.
  // Ctrl-Z stops the reading for good, so the later line "more" is never returned.
  const Case cases[] = {
      {"LF only", "one\ntwo\n", {"one", "two"}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"mixed endings", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
      {"last line without an end", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\r\nx\n", {"", "", "x"}},
      {"Ctrl-Z ends the text", "one\r\n\x1agarbage\r\nmore\r\n", {"one"}},
      {"Ctrl-Z ends a line", "one\r\ntwo\x1a", {"one", "two"}},
      {"longer line cut, rest dropped", "123456789ABCDEF\r\nnext\r\n", {"12345678", "next"}},
      {"exactly the width before CR LF", "12345678\r\nnext", {"12345678", "next"}},
      {"one over the width ending in CR", "1234567\r\r\nx", {"1234567\r", "x"}},
      {"a CR inside a line stays", "a\rb\n", {"a\rb"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_.WriteFile('C', "in.txt", c.bytes);
    EXPECT_EQ(Lines("C:\\IN.TXT", 8), c.lines);
  }
}

TEST_F(TextFileTest, LongLinesAcrossReadBlocksAreCutOnce) {
  const std::string long_line(200000, 'x');
  drives_.WriteFile('C', "big.txt", "a\n" + long_line + "\r\nb\r\n");
  // The 199,745 bytes beyond the width must be skipped up to the line end, not handed out as
  // further records; otherwise b would not come third.
  EXPECT_EQ(Lines("C:\\BIG.TXT", 255), (std::vector<std::string>{"a", std::string(255, 'x'), "b"}));
}

TEST_F(TextFileTest, PositionSizeAndRestart) {
  drives_.WriteFile('C', "doc.txt", "ab\r\ncdef\r\n\r\ng");
  rt::TextFile doc;
  ASSERT_TRUE(doc.Open("C:\\DOC.TXT", rt::open_mode::kReadWriteDenyNone));
  doc.SetOptions("QUICKSCAN=ON");
  EXPECT_EQ(rt::ErrorCode(), 0);
  EXPECT_EQ(doc.Size(), 13u);
  // Positions count from 1, so 0 can mean that no line has been read yet.
  EXPECT_EQ(doc.LastLinePosition(), 0u);
  char line[10];
  std::vector<uint64_t> positions;
  while (doc.Next(line, sizeof line)) positions.push_back(doc.LastLinePosition());
  // The first line takes bytes 1 to 4 with its CR LF, the second 5 to 10, the empty one 11 and 12,
  // and g is byte 13. Both bytes of the line end count.
  EXPECT_EQ(positions, (std::vector<uint64_t>{1, 5, 11, 13}));
  ASSERT_TRUE(doc.SetToStart());
  // The previous loop ran into the end of the file, so this also shows that a restart makes
  // reading possible again.
  ASSERT_TRUE(doc.Next(line, sizeof line));
  EXPECT_EQ(std::string(line, 2), "ab");
}

TEST_F(TextFileTest, OpenErrorsNameTheFile) {
  rt::TextFile file;
  EXPECT_FALSE(file.Open("C:\\MISSING.TXT"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotFound);
  EXPECT_EQ(rt::ErrorFile(), "C:\\MISSING.TXT");
  // A missing directory, a missing file in an existing directory and an unknown drive are told
  // apart by code. One object serves for all three, as a failed open leaves it closed and ready
  // for another try.
  EXPECT_FALSE(file.Open("C:\\NODIR\\FILE.TXT"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kPathNotFound);
  EXPECT_FALSE(file.Open("Q:\\FILE.TXT"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kInvalidDrive);
  EXPECT_EQ(rt::ErrorFile(), "Q:\\FILE.TXT");
  char line[4];
  EXPECT_FALSE(file.Next(line, sizeof line));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotOpen);

  drives_.WriteFile('C', "there.txt", "x\n");
  ASSERT_TRUE(file.Open("C:\\THERE.TXT"));
  EXPECT_FALSE(file.Open("C:\\THERE.TXT"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileAlreadyOpen);
  // The refused second open must not disturb the file that is already open.
  EXPECT_TRUE(file.IsOpen());
  EXPECT_FALSE(file.Create("C:\\THERE.TXT"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileAlreadyOpen);
}

TEST_F(TextFileTest, CreateEmptiesOrMakesTheFileAsNamed) {
  drives_.WriteFile('C', "listing.bbs", "old\r\n");
  ASSERT_TRUE(rt::TextFile().Create("C:\\LISTING.BBS"));
  // Emptying an existing file keeps its lower-case host name, while a new file takes the spelling
  // it was created with.
  EXPECT_EQ(drives_.ReadFile('C', "listing.bbs"), "");
  ASSERT_TRUE(rt::TextFile().Create("C:\\New.Bbs"));
  EXPECT_TRUE(drives_.HostExists('C', "New.Bbs"));
  EXPECT_FALSE(rt::TextFile().Create("C:\\NODIR\\X.BBS"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kPathNotFound);
}

TEST_F(TextFileTest, HandlesOfOneProcessNeverExcludeEachOther) {
  drives_.WriteFile('C', "files.bbs", "A.ZIP\r\n");
  rt::TextFile reader, writer;
  ASSERT_TRUE(reader.Open("C:\\FILES.BBS", rt::open_mode::kReadWriteDenyWrite));
  char line[8];
  ASSERT_TRUE(reader.Next(line, sizeof line));
  // From another process this mode would be refused while the reader has the file open.
  ASSERT_TRUE(writer.Open("C:\\FILES.BBS", rt::open_mode::kReadWriteDenyAll));
  rt::FString<8> record("B.ZIP");
  ASSERT_TRUE(writer.Add(record));
  writer.Close();  // closing one handle keeps the other's locks
  // The reader had already taken the only line, so it must notice a record that was added after
  // that.
  ASSERT_TRUE(reader.Next(line, sizeof line));
  EXPECT_EQ(std::string(line, 8), "B.ZIP   ");
  // Classic POSIX record locks vanish when a process closes any descriptor of the file. The
  // child's refusal shows that the reader's claim outlived the closing of the writer.
  const int other = kvtest::RunInChild([] {
    rt::TextFile file;
    return file.Open("C:\\FILES.BBS", rt::open_mode::kReadWriteDenyWrite) ? 0 : rt::ErrorCode();
  });
  EXPECT_EQ(other, rt::err::kAccessDenied);
}

// A second program opening a file that this one holds, in each pair of modes.
TEST_F(TextFileTest, ShareModesExcludeOtherProcesses) {
  drives_.WriteFile('C', "shared.txt", "line\r\n");
  struct Case { int held; int wanted; bool allowed; };
  // An open is refused when either side denies what the other one does. A holder that writes and
  // denies nothing still keeps out a newcomer that denies writing, because the holder itself may
  // write. A read-only holder passes that test but fails against deny all, because it reads.
  const Case cases[] = {
      {rt::open_mode::kReadWriteDenyWrite, rt::open_mode::kReadWriteDenyWrite, false},
      {rt::open_mode::kReadWriteDenyWrite, rt::open_mode::kReadWriteDenyNone, false},
      {rt::open_mode::kReadWriteDenyWrite, rt::open_mode::kReadOnlyDenyNone, true},
      {rt::open_mode::kReadWriteDenyAll, rt::open_mode::kReadOnlyDenyNone, false},
      {rt::open_mode::kReadWriteDenyNone, rt::open_mode::kReadWriteDenyNone, true},
      {rt::open_mode::kReadWriteDenyNone, rt::open_mode::kReadWriteDenyWrite, false},
      {rt::open_mode::kReadWriteDenyNone, rt::open_mode::kReadWriteDenyAll, false},
      {rt::open_mode::kReadOnlyDenyNone, rt::open_mode::kReadWriteDenyWrite, true},
      {rt::open_mode::kReadOnlyDenyNone, rt::open_mode::kReadWriteDenyAll, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "held " << c.held << ", wanted " << c.wanted);
    rt::TextFile held;
    ASSERT_TRUE(held.Open("C:\\SHARED.TXT", c.held));
    const int wanted = c.wanted;
    const int result = kvtest::RunInChild([wanted] {
      rt::TextFile file;
      if (file.Open("C:\\SHARED.TXT", wanted)) return 0;
      // 1 is a refusal with the expected code and file name. 2 is a refusal for some other reason,
      // which matches neither expected result and so fails the case.
      return rt::ErrorCode() == rt::err::kAccessDenied && rt::ErrorFile() == "C:\\SHARED.TXT" ? 1 : 2;
    });
    EXPECT_EQ(result, c.allowed ? 0 : 1);
  }
  // Once the holder has closed, the other program gets in; a create is refused while it is held.
  const auto open_elsewhere = [] { return kvtest::RunInChild([] { return rt::TextFile().Open("C:\\SHARED.TXT") ? 0 : 1; }); };
  EXPECT_EQ(open_elsewhere(), 0);
  rt::TextFile held;
  ASSERT_TRUE(held.Open("C:\\SHARED.TXT"));
  EXPECT_EQ(kvtest::RunInChild([] { return rt::TextFile().Create("C:\\SHARED.TXT") ? 0 : rt::ErrorCode(); }),
            rt::err::kAccessDenied);
  // A create empties the file, so the content is checked to show that the refusal came before any
  // harm was done.
  EXPECT_EQ(drives_.ReadFile('C', "shared.txt"), "line\r\n");
}

TEST_F(TextFileTest, FileTheHostWillNotLetUsWriteOpensForReading) {
  // The file is then made read-only and its directory closed to new entries, so both adding to the
  // file and creating one beside it can be tried.
  drives_.WriteFile('C', "upload/desc.txt", "read me\r\n");
  ::chmod(drives_.Host('C', "upload/desc.txt").c_str(), 0444);
  ::chmod(drives_.Host('C', "upload").c_str(), 0555);
  const int result = kvtest::RunInChild(
      [] {
        // Each failing step returns a number of its own, so the parent's expectation shows where
        // the child stopped. An open failure gives 10 or more, clear of the 2 to 5 used further
        // down.
        rt::TextFile file;
        if (!file.Open("C:\\UPLOAD\\DESC.TXT", rt::open_mode::kReadWriteDenyWrite)) return 10 + rt::ErrorCode() % 100;
        // Write access was asked for, but the open succeeds for reading only, and this flag is how
        // a caller finds out before a write fails.
        if (!file.ReadOnly()) return 2;
        char line[16];
        if (!file.Next(line, sizeof line) || std::string(line, 7) != "read me") return 3;
        rt::FString<8> record("more");
        if (file.Add(record) || rt::ErrorCode() != rt::err::kAccessDenied) return 4;
        if (rt::TextFile().Create("C:\\UPLOAD\\NEW.TXT") || rt::ErrorCode() != rt::err::kAccessDenied) return 5;
        return 0;
      },
      true);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(drives_.ReadFile('C', "upload/desc.txt"), "read me\r\n");
}

TEST_F(TextFileTest, SomethingOtherThanAFileIsRefusedWithoutWaiting) {
  // Opening a pipe for reading normally waits until somebody writes to it, so a plain open would
  // hang the test here.
  ASSERT_EQ(::mkfifo(drives_.Host('C', "pipe.txt").c_str(), 0644), 0);
  drives_.MakeDir('C', "dir.txt");
  for (const char* name : {"C:\\PIPE.TXT", "C:\\DIR.TXT"}) {
    for (int mode : {rt::open_mode::kReadOnlyDenyNone, rt::open_mode::kReadWriteDenyWrite}) {
      SCOPED_TRACE(testing::Message() << name << " mode " << mode);
      rt::TextFile file;
      EXPECT_FALSE(file.Open(name, mode));
      EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
    }
  }
  EXPECT_FALSE(rt::TextFile::Copy("C:\\PIPE.TXT", "D:\\PIPE.TXT"));
  // A refused copy must not leave an empty target behind.
  EXPECT_FALSE(drives_.HostExists('D', "PIPE.TXT"));
}

TEST_F(TextFileTest, RemoveRenameAndCopyGoThroughTheDosView) {
  drives_.WriteFile('C', "a.tic", "Area X\r\n");
  drives_.WriteFile('C', "b.tic", "Area Y\r\n");
  // Unlike a copy, a rename does not replace an existing target. The error names the source file,
  // not the target that is in the way.
  EXPECT_FALSE(rt::TextFile::Rename("C:\\A.TIC", "C:\\B.TIC"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  EXPECT_EQ(rt::ErrorFile(), "C:\\A.TIC");
  EXPECT_TRUE(rt::TextFile::Copy("C:\\A.TIC", "D:\\B.TIC"));  // a copy replaces
  // Copies onto the same target a second time, so finding Area Y below proves that the first
  // content was replaced.
  EXPECT_TRUE(rt::TextFile::Copy("C:\\B.TIC", "D:\\B.TIC"));
  EXPECT_EQ(drives_.ReadFile('D', "B.TIC"), "Area Y\r\n");
  EXPECT_TRUE(rt::TextFile::Rename("C:\\A.TIC", "C:\\C.TIC"));
  EXPECT_TRUE(rt::TextFile::Remove("C:\\C.TIC"));
  EXPECT_FALSE(rt::TextFile::Remove("C:\\C.TIC"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotFound);
  EXPECT_EQ(rt::ErrorFile(), "C:\\C.TIC");
}

TEST_F(TextFileTest, BinaryReadsAtOneBasedPositions) {
  // The length is given because the data ends in a zero byte, which a plain literal would lose.
  drives_.WriteFile('C', "pic.gif", std::string("GIF89a\x40\x01\xf0\x00", 10));
  rt::BinaryFile gif;
  ASSERT_TRUE(gif.Open("C:\\PIC.GIF"));
  EXPECT_EQ(gif.Size(), 10u);
  unsigned char bytes[6];
  ASSERT_EQ(gif.Read(bytes, 6, 1), 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 6), "GIF89a");
  ASSERT_EQ(gif.Read(bytes, 4, 7), 4u);
  // The low byte comes first: 0x40 is 64 and 0x01 counts 256, together 320. The next pair is 0xf0
  // and 0, which is 240.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 320);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 240);
  // A read at the end gets what is there and zeros for the rest.
  ASSERT_EQ(gif.Read(bytes, 6, 9), 2u);
  EXPECT_EQ(bytes[0], 0xf0);
  // The read before left 0xf0 in this byte, so a zero here shows that the rest of the buffer was
  // really cleared.
  EXPECT_EQ(bytes[2], 0);
  // Tries the position before the first byte, the one just past the ten bytes, and the largest
  // value, where adding the length would wrap round to a small number.
  for (uint64_t past : {uint64_t{0}, uint64_t{11}, ~uint64_t{0}}) {
    SCOPED_TRACE(past);
    EXPECT_EQ(gif.Read(bytes, 6, past), 0u);
    EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotAvailable);
  }
  EXPECT_FALSE(gif.Open("C:\\PIC.GIF"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileAlreadyOpen);
}

}  // namespace
