// The directory and file pickers on temporary drives: lists, the walk, the results and the restore.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/select_directory.h"
#include "app/select_file.h"
#include "runtime/dos_view.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "tests/support/screen_helper.h"
#include "tests/support/temp_drives.h"

namespace {

namespace ui = rt::ui;

// Alt with a letter goes straight to a control: D to the directory list of the directory picker, F
// to the list of files, O to Ok and C to Cancel. The scripts use these instead of counting Tabs
// from the Mask field, where typing starts.
const int kAltD = ui::AltKey('D');
const int kAltF = ui::AltKey('F');
const int kAltO = ui::AltKey('O');
const int kAltC = ui::AltKey('C');

// Six 8-character names and one of 6 below the root: "C:\AAAAAAAA\...\BBBBBB" has 63 characters.
const std::string kDeep63 = "AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/BBBBBB";
// The same directory as the picker must return it: the drive added and backslashes for slashes.
// Its length is 3 + 6 * 9 + 6 = 63.
const std::string kDeep63Dos = "C:\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBBBB";
// Five 8-character names and one of 10 chars (8.3) below the root: 59 characters, the deepest a
// directory search name of 63 ("\*.*" added) allows; "LONGER.DIR" inside it is 70.
const std::string kDeep59 = "AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/CCCCCC.CCC";
// DOS spelling of the directory above. It can be listed itself, while LONGER.DIR inside it is
// refused and the file in it has a path too long to return.
const std::string kDeep59Dos = "C:\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\CCCCCC.CCC";

// Gives one key code for each character. The braces hold two iterators, which cannot convert to
// int, so the vector is built from the range and not from a list of two values.
std::vector<int> Typed(std::string_view text) { return {text.begin(), text.end()}; }

// Opens the picker in start with the keys scripted; each case has a session of its own, so a
// screen left from an earlier case is never taken for this one's.
void RunPicker(ui::VirtualSession& session, void (*picker)(), const std::string& start, const std::vector<int>& keys) {
  // A failed ASSERT here leaves only this helper, before the picker starts; the calling test goes
  // on to its own checks.
  ASSERT_TRUE(rt::Dos().SetPath(start)) << start;
  // The picker keeps control until it is closed, so the whole script has to be in the queue before
  // the call.
  for (int key : keys) session->Key(key);
  picker();
}

// Lets a case put typed text in front of special keys: Typed("*.TXT") and {Tab, Enter} become
// seven key codes in order.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const std::vector<int>& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// C:\TEMP holds three directories (one sorting before "..\") and three files besides a hidden one;
// D: was left in D:\DATA; E: is mapped but its host directory is gone, so it is not ready.
class Pickers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The minus sign comes before the full stop in character order, so -OLD is listed above "..\"
    // and shows that "..\" is sorted in with the names and not put on top.
    drives_.MakeDir('C', "TEMP/-OLD");
    drives_.MakeDir('C', "TEMP/ARCHIVE");
    drives_.MakeDir('C', "TEMP/SUB");
    // B.TXT is written before A.ZIP, so a list in name order cannot be the order of creation by
    // chance.
    drives_.WriteFile('C', "TEMP/B.TXT", "b");
    drives_.WriteFile('C', "TEMP/A.ZIP", "a");
    drives_.WriteFile('C', "TEMP/README", "r");
    // Must appear in no list; the expected screens go from README straight to empty rows.
    drives_.WriteFile('C', "TEMP/.hidden", "h");
    drives_.WriteFile('C', "TEMP/SUB/NOTE.TXT", "n");
    drives_.MakeDir('C', kDeep63);
    drives_.MakeDir('C', kDeep59 + "/LONGER.DIR");
    drives_.WriteFile('C', kDeep59 + "/ABCDEFGH.TXT", "x");
    drives_.MakeDir('D', "DATA/NEW");
    drives_.WriteFile('D', "DATA/D.TXT", "d");
    // Makes F: a ready drive with nothing in it, in contrast to E:, whose host directory is
    // removed on the next line.
    drives_.MakeDir('F', "");
    std::filesystem::remove_all(drives_.Root('E'));
    // Each drive keeps a current directory of its own. Choosing [-D-] goes to this one and not to
    // the root of D:.
    rt::Dos().SetPath("D:\\DATA");
    // A value from before the call, so an empty result after Cancel shows that the picker blanked
    // the variable and did not merely leave it alone.
    kv::WorkTextFileName = "C:\\CALLER";
  }

  kvtest::TempDrives drives_{"CDEF"};
};

// One scripted visit to a picker: where it starts, the keys it gets and what must hold once it has
// closed.
struct WalkCase {
  const char* name;
  void (*picker)();
  std::string start;
  std::vector<int> keys;
  std::string result;             // WorkTextFileName afterwards
  // The default lets a case leave this out unless it walks about on drive D.
  std::string d_current = "D:\\DATA";  // where drive D was left
};

TEST_F(Pickers, ReturnTheChoiceAndRestoreTheStart) {
  const std::vector<WalkCase> cases = {
      {"directory: Ok at once", kv::SelectDirectory, "C:\\TEMP", {kAltO}, "C:\\TEMP"},
      {"directory: Ok at a root gives the drive", kv::SelectDirectory, "C:\\", {kAltO}, "C:"},
      // "..\" is the only entry of SUB before the drives.
      {"directory: ..\\ names the parent", kv::SelectDirectory, "C:\\TEMP\\SUB", {kAltD, ui::kEnter, kAltO},
       "C:\\TEMP"},
      // -OLD ..\ ARCHIVE SUB [-C-] [-D-] [-E-] [-F-]: Down 3 is SUB.
      {"directory: into a subdirectory", kv::SelectDirectory, "C:\\TEMP",
       {kAltD, ui::kDown, ui::kDown, ui::kDown, ui::kEnter, kAltO}, "C:\\TEMP\\SUB"},
      // The root of C: lists AAAAAAAA TEMP [-C-] [-D-] ...: Down 3 is [-D-].
      {"directory: a drive entry goes to that drive's current directory", kv::SelectDirectory, "C:\\",
       {kAltD, ui::kDown, ui::kDown, ui::kDown, ui::kEnter, kAltO}, "D:\\DATA"},
      {"directory: a drive that is not ready does nothing", kv::SelectDirectory, "C:\\TEMP",
       {kAltD, ui::kEnd, ui::kUp, ui::kEnter, kAltO}, "C:\\TEMP"},
      {"directory: Tab out of the list does nothing", kv::SelectDirectory, "C:\\TEMP",
       {kAltD, ui::kTab, kAltO}, "C:\\TEMP"},
      {"directory: a new mask lists the same directories", kv::SelectDirectory, "C:\\TEMP",
       Join({Typed("*.TXT"), {ui::kTab, ui::kDown, ui::kDown, ui::kDown, ui::kEnter, kAltO}}), "C:\\TEMP\\SUB"},
      // NEW is the entry below "..\" in D:\DATA.
      {"directory: Esc after walking to another drive", kv::SelectDirectory, "C:\\",
       {kAltD, ui::kDown, ui::kDown, ui::kDown, ui::kEnter, ui::kDown, ui::kEnter, ui::kEsc}, "",
       "D:\\DATA\\NEW"},
      {"directory: Enter on Cancel after walking", kv::SelectDirectory, "C:\\TEMP",
       {kAltD, ui::kEnter, ui::kTab, ui::kTab, ui::kEnter}, ""},
      {"directory: Cancel by its hot letter", kv::SelectDirectory, "C:\\TEMP\\SUB", {kAltD, ui::kEnter, kAltC}, ""},
      {"directory: a 63-character start comes back whole", kv::SelectDirectory, kDeep63Dos, {kAltO}, kDeep63Dos},
      {"directory: a 63-character start is restored after Cancel", kv::SelectDirectory, kDeep63Dos,
       {kAltD, ui::kEnter, ui::kEsc}, ""},
      {"directory: an empty drive root stays open", kv::SelectDirectory, "F:\\", {kAltO}, "F:"},
      {"file: Ok takes the highlighted file", kv::SelectFile, "C:\\TEMP", {kAltF, ui::kDown, kAltO},
       "C:\\TEMP\\B.TXT"},
      {"file: Enter on a file", kv::SelectFile, "C:\\TEMP", {kAltF, ui::kEnter}, "C:\\TEMP\\A.ZIP"},
      {"file: a lower-case mask is used in upper case", kv::SelectFile, "C:\\TEMP",
       Join({Typed("*.txt"), {ui::kTab, ui::kEnter}}), "C:\\TEMP\\B.TXT"},
      // The Directories list has no hot letter: Tab goes there from the Files list.
      {"file: ..\\ lists the parent's files", kv::SelectFile, "C:\\TEMP\\SUB",
       {kAltF, ui::kTab, ui::kEnter, kAltF, ui::kEnter}, "C:\\TEMP\\A.ZIP"},
      {"file: a subdirectory's files", kv::SelectFile, "C:\\TEMP",
       {kAltF, ui::kTab, ui::kDown, ui::kDown, ui::kDown, ui::kEnter, kAltF, ui::kEnter}, "C:\\TEMP\\SUB\\NOTE.TXT"},
      {"file: a drive entry shows that drive's files", kv::SelectFile, "C:\\TEMP\\SUB",
       {kAltF, ui::kTab, ui::kDown, ui::kDown, ui::kEnter, kAltF, ui::kEnter}, "D:\\DATA\\D.TXT"},
      {"file: a drive that is not ready does nothing", kv::SelectFile, "C:\\TEMP",
       {kAltF, ui::kTab, ui::kEnd, ui::kUp, ui::kEnter, kAltF, ui::kEnter}, "C:\\TEMP\\A.ZIP"},
      // Esc would be left over if Ok on "  NO MATCH  " had closed the dialog.
      {"file: Ok on NO MATCH keeps the dialog open", kv::SelectFile, "C:\\TEMP",
       Join({Typed("*.XYZ"), {ui::kTab, kAltO, ui::kEsc}}), ""},
      {"file: Esc after walking to another drive", kv::SelectFile, "C:\\TEMP",
       {kAltF, ui::kTab, ui::kEnd, ui::kUp, ui::kUp, ui::kEnter, ui::kDown, ui::kEnter, ui::kEsc}, "",
       "D:\\DATA\\NEW"},
      {"file: an empty drive root stays open", kv::SelectFile, "F:\\", {kAltO, ui::kEsc}, ""},
      // The message boxes take the Enter after the refused step; the picker then goes on.
      {"directory: a directory too deep to list is not entered", kv::SelectDirectory, kDeep59Dos,
       {kAltD, ui::kDown, ui::kEnter, ui::kEnter, kAltO}, kDeep59Dos},
      {"file: a path too long to return is not returned", kv::SelectFile, kDeep59Dos,
       {kAltF, ui::kEnter, ui::kEnter, ui::kEsc}, ""},
      {"file: a mask naming a directory keeps the old mask", kv::SelectFile, "C:\\TEMP",
       Join({Typed("..\\*.*"), {ui::kTab, ui::kEnter, ui::kTab, ui::kEnter}}), "C:\\TEMP\\A.ZIP"},
      {"file: a mask naming a drive keeps the old mask", kv::SelectFile, "C:\\TEMP",
       Join({Typed("D:*.TXT"), {ui::kTab, ui::kEnter, ui::kTab, ui::kDown, kAltO}}), "C:\\TEMP\\B.TXT"},
      {"directory: a mask naming a directory is refused as well", kv::SelectDirectory, "C:\\TEMP",
       Join({Typed("SUB/*.*"), {ui::kTab, ui::kEnter, kAltO}}), "C:\\TEMP"},
  };
  for (const WalkCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    // An earlier case may have left drive D in D:\DATA\NEW, so it is put back before each one.
    ASSERT_TRUE(rt::Dos().SetPath("D:\\DATA"));
    kv::WorkTextFileName = "C:\\CALLER";
    // An exception out of the picker fails the case, with the text on the screen as the
    // explanation.
    ASSERT_NO_THROW(RunPicker(session, tc.picker, tc.start, tc.keys)) << session->Text();
    EXPECT_EQ(kv::WorkTextFileName.str(), tc.result);
    // Holds after Ok as well as after Cancel: the choice comes back only in WorkTextFileName, and
    // the program's current directory is the start again.
    EXPECT_EQ(rt::Dos().CurrentDirectory(), tc.start);
    // Only the starting directory is restored. Another drive visited on the way keeps the
    // directory to which the operator moved it.
    EXPECT_EQ(rt::Dos().CurrentDirectory('D'), tc.d_current);
    // Keys left over would mean that the picker closed earlier than the script expects, as with
    // the Esc after Ok on NO MATCH.
    EXPECT_EQ(session->Pending(), 0u);
  }
}

// One picture of a picker: the keys that lead to it and the rows that must then be on the screen.
struct ScreenCase {
  const char* name;
  void (*picker)();
  std::string start;
  std::vector<int> keys;
  // Both ends count: 4 to 21 are the 18 rows of the whole directory picker. A case names only the
  // rows it is about.
  int first, last;  // screen rows compared
  // The rows from first to last, each closed by a line break and without blanks after the frame.
  std::string shown;
};

// Rows 7 to 15 of the directory picker in C:\TEMP, which ..\ of SUB shows as well.
const std::string kDirectoryRowsInTemp =
    "                 ║  Current:  C:\\TEMP\\                        ║\n"
    "                 ║                                            ║\n"
    "                 ║  Directories                               ║\n"
    "                 ║  -OLD               ▲                      ║\n"
    "                 ║  ..\\                █      Ok              ║\n"
    "                 ║  ARCHIVE            ░                      ║\n"
    "                 ║  SUB                ░      Cancel          ║\n"
    "                 ║  [-C-]              ░                      ║\n"
    "                 ║  [-D-]              ░                      ║\n";
// Rows 6 to 12 of the file picker in C:\TEMP with the mask *.*, which a refused mask keeps.
const std::string kFileRowsInTemp =
    "               ║  Mask:     *.*                                 ║\n"
    "               ║  Current:  C:\\TEMP\\                            ║\n"
    "               ║                                                ║\n"
    "               ║  Files                 Directories             ║\n"
    "               ║  A.ZIP            ▲    -OLD               ▲    ║\n"
    "               ║  B.TXT            █    ..\\                █    ║\n"
    "               ║  README           ░    ARCHIVE            ░    ║\n";

// Unlike the walks, these scripts stop short of closing the picker, so it is left waiting for a
// key with the screen to be compared.
TEST_F(Pickers, ShowWhatThereIs) {
  // Changing a frame, a list's height or the fixture's directories changes several pictures at
  // once; the two shared blocks above keep equal rows in one place. Current holds 30 characters,
  // so the 63-character start shows "C:\" and three names with their backslashes: 3 + 3 * 9 = 30.
  // In the refused directory the entries are "..\" and LONGER.DIR, so one Down and Enter bring up
  // the box.
  const std::vector<ScreenCase> cases = {
      {"directory: C:\\TEMP with ..\\ sorted in and the drives after", kv::SelectDirectory, "C:\\TEMP", {}, 4, 21,
          "                 ╔═════════════ Select Directory ═════════════╗\n"
          "                 ║                                            ║\n"
          "                 ║  Mask:     *.*                             ║\n"
          + kDirectoryRowsInTemp +
          "                 ║  [-E-]              ░                      ║\n"
          "                 ║  [-F-]              ░                      ║\n"
          "                 ║                     ░                      ║\n"
          "                 ║                     ▼                      ║\n"
          "                 ║                                            ║\n"
          "                 ╚════════════════════════════════════════════╝\n"},
      {"directory: a root has no ..\\", kv::SelectDirectory, "C:\\", {}, 10, 15,
          "                 ║  AAAAAAAA           ▲                      ║\n"
          "                 ║  TEMP               █      Ok              ║\n"
          "                 ║  [-C-]              ░                      ║\n"
          "                 ║  [-D-]              ░      Cancel          ║\n"
          "                 ║  [-E-]              ░                      ║\n"
          "                 ║  [-F-]              ░                      ║\n"},
      {"directory: ..\\ in SUB shows C:\\TEMP", kv::SelectDirectory, "C:\\TEMP\\SUB", {kAltD, ui::kEnter}, 7, 15,
          kDirectoryRowsInTemp},
      {"directory: an empty drive root shows the drives", kv::SelectDirectory, "F:\\", {}, 7, 13,
          "                 ║  Current:  F:\\                             ║\n"
          "                 ║                                            ║\n"
          "                 ║  Directories                               ║\n"
          "                 ║  [-C-]              ▲                      ║\n"
          "                 ║  [-D-]              █      Ok              ║\n"
          "                 ║  [-E-]              ░                      ║\n"
          "                 ║  [-F-]              ░      Cancel          ║\n"},
      {"directory: a directory too deep to list is refused", kv::SelectDirectory, kDeep59Dos, {kAltD, ui::kDown, ui::kEnter}, 11, 13,
          "             █          This directory cannot be listed:         █\n"
          "             █       its path is longer than 59 characters.      █\n"
          "             █                                                   █\n"},
      {"file: C:\\TEMP with its files in name order", kv::SelectFile, "C:\\TEMP", {}, 4, 22,
          "               ╔═════════════════ Select File ══════════════════╗\n"
          "               ║                                                ║\n"
          + kFileRowsInTemp +
          "               ║                   ░    SUB                ░    ║\n"
          "               ║                   ░    [-C-]              ░    ║\n"
          "               ║                   ░    [-D-]              ░    ║\n"
          "               ║                   ░    [-E-]              ░    ║\n"
          "               ║                   ▼    [-F-]              ▼    ║\n"
          "               ║                                                ║\n"
          "               ║           Ok                Cancel             ║\n"
          "               ║                                                ║\n"
          "               ║                                                ║\n"
          "               ╚════════════════════════════════════════════════╝\n"},
      {"file: a lower-case mask is stored in upper case", kv::SelectFile, "C:\\TEMP", Join({Typed("*.txt"), {ui::kTab}}), 6, 11,
          "               ║  Mask:     *.TXT                               ║\n"
          "               ║  Current:  C:\\TEMP\\                            ║\n"
          "               ║                                                ║\n"
          "               ║  Files                 Directories             ║\n"
          "               ║  B.TXT            ▲    -OLD               ▲    ║\n"
          "               ║                   █    ..\\                █    ║\n"},
      {"file: a mask matching nothing", kv::SelectFile, "C:\\TEMP", Join({Typed("*.XYZ"), {ui::kTab}}), 6, 10,
          "               ║  Mask:     *.XYZ                               ║\n"
          "               ║  Current:  C:\\TEMP\\                            ║\n"
          "               ║                                                ║\n"
          "               ║  Files                 Directories             ║\n"
          "               ║    NO MATCH       ▲    -OLD               ▲    ║\n"},
      {"file: Current shows the first 30 characters", kv::SelectFile, kDeep63Dos, {}, 7, 7,
          "               ║  Current:  C:\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\      ║\n"},
      {"file: an empty drive root shows NO MATCH and the drives", kv::SelectFile, "F:\\", {}, 9, 14,
          "               ║  Files                 Directories             ║\n"
          "               ║    NO MATCH       ▲    [-C-]              ▲    ║\n"
          "               ║                   █    [-D-]              █    ║\n"
          "               ║                   ░    [-E-]              ░    ║\n"
          "               ║                   ░    [-F-]              ░    ║\n"
          "               ║                   ░                       ░    ║\n"},
      {"file: a mask naming a directory is refused", kv::SelectFile, "C:\\TEMP", Join({Typed("..\\*.*"), {ui::kTab}}), 11, 13,
          "             █        A mask names files, not directories:       █\n"
          "             █          it may not hold \":\", \"\\\" or \"/\".         █\n"
          "             █         Choose the directory in the list.         █\n"},
      {"file: the refused mask keeps its old value and list", kv::SelectFile, "C:\\TEMP", Join({Typed("..\\*.*"), {ui::kTab, ui::kEnter}}), 6, 12,
          kFileRowsInTemp},
      {"file: a file path too long to return is refused", kv::SelectFile, kDeep59Dos, {kAltF, ui::kEnter}, 11, 13,
          "             █         This path is too long to be used:         █\n"
          "             █          it has more than 64 characters.          █\n"
          "             █                                                   █\n"},
  };
  for (const ScreenCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    // Captures the screen at the moment the picker asks for a key and the script has none left.
    const kvtest::WaitingScreen waiting =
        kvtest::ScreenWhenWaiting([&] { RunPicker(session, tc.picker, tc.start, tc.keys); });
    // An empty text means that the picker returned without ever waiting, so there is no picture to
    // compare.
    ASSERT_FALSE(waiting.text.empty()) << "the picker closed";
    // Dump gives the frame and scroll bar characters as well, so the position of every column is
    // checked and not only the names.
    EXPECT_EQ(session->Dump(tc.first, tc.last), tc.shown);
    EXPECT_EQ(rt::Dos().CurrentDirectory(), tc.start);  // restored also when the wait ends it
  }
}

// The list's first entry is on screen row 10: the window is centred from row 4 and its lists start
// on window row 7; the file picker's Files list is in screen column 18 and up.
TEST_F(Pickers, DoubleClickOpensAnEntry) {
  // A double click in place of the keys that would highlight and open an entry.
  struct ClickCase {
    const char* name;
    void (*picker)();
    std::string start;
    // Screen position of the click. Row 10 is the first entry, so row 11 in the file list of
    // C:\TEMP is B.TXT, after A.ZIP.
    int row, col;
    // Keys after the click. The directory picker only moves to the parent and still needs Ok; a
    // double click on a file closes the file picker, so nothing may follow.
    std::vector<int> then;
    std::string result;
  };
  const std::vector<ClickCase> cases = {
      {"directory: ..\\ of SUB", kv::SelectDirectory, "C:\\TEMP\\SUB", 10, 22, {kAltO}, "C:\\TEMP"},
      {"file: the second file", kv::SelectFile, "C:\\TEMP", 11, 20, {}, "C:\\TEMP\\B.TXT"},
  };
  for (const ClickCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    // Queued before RunPicker adds its keys, so the picker gets the click first and Ok after it.
    session->DoubleClick(tc.row, tc.col);
    ASSERT_NO_THROW(RunPicker(session, tc.picker, tc.start, tc.then)) << session->Text();
    EXPECT_EQ(kv::WorkTextFileName.str(), tc.result);
  }
}

// A current directory that is gone from the host (as one that cannot be read) lists nothing of
// its own; the picker stays open with "..\\" and the drives, so the operator can walk away.
TEST_F(Pickers, AVanishedDirectoryKeepsThePickerOpen) {
  // Both pickers are plain functions of one type, so they can share the loop; only the keys and
  // the expected result differ.
  for (void (*picker)() : {kv::SelectDirectory, kv::SelectFile}) {
    ui::VirtualSession session;
    // The directory has to exist for SetPath to succeed, so it is removed only after it has become
    // the current one.
    ASSERT_TRUE(rt::Dos().SetPath("C:\\TEMP\\SUB"));
    std::filesystem::remove_all(drives_.Host('C', "TEMP/SUB"));
    if (picker == kv::SelectDirectory) {
      // With no subdirectories left to list, "..\" is the first entry: Enter goes to C:\TEMP and
      // Ok returns it.
      session->Keys({kAltD, ui::kEnter, kAltO});  // "..\\"
    } else {
      // The Files list has nothing to choose, so Tab goes on to the directories, Enter on "..\"
      // lists C:\TEMP, and Alt+F with Enter takes its first file, A.ZIP.
      session->Keys({kAltF, ui::kTab, ui::kEnter, kAltF, ui::kEnter});
    }
    ASSERT_NO_THROW(picker()) << session->Text();
    EXPECT_EQ(kv::WorkTextFileName.str(), picker == kv::SelectDirectory ? "C:\\TEMP" : "C:\\TEMP\\A.ZIP");
    // The second picker starts in the same directory, and its SetPath would fail without it.
    drives_.MakeDir('C', "TEMP/SUB");
  }
}

}  // namespace
