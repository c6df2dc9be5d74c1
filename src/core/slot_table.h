// One table of a stage slot (times, responses, point flags or loaded-point indices).
//
// A table starts as zeros that cost nothing until written: its storage comes from calloc,
// which for a table of any size takes fresh pages from the system that are zero already, so
// creating a slot writes nothing and a place that is never written never takes memory.
//
// A later slot whose stage leaves a table as its input had it (the zero stage keeps the
// times, the alignment the responses) shares the input's storage instead of copying it:
// Shared() is then true, and the stage must not write the table (StageBuffer's writing
// accessors refuse it). The storage lives as long as any table that reads it. Copying a
// table copies its values into storage of its own; moving it moves the storage.
//
// A slot whose curves are some of its input's curves in another order (the referenced,
// blanked and kinetics slots) reads whole rows of its input's table: curve c then reads
// row RowOf(c) of the shared storage (ShareRowsFrom). A table with storage of its own is
// always laid out by curve (row c is curve c); only shared tables carry a row map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace delvorin {

template <typename T>
class SlotTable {
  static_assert(std::is_trivially_copyable_v<T>, "a slot table holds plain numbers");

 public:
  SlotTable() = default;
  SlotTable(const SlotTable& other) { CopyFrom(other); }
  SlotTable& operator=(const SlotTable& other) {
    if (this != &other) {
      SlotTable copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  SlotTable(SlotTable&& other) noexcept { *this = std::move(other); }
  SlotTable& operator=(SlotTable&& other) noexcept {
    storage_ = std::move(other.storage_);
    rows_ = std::move(other.rows_);
    size_ = other.size_;
    shared_ = other.shared_;
    other.rows_.clear();
    other.size_ = 0;
    other.shared_ = false;
    return *this;
  }

  // n zeros in storage of this table's own; throws std::bad_alloc when refused.
  void Zeroed(size_t n) {
    T* p = n > 0 ? static_cast<T*>(std::calloc(n, sizeof(T))) : nullptr;
    if (n > 0 && p == nullptr) throw std::bad_alloc();
    storage_ = std::shared_ptr<T[]>(p, Release{});
    rows_.clear();
    size_ = n;
    shared_ = false;
  }
  void assign(size_t n, T value) {
    Zeroed(n);
    if (value != T{}) std::fill_n(storage_.get(), n, value);
  }
  // Keeps the first values (as many as fit), zeros after them.
  void resize(size_t n) {
    SlotTable grown;
    grown.Zeroed(n);
    std::copy_n(data(), std::min(n, size_), grown.data());
    *this = std::move(grown);
  }
  void clear() { *this = SlotTable{}; }

  // Reads other's storage from now on, curve c as other's curve c (this table must then
  // not be written).
  void ShareFrom(const SlotTable& other) {
    storage_ = other.storage_;
    rows_.assign(other.rows_.begin(), other.rows_.end());
    size_ = other.size_;
    shared_ = true;
  }
  // Reads other's storage from now on, curve c as other's curve from[c]; other's own row
  // map is followed, so that a table shared along several slots reads the storage directly.
  // Every from[c] must be a curve of other.
  // The map is written in place: a view that took it while the slot was shown keeps reading
  // valid rows (of this run or the one before) until it is bound again.
  void ShareRowsFrom(const SlotTable& other, std::span<const int32_t> from) {
    std::vector<int32_t> rows(from.size());
    for (size_t c = 0; c < from.size(); ++c)
      rows[c] = static_cast<int32_t>(other.RowOf(static_cast<size_t>(from[c])));
    storage_ = other.storage_;
    rows_.assign(rows.begin(), rows.end());
    size_ = other.size_;
    shared_ = true;
  }
  // Storage of this table's own from now on, laid out by curve (a copy the caller made of
  // the rows read); the row map's memory stays for views that still read through it.
  void Adopt(SlotTable&& own) {
    storage_ = std::move(own.storage_);
    size_ = own.size_;
    shared_ = false;
    rows_.clear();
    own.clear();
  }
  bool Shared() const { return shared_; }
  // The storage row curve c reads: c itself unless the table reads rows of another slot's.
  size_t RowOf(size_t c) const { return rows_.empty() ? c : static_cast<size_t>(rows_[c]); }
  // The row map: empty when curve c is row c; otherwise one row per curve that has one
  // (curves past its end have no row and read as zeros).
  const std::vector<int32_t>& RowMap() const { return rows_; }
  bool HasRow(size_t c) const { return rows_.empty() || c < rows_.size(); }
  bool SameStorage(const SlotTable& other) const {
    return storage_ != nullptr && storage_ == other.storage_;
  }

  T* data() { return storage_.get(); }
  const T* data() const { return storage_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return storage_[static_cast<std::ptrdiff_t>(i)]; }
  const T& operator[](size_t i) const { return storage_[static_cast<std::ptrdiff_t>(i)]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  operator std::span<const T>() const { return {data(), size_}; }

 private:
  struct Release {
    void operator()(T* p) const { std::free(p); }
  };
  void CopyFrom(const SlotTable& other) {
    if (other.empty()) return;
    Zeroed(other.size_);
    std::copy_n(other.data(), other.size_, data());
    rows_ = other.rows_;
  }

  std::shared_ptr<T[]> storage_;
  std::vector<int32_t> rows_;
  size_t size_ = 0;
  bool shared_ = false;
};

}  // namespace delvorin
