// Test helper: keyed data files in a temporary directory mapped as drive C, and records to fill them.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data_file.h"
#include "runtime/dos_view.h"
#include "app/records.h"
#include "tests/support/host_file.h"
#include "tests/support/temp_dir.h"

namespace kvtest {

// The file-name variable that every test data file is bound to.
inline std::string& DataFileName() {
  static std::string name;
  return name;
}
inline std::string_view DataFileNameView() { return DataFileName(); }

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Dos().SetDrives({{'C', dir_}});
    DataFileName() = "C:\\KV_TEST";
  }

  std::string HostFile() const { return dir_ + "/KV_TEST.DAT"; }
  std::string FileBytes() const { return ReadHostFile(HostFile()); }

  static void CreateOpen(rt::DataFile& file) {
    ASSERT_TRUE(file.Create()) << rt::ErrorCode() << " " << rt::ErrorText();
    ASSERT_TRUE(file.Open()) << rt::ErrorCode() << " " << rt::ErrorText();
  }

  TempDir temp_{"kv_datafile"};
  const std::string dir_ = temp_.Path();
};

inline kv::KeyRecord Keyword(int order, std::string_view phrase, std::string_view path = "C:\\FILES",
                             std::string_view phrase2 = "", std::string_view phrase3 = "") {
  kv::KeyRecord record;
  record.ORDER = order;
  record.PHRASE = phrase;
  record.PHRASE2 = phrase2;
  record.PHRASE3 = phrase3;
  record.PATH = path;
  record.LISTING = "FILES.BBS";
  return record;
}

// Reads the whole order of a key (forward or backward) and gives each record's first phrase.
inline std::vector<std::string> PhrasesInOrder(rt::DataFile& file, kv::KeyRecord& buffer, int key, bool backward) {
  std::vector<std::string> phrases;
  if (!file.SetToStart(key)) return {"set failed"};
  while (backward ? file.Previous() : file.Next()) phrases.push_back(buffer.PHRASE.str());
  if (rt::ErrorCode() != rt::err::kRecordNotAvailable) phrases.push_back("error " + std::to_string(rt::ErrorCode()));
  return phrases;
}

// Writes an empty index leaf over the root page of the first key's index: the table keeps its
// records, the index loses them, as after a crash in the middle of an index update.
inline void EmptyFirstIndex(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT (SELECT rootpage FROM sqlite_master WHERE name = 'kv_key0'), "
                               "(SELECT page_size FROM pragma_page_size)",
                               -1, &query, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  const int64_t page = sqlite3_column_int64(query, 0);
  const int64_t page_size = sqlite3_column_int64(query, 1);
  sqlite3_finalize(query);
  sqlite3_close(db);
  ASSERT_GT(page, 1);

  std::string leaf(static_cast<size_t>(page_size), '\0');
  leaf[0] = 0x0A;  // index leaf, no cells, content area starting at the page end
  leaf[5] = static_cast<char>((page_size >> 8) & 0xFF);
  leaf[6] = static_cast<char>(page_size & 0xFF);
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp((page - 1) * page_size);
  out.write(leaf.data(), static_cast<std::streamsize>(leaf.size()));
}

}  // namespace kvtest
