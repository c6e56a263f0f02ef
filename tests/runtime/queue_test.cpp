// Queues: adding at a position, lookups on a sorted queue, deletion, stable sorting and error 30.
#include "runtime/queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/fixed_string.h"

namespace {

// Two fields, so that entries can share a name and still be told apart: lookups and sorts by
// kByName compare the name alone, and the tag then shows which of the equal entries was found or
// where it went.
struct Entry {
  rt::FString<8> name;
  rt::FString<4> tag;
};

const auto kByName = rt::ByField(&Entry::name);

// Gives the entries in queue order, each as its name, or as name/tag when the tag is not blank, so
// one comparison checks both order and contents. A queue holding A with tag X and then B gives
// "A/X", "B".
std::vector<std::string> Names(const rt::Queue<Entry>& q) {
  std::vector<std::string> names;
  for (const Entry& e : q.Entries()) names.push_back(e.name.str() + (e.tag.blank() ? "" : "/" + e.tag.str()));
  return names;
}

// Sets both fields before adding, because the buffer keeps what the previous call left in it.
// Without the tag assignment, an entry added by name alone would take over the tag of the one
// before.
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
  // The queue now holds A, B, D. Position 3 is D's, so C goes in between B and D.
  q.Add(3);
  q.buffer.name = "E";
  q.Add(99);  // past the end appends
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(rt::ErrorCode(), 0);
}

TEST(Queue, GetByKeyFindsTheFirstEqualEntryOfASortedQueue) {
  rt::Queue<Entry> q;
  // The tag is built before the entry goes in, so it holds the count so far: the first DIZ gets
  // "1" (only ARJ is there) and the second gets "2".
  for (const char* name : {"ARJ", "DIZ", "DIZ", "ZIP"}) Add(q, name, name == std::string("DIZ") ? std::to_string(q.Count()) : "");
  struct Case { std::string name; bool found; size_t position; };
  // The names that are missing fall before the first entry (AAA), between two entries (LZH,
  // between DIZ and ZIP) and after the last (ZZZ), so a search can fail at either end and in the
  // middle. Their position 0 is not compared.
  const Case cases[] = {{"DIZ", true, 2}, {"ARJ", true, 1}, {"ZIP", true, 4}, {"LZH", false, 0}, {"AAA", false, 0}, {"ZZZ", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A successful lookup fills the buffer from the entry found, so it is cleared here to keep one
    // case's tag out of the next.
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
  EXPECT_EQ(q.buffer.tag.str(), "1");  // the first of the equal entries
}

TEST(Queue, DeleteLeavesThePointerOnTheFollowingEntry) {
  rt::Queue<Entry> q;
  for (const char* name : {"A", "B", "C"}) Add(q, name);
  ASSERT_TRUE(q.Get(2));
  // With B gone, C moves up to position 2. The pointer keeps its number and so names the entry
  // that followed, which the Get below confirms.
  ASSERT_TRUE(q.Delete());
  EXPECT_EQ(q.Pointer(), 2u);
  ASSERT_TRUE(q.Get(q.Pointer()));
  EXPECT_EQ(q.buffer.name.str(), "C");
  ASSERT_TRUE(q.Delete());  // the last entry: the pointer moves back onto the new last
  EXPECT_EQ(q.Pointer(), 1u);
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A"}));
  // No Get is needed first: the previous Delete left the pointer on A. The next Delete finds an
  // empty queue and fails with the error code.
  ASSERT_TRUE(q.Delete());
  EXPECT_FALSE(q.Delete());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kEntryNotFound);
}

TEST(Queue, PositionsOutsideTheQueueSetError30) {
  rt::Queue<Entry> q;
  Add(q, "A");
  // Positions count from 1, so with one entry 0 lies just before the queue and 2 just after it.
  for (size_t pos : {size_t{0}, size_t{2}}) {
    SCOPED_TRACE(pos);
    EXPECT_FALSE(q.Get(pos));
    EXPECT_EQ(rt::ErrorCode(), rt::err::kEntryNotFound);
  }
  q.Free();
  EXPECT_EQ(q.Count(), 0u);
  // Free leaves no current entry, so Put has nothing to write over and fails as Get does.
  EXPECT_FALSE(q.Put());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kEntryNotFound);
}

TEST(Queue, PutWritesOverTheCurrentEntry) {
  rt::Queue<Entry> q;
  for (const char* name : {"A", "B"}) Add(q, name);
  ASSERT_TRUE(q.Get(1));
  // Get has loaded A into the buffer, so changing the tag alone is enough: Put writes the whole
  // buffer back, name included.
  q.buffer.tag = "X";
  ASSERT_TRUE(q.Put());
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A/X", "B"}));
}

TEST(Queue, SortIsStableAndAddSortedKeepsTheOrder) {
  rt::Queue<Entry> q;
  Add(q, "B", "1");
  Add(q, "A", "2");
  Add(q, "B", "3");
  Add(q, "A", "4");
  // The key is the name only, so the tags show stability: 2 stays before 4 among the A entries,
  // and 1 before 3 among the B entries.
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
  // B/1 is in the queue twice, at 3 and 4, and the lookup must stop at the first. Position 0 marks
  // a key that is not there, B/3 and C/1 both sorting after the last entry.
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

// Deletions and insertions at scattered places leave holes and reuse them; the queue must still
// read, find and insert as a plain list of the same entries would.
TEST(Queue, EditsAtScatteredPositionsMatchAPlainList) {
  rt::Queue<Entry> q;
  std::vector<std::string> model;
  for (int i = 0; i < 12; ++i) {
    const std::string name = std::string(1, static_cast<char>('B' + 2 * i));  // B D F ... X
    Add(q, name);
    model.push_back(name);
  }
  struct Step { char op; size_t pos; const char* name; };  // 'd' delete at pos, 'a' add before pos
  const Step steps[] = {{'d', 1, ""},  {'d', 1, ""},  {'d', 5, ""},  {'a', 5, "O"}, {'d', 9, ""},
                        {'d', 2, ""},  {'a', 1, "A"}, {'d', 8, ""},  {'a', 3, "I"}, {'d', 7, ""},
                        {'a', 99, "Z"}, {'d', 1, ""}};
  // Each step is made on the queue and on the vector, then both are compared in full. The steps
  // turn B D F ... X into F I J L O R X Z.
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(1, step.op) + std::to_string(step.pos));
    if (step.op == 'd') {
      ASSERT_TRUE(q.Get(step.pos));
      ASSERT_TRUE(q.Delete());
      model.erase(model.begin() + static_cast<long>(step.pos - 1));
      // Worked out after the erase, so model.size() is already the smaller count. If the deleted
      // entry was the last, the pointer is expected on the new last one; otherwise it keeps its
      // number.
      const size_t follows = std::min(step.pos, model.size());
      EXPECT_EQ(q.Pointer(), follows);
      if (follows == step.pos) {
        ASSERT_TRUE(q.Get(q.Pointer()));
        EXPECT_EQ(q.buffer.name.str(), model[step.pos - 1]);  // the entry that followed
      }
    } else {
      q.buffer = Entry{};
      q.buffer.name = step.name;
      q.Add(step.pos);
      // Repeats the rule that a position past the end appends: for 99 with eight entries, min(99,
      // 9) - 1 gives index 8, the end of the vector.
      model.insert(model.begin() + static_cast<long>(std::min(step.pos, model.size() + 1) - 1), step.name);
    }
    ASSERT_EQ(Names(q), model);
    // Names reads the entries in one pass, while At goes straight to a position. Both ways must
    // agree with the model after each step, wherever the holes lie.
    for (size_t pos = 1; pos <= model.size(); ++pos) EXPECT_EQ(q.At(pos).name.str(), model[pos - 1]);
  }
  // The model stays in name order, so lookups and sorted adds run across the holes left behind.
  for (const std::string& name : model) {
    q.buffer.name = name;
    ASSERT_TRUE(q.GetByKey(kByName)) << name;
    EXPECT_EQ(q.At(q.Pointer()).name.str(), name);
  }
  q.buffer.name = "M";
  q.AddSorted(kByName);
  // M belongs between L and O, so it becomes the fifth entry. The queue's pointer must be left on
  // it, as the check of At below shows.
  model.insert(std::upper_bound(model.begin(), model.end(), std::string("M")), "M");
  EXPECT_EQ(Names(q), model);
  EXPECT_EQ(q.At(q.Pointer()).name.str(), "M");
  q.Sort(kByName);  // closes the holes
  EXPECT_EQ(Names(q), model);
  EXPECT_EQ(q.Count(), model.size());
}

// A walk that deletes every entry it visits, as a processing run does with placed files.
TEST(Queue, DeletingFromTheFrontEmptiesTheQueueInOrder) {
  rt::Queue<Entry> q;
  for (const char* name : {"A", "B", "C", "D"}) Add(q, name);
  std::vector<std::string> seen;
  // Each Delete moves the next entry to position 1, so the loop always asks for 1 and ends when
  // Get fails on the empty queue.
  while (q.Get(1)) {
    seen.push_back(q.buffer.name.str());
    ASSERT_TRUE(q.Delete());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(q.Count(), 0u);
  EXPECT_TRUE(q.Entries().empty());
  // A queue emptied by deletion, not by Free, must still take new entries from the start.
  Add(q, "E");
  EXPECT_EQ(Names(q), (std::vector<std::string>{"E"}));
}

}  // namespace
