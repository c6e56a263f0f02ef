// Test helper: the program's data files on drive C: and the configuration of a plain processing run.
#include "tests/support/run_data.h"

#include "app/globals.h"

namespace kvtest {

bool CreateDataFiles() {
  kv::ConfigFilePath = "C:\\DATA\\KV_Conf";
  kv::TicFilePath = "C:\\DATA\\KV_TIC";
  kv::KeywordFilePath = "C:\\DATA\\KV_Key";
  for (rt::DataFile* file : {&kv::ConFile, &kv::TicFile, &kv::KeyFile}) {
    if (!file->Create() || !file->Open()) return false;
  }
  return true;
}

void UsePlainRun() {
  kv::CON.PROCESSDIR = "C:\\UP";
  kv::CON.DEFAULTLISTING = "C:\\FILES\\FILES.BBS";
  kv::CON.DEFAULTPATH = "C:\\FILES";
  kv::CON.BASEDON = "N";
  kv::CON.FORMAT = "P";
  kv::CON.SETDATE = "F";
  kv::CON.MOVE = "B";
  kv::CON.MAXLINES = 10;
}

}  // namespace kvtest
