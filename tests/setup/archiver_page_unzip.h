// A run whose unzip command the archiver page changes: the recorded new command on the PATH, a ZIP
// upload for it, and whether the run started it on that archive.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/globals.h"
#include "tests/setup/setup_form_fixture.h"
#include "tests/support/archive_maker.h"
#include "tests/support/child_recorder.h"
#include "tests/support/settings_helper.h"
#include "tests/support/temp_drives.h"

namespace kvtest {

// "newunzip" recorded in C:\BIN, the only directory on the PATH, and C:\UPLOAD\TOOLS.ZIP holding a
// description; the archiver page, once opened, sets NEWUNZIP. Call under ASSERT_NO_FATAL_FAILURE.
inline void PrepareNewUnzipFromArchiverPage(const TempDrives& drives, ChildRecorder& recorder) {
  recorder.Install("newunzip");
  UseSettings({}, {{"PATH", "C:\\BIN"}});
  ASSERT_TRUE(MakeArchive(drives, 'C', "UPLOAD/TOOLS.ZIP", Packer::kZip, {{"FILE_ID.DIZ", DosText({"A tool"})}}));
  PageAction() = [](int page, rt::Byte) {
    if (page == 5) kv::CON.PKUNZIP = "NEWUNZIP";
  };
}

// Whether the first recorded run had the archive among its arguments.
inline bool FirstRunNamedTheArchive(const ChildRecorder& recorder) {
  const std::vector<RecordedRun> runs = recorder.Runs();
  if (runs.empty()) return false;
  for (const std::string& arg : runs.front().args) {
    if (arg.find("TOOLS.ZIP") != std::string::npos) return true;
  }
  return false;
}

}  // namespace kvtest
