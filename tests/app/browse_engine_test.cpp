// Scripted browses over a real keyword file on the virtual terminal: paging, locating, the page after
// the procedure's adds, changes and deletes, another process's change, nested browses.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/browse_engine.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/support/data_file_fixture.h"

namespace {

namespace ui = rt::ui;
using kvtest::Keyword;
using Line = rt::FString<40>;

// F8 opens a browse inside the browse; F9 lets another process act on the highlighted record.
constexpr int kOpenInner = ui::FunctionKey(8);
constexpr int kOtherStation = ui::FunctionKey(9);

const std::vector<std::string> kTwelve = {"alpha", "bravo", "charlie", "delta", "echo",  "foxtrot",
                                          "golf",  "hotel", "india",   "juliet", "kilo", "lima"};

// What the procedure does when an accept ends with a key: the form it would run, cut to its effect.
struct Actions {
  std::string add{};                                // Ins adds a record with this phrase
  std::function<void(kv::KeyRecord&)> change{};     // Enter changes the highlighted record
  std::function<void(const std::string&)> other{};  // F9: another process acts on the highlighted phrase
};

// A small browse procedure over the KEY file: one heading line, five page lines, a Close button
// and a locator on the first phrase. F8 opens a browse in K_ORDER inside it.
class TestBrowse {
  // The list is declared first: the engine's start rests on the list being the window's field 1.
  static constexpr int kList = 1;

  rt::DataFile& file_;
  kv::KeyRecord& record_;
  int key_;
  Actions actions_;
  uint8_t locator_case_;
  std::vector<std::string>* events_;
  rt::Queue<Line> list_;
  bool begun_ = false;

 public:
  TestBrowse(rt::DataFile& file, kv::KeyRecord& record, int key, const Actions& actions, uint8_t locator_case = 0,
             std::vector<std::string>* events = nullptr)
      : file_(file), record_(record), key_(key), actions_(actions), locator_case_(locator_case), events_(events) {
    list_.buffer = key == kv::keys::kKeyPhrase ? "Phrase" : "Order";
    list_.Add();
  }
  ~TestBrowse() {
    if (begun_) kv::BrowseEngineEnd();
  }

  ui::Window window{ui::WindowDecl{
      .row = 1, .col = 1, .height = 12, .width = 40, .frame = ui::Frame::kNone, .alerts = {kOpenInner, kOtherStation},
      .controls = {ui::List(2, 2, 6, 30, list_).Fixed(1).Ends(kv::BrowseListEnds()),  // 1
                   ui::Button(9, 2, " &Close ").Key(ui::kEsc),
                   ui::Entry(10, 2, "s20", &record_.PHRASE)}}};

  void Run() {
    const int close = window.FieldNumber(" &Close "), locator = window.FieldNumber(&record_.PHRASE);
    window.Open();
    kv::BrowseEngineBegin(window, kList, locator, report_highlight, locator_case_);
    begun_ = true;
    kv::BrowseQueue<Line> lines(list_);
    int empties = 0;
    for (;;) {
      const kv::BrowseEvent event = kv::BrowseEngineStep(file_, key_, lines);
      if (events_) events_->push_back(std::to_string(event) + (event == kv::kBrowseIdle
                                                                   ? "(key " + std::to_string(ui::LastKey()) + ")"
                                                                   : ""));
      switch (event) {
        case kv::kBrowseFormatLine:
          list_.buffer = record_.PHRASE.str() + " " + std::to_string(record_.ORDER);
          break;
        case kv::kBrowseListEmpty:
          // Once the list stays current (the engine starts over); then the procedure leaves it.
          if (++empties == 2) window.Select(close);
          break;
        case kv::kBrowseHighlightMoved:
          reported.push_back(record_.PHRASE.str());
          break;
        case kv::kBrowsePrepareLocate:
          record_.PHRASE2.Clear();
          record_.PHRASE3.Clear();
          break;
        case kv::kBrowseControlAccepted:
          if (window.Completed() == close) return;
          if (window.Completed() == locator) located = rt::Clip(window.FieldText(locator));
          Act(ui::LastKey());
          break;
        default:
          break;
      }
    }
  }

  std::string located;  // the text of the last locate, as the locator field held it
  uint8_t report_highlight = 0;
  std::vector<std::string> reported;  // the records in the buffer at each report of a new highlight

  // The queue as lines, the highlighted one marked with ">".
  std::string Page() const {
    std::string page;
    for (size_t n = 1; n <= list_.Count(); ++n)
      page += std::string(static_cast<int>(n) == window.Choice(kList) ? ">" : " ") + list_.At(n).str() + "\n";
    return page;
  }

 private:
  void Act(int key) {
    if (key == ui::kIns) {
      record_ = Keyword(100, actions_.add);
      file_.Add();
    } else if (key == ui::kEnter && actions_.change) {
      actions_.change(record_);
      file_.Put();
    } else if (key == ui::kDel) {
      file_.Delete();
    } else if (key == ui::kCtrlEnter) {
      file_.GetByRecord(0);  // a cancelled form leaves no current record
    } else if (key == kOtherStation && actions_.other) {
      actions_.other(record_.PHRASE.str());
    } else if (key == kOpenInner) {
      kv::KeyRecord saved = record_;
      TestBrowse inner(file_, record_, kv::keys::kKeyOrder, {});
      inner.Run();
      inner.window.Close();
      record_ = saved;
      file_.GetByRecord(0);  // nothing changed here: the outer page is shown again as it was
    }
  }

};

// Runs in a forked process: opens the file as another station would and changes one record.
void OtherStation(const std::string& phrase, const std::function<void(rt::DataFile&, kv::KeyRecord&)>& act) {
  const pid_t pid = fork();
  if (pid == 0) {
    kv::KeyRecord record;
    rt::DataFile file(kv::KeyDecl(), &record, kvtest::DataFileNameView);
    record.PHRASE = phrase;
    if (file.Open() && file.GetByKey(kv::keys::kKeyPhrase)) act(file, record);
    _exit(rt::ErrorCode());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::string KeyName(int key) {
  switch (key) {
    case ui::kUp: return "Up";
    case ui::kDown: return "Down";
    case ui::kPgUp: return "PgUp";
    case ui::kPgDn: return "PgDn";
    case ui::kCtrlPgUp: return "Ctrl+PgUp";
    case ui::kCtrlPgDn: return "Ctrl+PgDn";
    case ui::kEnter: return "Enter";
    case ui::kIns: return "Ins";
    case ui::kDel: return "Del";
    case ui::kCtrlEnter: return "Ctrl+Enter";
    case ui::kTab: return "Tab";
    case ui::kEnd: return "End";
    case ui::kEsc: return "Esc";
    case ui::kBackspace: return "Backspace";
    case kOpenInner: return "F8";
    case kOtherStation: return "F9";
    default: return std::string(1, static_cast<char>(key));
  }
}

std::vector<int> Typed(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

struct BrowseCase {
  const char* name;
  std::vector<std::string> records;
  std::vector<int> keys;
  Actions actions;
  std::string page;    // the queue after the script, ">" on the highlighted line
  std::string events{};  // when not empty: the events the steps returned, in order
  size_t beeps = 0;
};

class BrowseEngineTest : public kvtest::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    CreateOpen(file_);
    kv::InitBrowseEngineData();
  }
  void TearDown() override {
    file_.Close();
    DataFileTest::TearDown();
  }

  void Fill(const std::vector<std::string>& phrases) {
    int order = 0;
    for (const std::string& phrase : phrases) {
      record_ = Keyword(order += 10, phrase);
      ASSERT_TRUE(file_.Add()) << phrase;
    }
  }

  // Runs the browse over the script until it waits for a key the script lacks; prints the script,
  // the events and the page.
  void RunCase(const BrowseCase& tc, uint8_t locator_case = 0) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    Fill(tc.records);
    for (int key : tc.keys) session->Key(key);
    std::vector<std::string> events;
    TestBrowse browse(file_, record_, kv::keys::kKeyPhrase, tc.actions, locator_case, &events);
    EXPECT_THROW(browse.Run(), ui::ScriptExhausted);
    std::ostringstream script, trace;
    for (int key : tc.keys) script << KeyName(key) << " ";
    for (const std::string& event : events) trace << event << " ";
    std::cout << "[" << tc.name << "] keys: " << script.str() << "\n" << browse.Page();
    EXPECT_EQ(browse.Page(), tc.page);
    if (!tc.events.empty()) {
      EXPECT_EQ(trace.str(), tc.events);
    }
    EXPECT_EQ(session->Beeps().size(), tc.beeps);
    if (tc.beeps > 0) {
      EXPECT_EQ(session->Beeps().front(), std::make_pair(150, 160));
    }
  }

  kv::KeyRecord record_;
  rt::DataFile file_{kv::KeyDecl(), &record_, kvtest::DataFileNameView};
};

TEST_F(BrowseEngineTest, ScriptedBrowsesShowTheFileAsItNowIs) {
  const std::string first_page = " Phrase\n>alpha 10\n bravo 20\n charlie 30\n delta 40\n echo 50\n";
  const std::string last_page = " Phrase\n hotel 80\n india 90\n juliet 100\n kilo 110\n>lima 120\n";
  const std::vector<BrowseCase> cases = {
      // Opening reads one page: five records (5 events 4, each formatted by a 1).
      {"opening", kTwelve, {}, {}, first_page, "5 4 1 4 1 4 1 4 1 4 1 "},
      {"empty key order", {}, {}, {}, " Phrase\n", "5 6 3 5 6 3 "},
      {"short table from the first record", {"charlie", "alpha", "bravo"}, {}, {},
       " Phrase\n>alpha 20\n bravo 30\n charlie 10\n"},
      {"short table after Ctrl+PgDn", {"charlie", "alpha", "bravo"}, {ui::kCtrlPgDn}, {},
       " Phrase\n alpha 20\n bravo 30\n>charlie 10\n"},
      {"Down on the last record of a short table", {"charlie", "alpha", "bravo"}, {ui::kEnd, ui::kDown}, {},
       " Phrase\n alpha 20\n bravo 30\n>charlie 10\n"},
      {"Down on the last record", kTwelve, {ui::kCtrlPgDn, ui::kDown}, {}, last_page},
      {"Up on the first record", kTwelve, {ui::kUp}, {}, first_page},
      {"PgDn goes to the last line first", kTwelve, {ui::kPgDn}, {},
       " Phrase\n alpha 10\n bravo 20\n charlie 30\n delta 40\n>echo 50\n"},
      // A page scroll reads the edge line's record and a page: five more records come in.
      {"a second PgDn scrolls a page", kTwelve, {ui::kPgDn, ui::kPgDn}, {},
       " Phrase\n foxtrot 60\n golf 70\n hotel 80\n india 90\n>juliet 100\n",
       "5 4 1 4 1 4 1 4 1 4 1 4 1 4 1 4 1 4 1 4 1 "},
      {"PgDn at the end of the key order", kTwelve, {ui::kCtrlPgDn, ui::kPgDn}, {}, last_page},
      {"PgUp goes to the first line first", kTwelve, {ui::kCtrlPgDn, ui::kPgUp}, {},
       " Phrase\n>hotel 80\n india 90\n juliet 100\n kilo 110\n lima 120\n"},
      {"a second PgUp scrolls a page", kTwelve, {ui::kCtrlPgDn, ui::kPgUp, ui::kPgUp}, {},
       " Phrase\n>charlie 30\n delta 40\n echo 50\n foxtrot 60\n golf 70\n"},
      {"Down on the last line scrolls one record", kTwelve, {ui::kPgDn, ui::kDown}, {},
       " Phrase\n bravo 20\n charlie 30\n delta 40\n echo 50\n>foxtrot 60\n", "5 4 1 4 1 4 1 4 1 4 1 4 1 "},
      {"Up on the first line scrolls one record", kTwelve, {ui::kCtrlPgDn, ui::kPgUp, ui::kUp}, {},
       " Phrase\n>golf 70\n hotel 80\n india 90\n juliet 100\n kilo 110\n"},
      {"Ctrl+PgUp goes back to the first page", kTwelve, {ui::kCtrlPgDn, ui::kCtrlPgUp}, {}, first_page},
      {"a located value after every key", kTwelve, Concat({Typed("zz"), {ui::kEnter}}), {}, last_page},
      {"a located value near the end", kTwelve, Concat({Typed("ju"), {ui::kEnter}}), {},
       " Phrase\n hotel 80\n india 90\n>juliet 100\n kilo 110\n lima 120\n"},
      {"a located value in the middle", kTwelve, Concat({Typed("E"), {ui::kEnter}}), {},
       " Phrase\n>echo 50\n foxtrot 60\n golf 70\n hotel 80\n india 90\n"},
      {"a blank locate changes nothing", kTwelve, {ui::kDown, ' ', ui::kEnter}, {},
       " Phrase\n alpha 10\n>bravo 20\n charlie 30\n delta 40\n echo 50\n"},
      {"an added record", kTwelve, {ui::kIns}, {.add = "golfer"},
       " Phrase\n>golfer 100\n hotel 80\n india 90\n juliet 100\n kilo 110\n"},
      {"an added record near the end", kTwelve, {ui::kIns}, {.add = "zulu"},
       " Phrase\n india 90\n juliet 100\n kilo 110\n lima 120\n>zulu 100\n"},
      {"a change keeping the key", kTwelve, {ui::kDown, ui::kEnter},
       {.change = [](kv::KeyRecord& r) { r.ORDER = 21; }},
       " Phrase\n alpha 10\n>bravo 21\n charlie 30\n delta 40\n echo 50\n"},
      {"a change of the key", kTwelve, {ui::kDown, ui::kEnter},
       {.change = [](kv::KeyRecord& r) { r.PHRASE = "kilo2"; }},
       " Phrase\n india 90\n juliet 100\n kilo 110\n>kilo2 20\n lima 120\n"},
      {"delete of the highlighted record", kTwelve, {ui::kDown, ui::kDel}, {},
       " Phrase\n alpha 10\n>charlie 30\n delta 40\n echo 50\n foxtrot 60\n"},
      {"delete of the last shown record", kTwelve, {ui::kCtrlPgDn, ui::kDel}, {},
       " Phrase\n hotel 80\n india 90\n juliet 100\n>kilo 110\n"},
      {"delete of the only record", {"alpha"}, {ui::kDel}, {}, " Phrase\n",
       "5 4 1 2 6 5 6 3 5 6 3 "},
      {"a cancelled form", kTwelve, {ui::kDown, ui::kCtrlEnter}, {},
       " Phrase\n alpha 10\n>bravo 20\n charlie 30\n delta 40\n echo 50\n"},
      {"a nested browse leaves the outer page as it was", kTwelve,
       {ui::kDown, kOpenInner, ui::kPgDn, ui::kPgDn, ui::kEsc, ui::kDown}, {},
       " Phrase\n alpha 10\n bravo 20\n>charlie 30\n delta 40\n echo 50\n"},
      // Another station deletes or re-keys the highlighted record; leaving the list notices it.
      {"another process deletes the highlighted record", kTwelve, {ui::kDown, ui::kDown, kOtherStation, ui::kTab},
       {.other = [](const std::string& phrase) { OtherStation(phrase, [](rt::DataFile& f, kv::KeyRecord&) {
          f.Delete();
        }); }},
       " Phrase\n>alpha 10\n bravo 20\n delta 40\n echo 50\n foxtrot 60\n", "", 1},
      {"another process changes the highlighted record's key", kTwelve, {ui::kPgDn, ui::kDown, kOtherStation, ui::kTab},
       {.other = [](const std::string& phrase) { OtherStation(phrase, [](rt::DataFile& f, kv::KeyRecord& r) {
          r.PHRASE = "aaa";
          f.Put();
        }); }},
       " Phrase\n>bravo 20\n charlie 30\n delta 40\n echo 50\n golf 70\n", "", 1},
      {"another process's change of another field", kTwelve, {ui::kDown, kOtherStation, ui::kTab},
       {.other = [](const std::string& phrase) { OtherStation(phrase, [](rt::DataFile& f, kv::KeyRecord& r) {
          r.ORDER = 99;
          f.Put();
        }); }},
       " Phrase\n alpha 10\n>bravo 20\n charlie 30\n delta 40\n echo 50\n", "", 0},
  };
  for (const BrowseCase& tc : cases) {
    TearDown();
    SetUp();
    RunCase(tc);
  }
}

TEST_F(BrowseEngineTest, LeavingTheListAfterAnotherProcessDeletedTheLineReturnsIdleWithKeyZero) {
  BrowseCase tc{"resync", kTwelve, {ui::kDown, kOtherStation, ui::kTab},
                {.other = [](const std::string& phrase) {
                  OtherStation(phrase, [](rt::DataFile& f, kv::KeyRecord&) { f.Delete(); });
                }},
                " Phrase\n>alpha 10\n charlie 30\n delta 40\n echo 50\n foxtrot 60\n",
                // F9 refreshes the line from the stale buffer (4, 1); Tab beeps, ends the step with 0
                // and key 0, and the page is rebuilt from line 1's record.
                "5 4 1 4 1 4 1 4 1 4 1 2 4 1 0(key 0) 4 1 4 1 4 1 4 1 4 1 ", 1};
  RunCase(tc);
}

TEST_F(BrowseEngineTest, TheHighlightedRecordIsReportedWhenItChangedOrWasShownAgain) {
  ui::VirtualSession session;
  Fill(kTwelve);
  // The list moves its highlight by itself: the engine learns of it when the accept ends. A line
  // formatted again (the cancelled form) or a new page reports its record again: its details may
  // have changed.
  session->Keys({ui::kDown, ui::kEnter, ui::kCtrlEnter, ui::kPgDn, ui::kPgDn});
  std::vector<std::string> events;
  TestBrowse browse(file_, record_, kv::keys::kKeyPhrase, {}, 0, &events);
  browse.report_highlight = 1;
  EXPECT_THROW(browse.Run(), ui::ScriptExhausted);
  EXPECT_EQ(browse.reported, (std::vector<std::string>{"alpha", "bravo", "bravo", "juliet"}));
}

struct LocatorCase {
  uint8_t mode;
  std::vector<int> keys;
  std::string located;  // the locator field's text that the locate used
  std::string page;
};

TEST_F(BrowseEngineTest, IncrementalLocatorLocatesWhatItShowsInItsCaseMode) {
  const std::string juliet = " Phrase\n hotel 80\n india 90\n>juliet 100\n kilo 110\n lima 120\n";
  const std::vector<LocatorCase> cases = {
      {1, Typed("jU"), "jU", juliet},
      {5, Typed("Ju"), "Ju", juliet},
      {2, Typed("ju"), "JU", juliet},
      {3, Typed("JU"), "ju", juliet},
      {4, Typed("jU"), "Ju", juliet},
      {2, Concat({Typed("jx"), {ui::kBackspace}, Typed("u")}), "JU", juliet},
      {2, Concat({Typed("d"), {ui::kBackspace}, Typed("g")}), "G",
       " Phrase\n>golf 70\n hotel 80\n india 90\n juliet 100\n kilo 110\n"},
  };
  for (const LocatorCase& tc : cases) {
    TearDown();
    SetUp();
    SCOPED_TRACE("mode " + std::to_string(tc.mode));
    ui::VirtualSession session;
    Fill(kTwelve);
    for (int key : tc.keys) session->Key(key);
    TestBrowse browse(file_, record_, kv::keys::kKeyPhrase, {}, tc.mode);
    EXPECT_THROW(browse.Run(), ui::ScriptExhausted);
    EXPECT_EQ(browse.Page(), tc.page);
    EXPECT_EQ(browse.located, tc.located);
  }
}

}  // namespace
