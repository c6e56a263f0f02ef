// Lookups in the work queue by name, also after a rename has put an entry out of name order.
#include "engine/work_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"

namespace {

void FillQueue(const std::vector<std::string>& names) {
  kv::WorkQueue.Free();
  for (const std::string& name : names) {
    kv::WorkQueue.buffer = kv::WorkEntry{};
    kv::WorkQueue.buffer.EntryName = name;
    kv::WorkQueue.Add();
  }
  kv::SortWorkQueueByName();
}

TEST(WorkQueueTest, EveryEntryIsFoundAfterARenameBreaksTheOrder) {
  // "A-B.ZIP" sorts first; as "A_B.ZIP" it belongs after every other name but stays in place.
  FillQueue({"A-B.ZIP", "AB.ZIP", "AC.ZIP", "AD.ZIP", "AE.ZIP"});
  ASSERT_TRUE(kv::FindWorkEntry("A-B.ZIP"));
  kv::RenameCurrentWorkEntry("A_B.ZIP");
  EXPECT_EQ(kv::WorkQueue.At(1).EntryName.str(), "A_B.ZIP");
  for (const std::string name : {"A_B.ZIP", "AB.ZIP", "AC.ZIP", "AD.ZIP", "AE.ZIP"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(kv::FindWorkEntry(name));
    EXPECT_EQ(kv::WorkQueue.buffer.EntryName.str(), name);
  }
  EXPECT_FALSE(kv::FindWorkEntry("A-B.ZIP"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kEntryNotFound);
  kv::WorkQueue.Free();
}

TEST(WorkQueueTest, LookupsAreExactByteComparisons) {
  FillQueue({"NAME.ZIP", "OTHER.ARJ"});
  EXPECT_TRUE(kv::FindWorkEntry("NAME.ZIP"));
  EXPECT_FALSE(kv::FindWorkEntry("name.zip"));
  EXPECT_FALSE(kv::FindWorkEntry("NAME"));
  kv::WorkQueue.Free();
}

}  // namespace
