// The keyword table on drive C, made open with one rule, for the tests of the forms that edit it.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "app/globals.h"

namespace kvtest {

// Leaves the table open and KEY blank; call under ASSERT_NO_FATAL_FAILURE.
inline void CreateKeywordTable(int order, std::string_view phrase, std::string_view phrase2 = "",
                               std::string_view path = "") {
  kv::KeywordFilePath = "C:\\KV_Key";
  ASSERT_TRUE(kv::KeyFile.Create());
  ASSERT_TRUE(kv::KeyFile.Open());
  kv::KEY = kv::KeyRecord{};
  kv::KEY.ORDER = order;
  kv::KEY.PHRASE = phrase;
  if (!phrase2.empty()) kv::KEY.PHRASE2 = phrase2;
  if (!path.empty()) kv::KEY.PATH = path;
  ASSERT_TRUE(kv::KeyFile.Add());
  kv::KEY = kv::KeyRecord{};
}

}  // namespace kvtest
