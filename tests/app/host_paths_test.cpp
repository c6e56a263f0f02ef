// The host path named beside a DOS path in the stop box, the message box and their unattended lines.
#include "app/host_paths.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/ui/session.h"
#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "app/messages.h"
#include "tests/support/screen_helper.h"
#include "tests/support/temp_drives.h"

namespace {

namespace ui = rt::ui;

// C: and D: map to temporary directories; E: is the host's root, where a DOS path is spelled as on the host.
class HostPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made in mixed case on purpose: C:\UPLOAD has to find it, and the host path must show Upload
    // as the host spells it.
    drives_.MakeDir('C', "Upload");
    rt::Dos().SetDrives({{'C', drives_.Root('C')}, {'D', drives_.Root('D')}, {'E', "/"}});
    // The message lines are global, so text left by an earlier test is removed here.
    kv::MessageLines = kv::MessageLinesGroup{};
  }
  // The pending error is global as well; without this the one set for the stop box would still be
  // there for the next test.
  void TearDown() override { rt::ClearError(); }
  std::string C(std::string_view path) const { return drives_.Host('C', path); }
  kvtest::TempDrives drives_{"CD"};
};

TEST_F(HostPathTest, EachFullDosPathInATextIsFollowedByItsHostPath) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // The cases also fix what stays outside the path, such as the final full stop and the colon
  // before a reason. Nothing is added where a host path already follows, where both spellings
  // agree, or where the drive has no mapping. The X of ABC:\X does not count either, since the
  // letters before the colon are no single drive letter.
  const Case cases[] = {
      {"Setting path C:\\UPLOAD", "Setting path C:\\UPLOAD (" + C("Upload") + ")"},  // the host's letter case
      {"Not moved to C:\\UPLOAD\\NEW.ZIP: Access Denied",
       "Not moved to C:\\UPLOAD\\NEW.ZIP (" + C("Upload/NEW.ZIP") + "): Access Denied"},
      {"Nothing in C:\\UPLOAD.", "Nothing in C:\\UPLOAD (" + C("Upload") + ")."},
      {"C:\\ to D:\\X", "C:\\ (" + C("") + ") to D:\\X (" + drives_.Host('D', "X") + ")"},
      {"already named: C:\\UPLOAD (/srv/bbs/UPLOAD)", "already named: C:\\UPLOAD (/srv/bbs/UPLOAD)"},
      {"spelled alike: E:\\TMP", "spelled alike: E:\\TMP"},
      {"unknown drive Q:\\X, a relative FILES.BBS, ABC:\\X", "unknown drive Q:\\X, a relative FILES.BBS, ABC:\\X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::WithHostPaths(c.text), c.shown) << c.text;
  }
}

TEST_F(HostPathTest, StopBoxNamesTheHostPathOfTheCauseAndOfARelativeFile) {
  // Makes C:\UPLOAD the current directory, against which the bare name FILES.BBS is resolved; the
  // expected host path is therefore Upload/FILES.BBS.
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\UPLOAD"));
  rt::SetError(rt::err::kAccessDenied, "FILES.BBS");
  // Without a terminal the box is written to standard error and waits for no key, so its text can
  // be captured whole.
  ui::StartUnattended();
  testing::internal::CaptureStderr();
  EXPECT_EQ(kv::ShowFileError("Setting path C:\\UPLOAD"), 1);
  ui::EndSession();
  std::string text = testing::internal::GetCapturedStderr();
  // The box's lines as one text again.
  for (size_t at = text.find("\n  ("); at != std::string::npos; at = text.find("\n  (")) text.replace(at, 3, " ");
  EXPECT_NE(text.find("Cause: Setting path C:\\UPLOAD (" + C("Upload") + ")"), std::string::npos) << text;
  EXPECT_NE(text.find("File : FILES.BBS (" + C("Upload/FILES.BBS") + ")"), std::string::npos) << text;
}

TEST_F(HostPathTest, ASentenceKeepsItsWordsAndNamesTheHostPathsAfterThem) {
  EXPECT_EQ(kv::WithHostPathsAtEnd("C:\\KV_TIC File could not be opened"),
            "C:\\KV_TIC File could not be opened (" + C("KV_TIC") + ")");
  // Two paths share one pair of brackets, in the order in which the sentence names them.
  EXPECT_EQ(kv::WithHostPathsAtEnd("From C:\\A to D:\\B"),
            "From C:\\A to D:\\B (" + C("A") + ", " + drives_.Host('D', "B") + ")");
  EXPECT_EQ(kv::WithHostPathsAtEnd("spelled alike: E:\\TMP"), "spelled alike: E:\\TMP");
}

TEST_F(HostPathTest, MessageBoxShowsTheHostPathBelowItsLines) {
  // The name has 10 + 35 + 9 = 54 characters, so the cut at 45 puts "\FILE.ZIP" on the third line.
  // The two lines must be joined before the host path can be found.
  const std::string long_name = "C:\\UPLOAD\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" +
                                std::string(8, 'C') + "\\" + std::string(8, 'D') + "\\FILE.ZIP";
  struct Case {
    const char* name;
    std::string line2, line3;
    std::string host;
  };
  const Case cases[] = {
      {"one path", "C:\\UPLOAD", "", C("Upload")},
      {"a path over two lines", long_name.substr(0, 45), long_name.substr(45),
       C("Upload/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/FILE.ZIP")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case, so the row read below cannot come from the box before.
    const ui::VirtualSession session;
    const kvtest::WaitingScreen screen =
        kvtest::ScreenWhenWaiting([&] { kv::ShowMessageLines("Cannot read", c.line2, c.line3); });
    // Window row 6, from column 5: screen row 14, column 18; a host path too long keeps its end.
    const std::string row = screen.Row(14).substr(17, 45);
    // The row has 45 columns: a longer host path becomes three dots and its last 42 characters,
    // which keeps the file name in sight.
    const std::string shown = c.host.size() > 45 ? "..." + c.host.substr(c.host.size() - 42) : c.host;
    EXPECT_NE(row.find(shown), std::string::npos) << screen.text;
  }

  ui::StartUnattended();
  testing::internal::CaptureStderr();
  kv::ShowMessageLines("This directory cannot be listed:", "C:\\UPLOAD", "");
  ui::EndSession();
  // The host path stands on the line of its DOS path here, and the empty third line prints
  // nothing.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "This directory cannot be listed:\nC:\\UPLOAD (" + C("Upload") + ")\n");
}

}  // namespace
