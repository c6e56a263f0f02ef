// Queues: in-memory ordered lists of record copies with a record buffer of the same layout.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "runtime/errors.h"

namespace rt {

// Positions are 1-based as the program counts them. Every operation sets the error state:
// 0 on success, err::kEntryNotFound when the entry asked for does not exist.
template <typename Record>
class Queue {
 public:
  // Orders two records: negative, zero or positive, like memcmp.
  using Compare = std::function<int(const Record&, const Record&)>;

  Record buffer{};

  size_t Count() const { return entries_.size(); }
  size_t Pointer() const { return current_; }  // position of the last entry read, added or put; 0 = none

  void Add() { entries_.push_back(buffer); current_ = entries_.size(); ClearError(); }

  // Inserts the buffer before position pos (a position past the end appends).
  void Add(size_t pos) {
    if (pos < 1) pos = 1;
    if (pos > entries_.size()) { Add(); return; }
    entries_.insert(entries_.begin() + static_cast<long>(pos - 1), buffer);
    current_ = pos;
    ClearError();
  }

  // Inserts the buffer at its place in an order the queue is already sorted by.
  void AddSorted(const Compare& order) {
    auto it = std::upper_bound(entries_.begin(), entries_.end(), buffer,
                               [&](const Record& a, const Record& b) { return order(a, b) < 0; });
    current_ = static_cast<size_t>(it - entries_.begin()) + 1;
    entries_.insert(it, buffer);
    ClearError();
  }

  bool Get(size_t pos) {
    if (pos < 1 || pos > entries_.size()) { SetError(err::kEntryNotFound); return false; }
    buffer = entries_[pos - 1];
    current_ = pos;
    ClearError();
    return true;
  }

  // Binary search in a queue sorted by order: loads the first entry that orders equal to the buffer.
  bool GetByKey(const Compare& order) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), buffer,
                               [&](const Record& a, const Record& b) { return order(a, b) < 0; });
    if (it == entries_.end() || order(*it, buffer) != 0) { SetError(err::kEntryNotFound); return false; }
    current_ = static_cast<size_t>(it - entries_.begin()) + 1;
    buffer = *it;
    ClearError();
    return true;
  }

  // Writes the buffer back over the current entry.
  bool Put() {
    if (current_ < 1 || current_ > entries_.size()) { SetError(err::kEntryNotFound); return false; }
    entries_[current_ - 1] = buffer;
    ClearError();
    return true;
  }

  // Deletes the current entry; the pointer then names the entry that followed it.
  bool Delete() {
    if (current_ < 1 || current_ > entries_.size()) { SetError(err::kEntryNotFound); return false; }
    entries_.erase(entries_.begin() + static_cast<long>(current_ - 1));
    if (current_ > entries_.size()) current_ = entries_.size();
    ClearError();
    return true;
  }

  // Stable sort, so entries that order equal keep their order of adding.
  void Sort(const Compare& order) {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&](const Record& a, const Record& b) { return order(a, b) < 0; });
    current_ = 0;
    ClearError();
  }

  void Free() { entries_.clear(); current_ = 0; ClearError(); }

  const Record& At(size_t pos) const { return entries_.at(pos - 1); }
  const std::vector<Record>& Entries() const { return entries_; }

 private:
  std::vector<Record> entries_;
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
