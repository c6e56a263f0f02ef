// Test fixture of the shell: drives C: and D: in temporary directories, cleared globals, set settings.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "app/globals.h"
#include "tests/support/settings_helper.h"
#include "tests/support/temp_drives.h"

namespace kvtest {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives_ = std::make_unique<TempDrives>("CD");
    kv::ClearGlobals();
    UseSettings({});
  }
  void TearDown() override {
    kv::ClearGlobals();
    drives_.reset();
  }

  // Paths are "C:/DIR/NAME": the drive letter, then the path below its root with "/".
  std::string Host(const std::string& path) const { return drives_->Host(path[0], path.substr(3)); }
  void MakeFile(const std::string& path, const std::string& text = "x", bool executable = false) const {
    drives_->WriteFile(path[0], path.substr(3), text);
    if (executable) chmod(Host(path).c_str(), 0755);
  }
  bool HostExists(const std::string& path) const { return drives_->HostExists(path[0], path.substr(3)); }

  std::unique_ptr<TempDrives> drives_;
};

}  // namespace kvtest
