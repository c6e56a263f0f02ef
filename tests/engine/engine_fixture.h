// Test fixture of the engine: drives C: and D:, open data files, a configuration for whole runs,
// and a virtual terminal that records the screen at every wait for a key.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_state.h"
#include "runtime/dates.h"
#include "runtime/dos_view.h"
#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "tests/support/settings_helper.h"
#include "tests/support/host_time.h"
#include "tests/support/run_data.h"
#include "tests/support/temp_drives.h"
#include "tests/support/host_file.h"

namespace kvtest {

// A virtual terminal that keeps the screen as it was at every wait for input, and every text
// shown on the step line (row 23) and the debug line (row 25).
class RecordingTerminal : public rt::ui::VirtualTerminal {
 public:
  rt::ui::InputEvent WaitEvent() override {
    waits.push_back(rt::ui::TheScreen().Text());
    debug_at_waits.push_back(Trimmed(rt::ui::TheScreen().RowText(25)));
    return VirtualTerminal::WaitEvent();
  }
  void Present(const rt::ui::Screen& screen) override {
    VirtualTerminal::Present(screen);
    const std::string step = Trimmed(screen.RowText(23));
    if (step_lines.empty() || step_lines.back() != step) step_lines.push_back(step);
  }
  static std::string Trimmed(const std::string& row) {
    const size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
  }
  std::vector<std::string> waits;
  std::vector<std::string> debug_at_waits;
  std::vector<std::string> step_lines;
};

struct FileTime {
  int year = 2001, month = 2, day = 3, hour = 4, minute = 5;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives_ = std::make_unique<TempDrives>("CD");
    kv::ClearGlobals();
    UseSettings({});
    // The session resets the window layer's state; the recording terminal then takes its place.
    session_ = std::make_unique<rt::ui::VirtualSession>();
    auto terminal = std::make_unique<RecordingTerminal>();
    terminal_ = terminal.get();
    rt::ui::StartSession(std::move(terminal));
    drives_->MakeDir('C', "DATA");
    drives_->MakeDir('C', "UP");
    drives_->MakeDir('C', "FILES");
    ASSERT_TRUE(CreateDataFiles()) << rt::ErrorText();
    UsePlainRun();
    kv::CON.INCLNOTFOUND = 1;
  }

  void TearDown() override {
    kv::ClearGlobals();
    session_.reset();
    drives_.reset();
  }

  // A file of the given size on drive C: (sparse beyond its first bytes), dated in local time.
  void MakeFile(std::string_view path, size_t size, FileTime when = {}, std::string_view head = "") const {
    std::string bytes(head);
    if (bytes.size() < size && size <= 65536) bytes.resize(size, 'x');
    drives_->WriteFile('C', path, bytes);
    const std::string host = drives_->Host('C', path);
    if (size > bytes.size()) {
      ASSERT_EQ(::truncate(host.c_str(), static_cast<off_t>(size)), 0);
    }
    ASSERT_TRUE(SetHostTime(host, LocalTimeOf(when.year, when.month, when.day, when.hour, when.minute))) << host;
  }

  std::string Read(std::string_view path) const { return drives_->ReadFile('C', path); }
  bool Exists(std::string_view path) const { return drives_->HostExists('C', path); }

  // The expected listing of tests/fixtures/engine/NAME; "@@TODAY@" stands for today as mm-dd-yy.
  static std::string Golden(std::string_view name) {
    std::string text = ReadHostFile(std::string(KV_SOURCE_DIR) + "/tests/fixtures/engine/" + std::string(name));
    const std::string today = rt::FormatMmDdYy(rt::Today());
    for (size_t at = text.find("@@TODAY@"); at != std::string::npos; at = text.find("@@TODAY@")) {
      text.replace(at, 8, today);
    }
    return text;
  }

  static void AddKeyword(int order, std::string_view phrase, std::string_view path, std::string_view listing,
                         std::string_view phrase2 = "", std::string_view phrase3 = "") {
    kv::KEY = kv::KeyRecord{};
    kv::KEY.ORDER = order;
    kv::KEY.PHRASE = phrase;
    kv::KEY.PHRASE2 = phrase2;
    kv::KEY.PHRASE3 = phrase3;
    kv::KEY.PATH = path;
    kv::KEY.LISTING = listing;
    ASSERT_TRUE(kv::KeyFile.Add()) << rt::ErrorText();
    kv::KEY = kv::KeyRecord{};
  }

  bool SawStepLine(std::string_view text) const {
    for (const std::string& line : terminal_->step_lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Whether some wait for a key happened with text on the screen.
  bool SawOnScreen(std::string_view text) const {
    for (const std::string& screen : terminal_->waits) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<TempDrives> drives_;
  std::unique_ptr<rt::ui::VirtualSession> session_;
  RecordingTerminal* terminal_ = nullptr;
  // The run that passes and placements called on their own belong to, as RunProcessing makes it.
  kv::RunState run_;
};

}  // namespace kvtest
