// The message box (centring, blanking, the window) and the file-error report.
#include "app/messages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"
#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "tests/support/screen_helper.h"

namespace {

namespace ui = rt::ui;

// The box is centred: 9 rows by 53 columns from screen row 9, column 14; its lines start in
// window column 5 of rows 3 to 5, the button on row 7.
constexpr int kLineRow = 11;
constexpr int kLineColumn = 18;
constexpr int kButtonRow = 15;

std::string ShownLine(const kvtest::WaitingScreen& screen, int n) {
  return screen.Row(kLineRow + n - 1).substr(kLineColumn - 1, 45);
}

class MessageBox : public ::testing::Test {
 protected:
  void SetUp() override { kv::MessageLines = kv::MessageLinesGroup{}; }
  ui::VirtualSession session_;
};

TEST(MessageBoxLines, LinesAreCentredIn45Columns) {
  const std::string full(45, 'W');
  const std::pair<std::string, std::string> cases[] = {
      {"abc", std::string(21, ' ') + "abc"},          // (45 + 1 - 3) div 2 blanks
      {"   ab   ", std::string(22, ' ') + "ab"},      // outer blanks do not count
      {"abcd", std::string(21, ' ') + "abcd"},
      {full, full},                                  // exactly 45 characters: unchanged
      {"", ""},
  };
  for (const auto& [text, shown] : cases) {
    SCOPED_TRACE("'" + text + "'");
    const ui::VirtualSession session;  // a fresh screen for each case
    kv::MessageLines.MessageLine1 = text;
    kv::MessageLines.MessageLine3 = text;
    const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ShowMessage);
    EXPECT_EQ(ShownLine(screen, 1), rt::FString<45>(shown).view()) << screen.text;
    EXPECT_EQ(ShownLine(screen, 2), std::string(45, ' ')) << screen.text;
    EXPECT_EQ(ShownLine(screen, 3), rt::FString<45>(shown).view()) << screen.text;
  }
}

TEST_F(MessageBox, BlankLinesStillShowTheOkButton) {
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ShowMessage);
  EXPECT_NE(screen.Row(kButtonRow).find("Ok"), std::string::npos) << screen.text;
}

TEST_F(MessageBox, OkOrEscClosesTheBoxAndBlanksTheLines) {
  for (const int key : {ui::kEnter, ui::kEsc, static_cast<int>('o'), ui::AltKey('O')}) {
    SCOPED_TRACE(key);
    const std::string before = session_->Text();
    kv::MessageLines.MessageLine1 = "first";
    kv::MessageLines.MessageLine2 = "second";
    kv::MessageLines.MessageLine3 = "third";
    session_->Key(key);
    kv::ShowMessage();
    EXPECT_EQ(session_->Pending(), 0u);
    EXPECT_TRUE(kv::MessageLines.MessageLine1.blank());
    EXPECT_TRUE(kv::MessageLines.MessageLine2.blank());
    EXPECT_TRUE(kv::MessageLines.MessageLine3.blank());
    ui::Refresh();
    EXPECT_EQ(session_->Text(), before);  // the box is gone
  }
}

TEST(MessageBoxUnattended, LinesGoToStandardErrorWithoutWaiting) {
  // C: as the host's root, where a DOS path is spelled as on the host and no host path is added.
  rt::Dos().SetDrives({{'C', "/"}});
  ui::StartUnattended();
  kv::MessageLines.MessageLine1 = "The creation of C:\\KV_TIC";
  kv::MessageLines.MessageLine3 = "  3 - Path Not Found";
  testing::internal::CaptureStderr();
  kv::ShowMessage();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "The creation of C:\\KV_TIC\n3 - Path Not Found\n");
  EXPECT_TRUE(kv::MessageLines.MessageLine1.blank());
  ui::EndSession();
}

// What the stop box of a file-error report says, taken from its unattended form.
std::string ReportedText(std::string_view cause, rt::Byte* shown) {
  ui::StartUnattended();
  testing::internal::CaptureStderr();
  *shown = kv::ShowFileError(cause);
  ui::EndSession();
  return testing::internal::GetCapturedStderr();
}

TEST(FileError, NothingPendingShowsNothing) {
  rt::SetError(rt::err::kFileNotFound, "C:\\FILES.BBS");
  rt::Byte shown = 0;
  ReportedText("first", &shown);
  rt::ClearError();
  EXPECT_EQ(ReportedText("Opening C:\\FILES.BBS", &shown), "");  // the previous text is not shown again
  EXPECT_EQ(shown, 0);
}

TEST(FileError, ReportHasFileLineOnlyWhenTheLayerNamedAFile) {
  rt::Byte shown = 0;
  rt::SetError(rt::err::kAccessDenied, "C:\\FILES\\FILES.BBS");
  std::string text = ReportedText("Opening C:\\FILES\\FILES.BBS", &shown);
  EXPECT_EQ(shown, 1);
  EXPECT_NE(text.find("Cause: Opening C:\\FILES\\FILES.BBS"), std::string::npos) << text;
  EXPECT_NE(text.find("File : C:\\FILES\\FILES.BBS"), std::string::npos) << text;
  EXPECT_NE(text.find("Error: 5 - Access Denied"), std::string::npos) << text;

  rt::SetError(rt::err::kInvalidRecordDeclaration);
  text = ReportedText("C:\\KV_TIC File could not be opened", &shown);
  EXPECT_EQ(shown, 1);
  EXPECT_NE(text.find("Cause: C:\\KV_TIC File could not be opened"), std::string::npos) << text;
  EXPECT_EQ(text.find("File :"), std::string::npos) << text;
  EXPECT_NE(text.find("Error: 47 - Invalid Record Declaration"), std::string::npos) << text;
}

TEST(FileError, ReportIsCutTo198Characters) {
  rt::Byte shown = 0;
  rt::SetError(rt::err::kPathNotFound, "C:\\X");
  const std::string text = ReportedText(std::string(250, 'c'), &shown);
  EXPECT_EQ(shown, 1);
  // The box wraps the text; the cause keeps 198 - 7 characters, and no room is left for the rest.
  const std::string cause = text.substr(text.find("Cause:"));
  EXPECT_EQ(std::count(cause.begin(), cause.end(), 'c'), 191) << text;
  EXPECT_EQ(text.find("Error:"), std::string::npos) << text;
}

}  // namespace
