// Queues: in-memory ordered lists of record copies with a record buffer of the same layout.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "runtime/errors.h"

namespace rt {

// Positions are 1-based as the program counts them. Every operation sets the error state:
// 0 on success, err::kEntryNotFound when the entry asked for does not exist.
//
// The entries lie in one vector with a gap of unused slots at the place of the last deletion or
// insertion. A walk that deletes entry after entry (every placed file leaves the work queue) then
// moves no other entry, and stays linear however long the queue is.
template <typename Record>
class Queue {
 public:
  // Orders two records: negative, zero or positive, like memcmp.
  using Compare = std::function<int(const Record&, const Record&)>;

  Record buffer{};

  size_t Count() const { return slots_.size() - GapSize(); }
  size_t Pointer() const { return current_; }  // position of the last entry read, added or put; 0 = none

  void Add() { Insert(Count()); }

  // Inserts the buffer before position pos (a position past the end appends).
  void Add(size_t pos) { Insert(std::clamp<size_t>(pos, 1, Count() + 1) - 1); }

  // Inserts the buffer at its place in an order the queue is already sorted by.
  void AddSorted(const Compare& order) {
    Insert(FirstIndex([&](const Record& entry) { return order(entry, buffer) <= 0; }));
  }

  bool Get(size_t pos) {
    if (pos < 1 || pos > Count()) { SetError(err::kEntryNotFound); return false; }
    buffer = slots_[Slot(pos - 1)];
    current_ = pos;
    ClearError();
    return true;
  }

  // Binary search in a queue sorted by order: loads the first entry that orders equal to the buffer.
  bool GetByKey(const Compare& order) {
    const size_t index = FirstIndex([&](const Record& entry) { return order(entry, buffer) < 0; });
    if (index == Count() || order(slots_[Slot(index)], buffer) != 0) {
      SetError(err::kEntryNotFound);
      return false;
    }
    current_ = index + 1;
    buffer = slots_[Slot(index)];
    ClearError();
    return true;
  }

  // Writes the buffer back over the current entry.
  bool Put() {
    if (current_ < 1 || current_ > Count()) { SetError(err::kEntryNotFound); return false; }
    slots_[Slot(current_ - 1)] = buffer;
    ClearError();
    return true;
  }

  // Deletes the current entry; the pointer then names the entry that followed it.
  bool Delete() {
    if (current_ < 1 || current_ > Count()) { SetError(err::kEntryNotFound); return false; }
    MoveGapTo(current_ - 1);
    ++gap_end_;
    if (Count() == 0) Release();
    if (current_ > Count()) current_ = Count();
    ClearError();
    return true;
  }

  // Stable sort, so entries that order equal keep their order of adding.
  void Sort(const Compare& order) {
    MoveGapTo(Count());
    slots_.resize(gap_begin_);
    gap_end_ = gap_begin_;
    std::stable_sort(slots_.begin(), slots_.end(),
                     [&](const Record& a, const Record& b) { return order(a, b) < 0; });
    current_ = 0;
    ClearError();
  }

  void Free() { Release(); current_ = 0; ClearError(); }

  const Record& At(size_t pos) const {
    if (pos < 1 || pos > Count()) throw std::out_of_range("queue position");
    return slots_[Slot(pos - 1)];
  }

  // The entries in order, for a range-for.
  class EntryRange {
   public:
    class Iterator {
     public:
      Iterator(const Queue* queue, size_t pos) : queue_(queue), pos_(pos) {}
      const Record& operator*() const { return queue_->At(pos_); }
      Iterator& operator++() { ++pos_; return *this; }
      bool operator==(const Iterator& other) const { return pos_ == other.pos_; }

     private:
      const Queue* queue_;
      size_t pos_;
    };
    explicit EntryRange(const Queue* queue) : queue_(queue) {}
    Iterator begin() const { return {queue_, 1}; }
    Iterator end() const { return {queue_, queue_->Count() + 1}; }
    bool empty() const { return queue_->Count() == 0; }

   private:
    const Queue* queue_;
  };
  EntryRange Entries() const { return EntryRange(this); }

 private:
  size_t GapSize() const { return gap_end_ - gap_begin_; }

  // The slot of the entry with 0-based index index.
  size_t Slot(size_t index) const { return index < gap_begin_ ? index : index + GapSize(); }

  // The first index whose entry is not before: entries are before up to some index, then never.
  template <typename Before>
  size_t FirstIndex(Before before) const {
    size_t low = 0, high = Count();
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (before(slots_[Slot(middle)])) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

  // Moves the gap so that it starts before the entry of index index, moving only the entries in between.
  void MoveGapTo(size_t index) {
    const auto slot = [this](size_t n) { return slots_.begin() + static_cast<long>(n); };
    if (GapSize() == 0) {
      gap_begin_ = gap_end_ = index;
    } else if (index < gap_begin_) {
      std::move_backward(slot(index), slot(gap_begin_), slot(gap_end_));
      gap_end_ -= gap_begin_ - index;
      gap_begin_ = index;
    } else if (index > gap_begin_) {
      const size_t moved = index - gap_begin_;
      std::move(slot(gap_end_), slot(gap_end_ + moved), slot(gap_begin_));
      gap_begin_ += moved;
      gap_end_ += moved;
    }
  }

  // Inserts the buffer before the entry of index index and makes it current.
  void Insert(size_t index) {
    MoveGapTo(index);
    if (GapSize() > 0) {
      slots_[gap_begin_++] = buffer;
    } else {
      slots_.insert(slots_.begin() + static_cast<long>(index), buffer);
      gap_begin_ = gap_end_ = index + 1;
    }
    current_ = index + 1;
    ClearError();
  }

  void Release() {
    slots_.clear();
    gap_begin_ = gap_end_ = 0;
  }

  std::vector<Record> slots_;
  size_t gap_begin_ = 0, gap_end_ = 0;  // slots [gap_begin_, gap_end_) hold no entry
  size_t current_ = 0;
};

// Compares one field of two records byte by byte: the usual sort and key order of queues.
template <typename Record, typename Field>
auto ByField(Field Record::*member) {
  return [member](const Record& a, const Record& b) {
    return std::memcmp(&(a.*member), &(b.*member), sizeof(Field));
  };
}

// Compares up to 16 fields in turn, the first that differs deciding: a sort on several fields.
template <typename Record, typename... Fields>
auto ByFields(Fields Record::*... members) {
  static_assert(sizeof...(Fields) >= 1 && sizeof...(Fields) <= 16);
  return [... fields = ByField(members)](const Record& a, const Record& b) {
    int order = 0;
    ((order = order != 0 ? order : fields(a, b)), ...);
    return order;
  };
}

}  // namespace rt
