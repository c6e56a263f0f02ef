// End-to-end test helper: the configuration a sysop has set up before the program is started.
#pragma once

#include <gtest/gtest.h>

#include "app/globals.h"
#include "tests/support/settings_helper.h"
#include "tests/support/temp_drives.h"

namespace kvtest {

// A configuration record on drive C: naming an empty upload directory, so that the program starts
// at its menu; adjust (when given) changes the record before it is stored. The globals are cleared
// again afterwards.
inline void PrepareConfiguration(const TempDrives& drives, void (*adjust)(kv::ConRecord&) = nullptr) {
  drives.MakeDir('C', "UPLOAD");
  UseSettings({});  // the owner id that the program uses too
  kv::ClearGlobals();
  kv::ConfigFilePath = "C:\\KV_Conf";
  ASSERT_TRUE(kv::ConFile.Create());
  ASSERT_TRUE(kv::ConFile.Open());
  kv::CON.PROCESSDIR = "C:\\UPLOAD";
  kv::CON.DEFAULTLISTING = "C:\\UPLOAD\\FILES.BBS";
  kv::CON.DEFAULTPATH = "C:\\UPLOAD";
  kv::CON.MAXLINES = 9;
  kv::CON.MOVE = "D";
  if (adjust) adjust(kv::CON);
  ASSERT_TRUE(kv::ConFile.Add());
  kv::ClearGlobals();
}

}  // namespace kvtest
