// Queues: adding at a position, lookups on a sorted queue, deletion, stable sorting and error 30.
#include "runtime/queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/fixed_string.h"

namespace {

// Exercises a queue whose callers fill one record buffer and then add, fetch, overwrite or delete
// entries through it. One helper loads the buffer and appends, another flattens the entries to
// strings so that a whole queue can be compared in a single expectation. The tests watch the
// return value, the one-based pointer and the shared error code, which is read straight after the
// call it belongs to. Lookups by key expect the queue to be in that key's order already, so
// entries are added in order or sorted first.
struct Entry {
  rt::FString<8> name;
  rt::FString<4> tag;
};

// Lookup, sort and sorted insert share this key, so the order they search and the order they build
// cannot differ.
const auto kByName = rt::ByField(&Entry::name);

// The slash is written only for a tag that is not blank: name A with tag X reads A/X, without a
// tag just A.
std::vector<std::string> Names(const rt::Queue<Entry>& q) {
  std::vector<std::string> names;
  for (const Entry& e : q.Entries()) names.push_back(e.name.str() + (e.tag.blank() ? "" : "/" + e.tag.str()));
  return names;
}

// Sets both fields every time, so the blank default also wipes a tag left in the buffer by an
// earlier call.
void Add(rt::Queue<Entry>& q, const std::string& name, const std::string& tag = "") {
  q.buffer.name = name;
  q.buffer.tag = tag;
  q.Add();
}

TEST(Queue, AddAtAPositionInsertsBeforeIt) {
  rt::Queue<Entry> q;
  Add(q, "B");
  Add(q, "D");
  q.buffer.name = "A";
  q.Add(1);
  EXPECT_EQ(q.Pointer(), 1u);
  q.buffer.name = "C";
  // The queue is A, B, D by now, so position 3 is D and C lands in front of it.
  q.Add(3);
  q.buffer.name = "E";
  q.Add(99);  // past the end appends
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(rt::ErrorCode(), 0);
}

TEST(Queue, GetByKeyFindsTheFirstEqualEntryOfASortedQueue) {
  rt::Queue<Entry> q;
  // The count is taken before the entry is added: the first DIZ follows only ARJ and is tagged 1,
  // the second is tagged 2.
  for (const char* name : {"ARJ", "DIZ", "DIZ", "ZIP"}) Add(q, name, name == std::string("DIZ") ? std::to_string(q.Count()) : "");
  struct Case { std::string name; bool found; size_t position; };
  // The missing names fall before the first entry, between DIZ and ZIP, and after the last one.
  // Their position 0 is not compared.
  const Case cases[] = {{"DIZ", true, 2}, {"ARJ", true, 1}, {"ZIP", true, 4}, {"LZH", false, 0}, {"AAA", false, 0}, {"ZZZ", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    q.buffer = Entry{};
    q.buffer.name = c.name;
    EXPECT_EQ(q.GetByKey(kByName), c.found);
    if (c.found) {
      EXPECT_EQ(q.Pointer(), c.position);
      EXPECT_EQ(rt::ErrorCode(), 0);
    } else {
      EXPECT_EQ(rt::ErrorCode(), rt::err::kEntryNotFound);
      EXPECT_EQ(rt::ErrorText(), "Entry Not Found");
    }
  }
  q.buffer.name = "DIZ";
  ASSERT_TRUE(q.GetByKey(kByName));
  // The test set only the name, so a tag of 1 must have been loaded by the lookup.
  EXPECT_EQ(q.buffer.tag.str(), "1");  // the first of the equal entries
}

TEST(Queue, DeleteLeavesThePointerOnTheFollowingEntry) {
  rt::Queue<Entry> q;
  for (const char* name : {"A", "B", "C"}) Add(q, name);
  ASSERT_TRUE(q.Get(2));
  ASSERT_TRUE(q.Delete());
  EXPECT_EQ(q.Pointer(), 2u);
  ASSERT_TRUE(q.Get(q.Pointer()));
  EXPECT_EQ(q.buffer.name.str(), "C");
  ASSERT_TRUE(q.Delete());  // the last entry: the pointer moves back onto the new last
  EXPECT_EQ(q.Pointer(), 1u);
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A"}));
  // No fetch is needed, since the pointer already stands on A. This empties the queue, so the next
  // delete has nothing to remove.
  ASSERT_TRUE(q.Delete());
  EXPECT_FALSE(q.Delete());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kEntryNotFound);
}

TEST(Queue, PositionsOutsideTheQueueSetError30) {
  rt::Queue<Entry> q;
  Add(q, "A");
  // Positions start at 1, so 0 and 2 are the nearest ones outside a queue of one entry.
  for (size_t pos : {size_t{0}, size_t{2}}) {
    SCOPED_TRACE(pos);
    EXPECT_FALSE(q.Get(pos));
    EXPECT_EQ(rt::ErrorCode(), rt::err::kEntryNotFound);
  }
  q.Free();
  EXPECT_EQ(q.Count(), 0u);
  EXPECT_FALSE(q.Put());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kEntryNotFound);
}

TEST(Queue, PutWritesOverTheCurrentEntry) {
  rt::Queue<Entry> q;
  for (const char* name : {"A", "B"}) Add(q, name);
  ASSERT_TRUE(q.Get(1));
  // The name is still the A that the fetch loaded, so writing the whole record back changes only
  // the tag.
  q.buffer.tag = "X";
  ASSERT_TRUE(q.Put());
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A/X", "B"}));
}

TEST(Queue, SortIsStableAndAddSortedKeepsTheOrder) {
  rt::Queue<Entry> q;
  // The tags number the entries in the order they are added, which shows after the sort whether
  // equal names kept that order.
  Add(q, "B", "1");
  Add(q, "A", "2");
  Add(q, "B", "3");
  Add(q, "A", "4");
  q.Sort(kByName);
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A/2", "A/4", "B/1", "B/3"}));
  q.buffer.name = "A";
  q.buffer.tag = "5";
  q.AddSorted(kByName);
  EXPECT_EQ(q.Pointer(), 3u);  // after the equal entries
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A/2", "A/4", "A/5", "B/1", "B/3"}));
}

TEST(Queue, SortAndLookUpBySeveralFields) {
  rt::Queue<Entry> q;
  for (const auto& [name, tag] : std::vector<std::pair<const char*, const char*>>{
           {"B", "2"}, {"A", "9"}, {"B", "1"}, {"A", "10"}, {"B", "1"}}) {
    Add(q, name, tag);
  }
  const auto by_name_then_tag = rt::ByFields(&Entry::name, &Entry::tag);
  q.Sort(by_name_then_tag);
  // Field by field, bytes compared: "10" comes before "9"; equal entries keep their order.
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A/10", "A/9", "B/1", "B/1", "B/2"}));
  struct Case { const char* name; const char* tag; size_t position; };
  // B/1 is stored at 3 and 4, and the lookup must give the first. B/3 shares its name with stored
  // entries but must still miss, so the tag counts too. Position 0 marks a miss.
  const Case cases[] = {{"A", "9", 2}, {"B", "1", 3}, {"B", "2", 5}, {"B", "3", 0}, {"C", "1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.tag);
    q.buffer.name = c.name;
    q.buffer.tag = c.tag;
    EXPECT_EQ(q.GetByKey(by_name_then_tag), c.position != 0);
    EXPECT_EQ(rt::ErrorCode(), c.position != 0 ? 0 : rt::err::kEntryNotFound);
    if (c.position != 0) {
      EXPECT_EQ(q.Pointer(), c.position);
    }
  }
}

}  // namespace
