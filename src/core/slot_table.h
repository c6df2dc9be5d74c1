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
// always laid out by curve (row c is curve c's place).
//
// A table of its own may let curves whose rows hold the same values bit for bit read one of
// them (ShareEqualRows: the loaded times of curves measured on one clock): it then carries a
// row map into its own storage, and the places of the curves that read another's row are
// given back to the system. Writing such a curve's row (WritableRow) first gives it its own
// row again, copy on write; writing a row that others read first gives them a copy.
//
// Storage a graph may still read stays valid until the table is cleared: a table of its own
// that starts reading another slot's storage keeps its own aside (and takes it up again,
// zeroed, when it has storage of its own once more), and a row map keeps its memory while
// its size stays within the rows reserved for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/page_release.h"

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
    aside_ = std::move(other.aside_);
    asideSize_ = other.asideSize_;
    retiredRows_ = std::move(other.retiredRows_);
    other.rows_.clear();
    other.size_ = 0;
    other.shared_ = false;
    other.asideSize_ = 0;
    return *this;
  }

  // n zeros in storage of this table's own; throws std::bad_alloc when refused. Storage
  // the table kept aside while it read another's is taken up again when it has the size.
  void Zeroed(size_t n) {
    if (shared_ && aside_ != nullptr && asideSize_ == n) {
      ZeroAndRelease(aside_.get(), n * sizeof(T));
      storage_ = std::move(aside_);
      asideSize_ = 0;
    } else {
      T* p = n > 0 ? static_cast<T*>(std::calloc(n, sizeof(T))) : nullptr;
      if (n > 0 && p == nullptr) throw std::bad_alloc();
      storage_ = std::shared_ptr<T[]>(p, Release{});
    }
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
  // rowsHeld: the most curves the slot ever gives a row (its map keeps that much memory).
  void ShareFrom(const SlotTable& other, size_t rowsHeld = 0) {
    SetAside();
    storage_ = other.storage_;
    ReserveRows(std::max(rowsHeld, other.rows_.size()));
    rows_.assign(other.rows_.begin(), other.rows_.end());
    size_ = other.size_;
    shared_ = true;
  }
  // Reads other's storage from now on, curve c as other's curve from[c]; other's own row
  // map is followed, so that a table shared along several slots reads the storage directly.
  // Every from[c] must be a curve of other.
  // The map is written in place: a view that took it while the slot was shown keeps reading
  // valid rows (of this run or the one before) until it is bound again.
  void ShareRowsFrom(const SlotTable& other, std::span<const int32_t> from, size_t rowsHeld = 0) {
    std::vector<int32_t> rows(from.size());
    for (size_t c = 0; c < from.size(); ++c)
      rows[c] = static_cast<int32_t>(other.RowOf(static_cast<size_t>(from[c])));
    SetAside();
    storage_ = other.storage_;
    ReserveRows(std::max(rowsHeld, rows.size()));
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

  // Curves whose rows of cap values hold the same bits read the first of those rows from
  // now on, and the places of the others are given back to the system. Only for a table of
  // this table's own without a row map (else nothing is done); returns how many curves read
  // another curve's row.
  size_t ShareEqualRows(size_t cap) {
    if (shared_ || !rows_.empty() || cap == 0 || size_ / cap < 2) return 0;
    const size_t rows = size_ / cap;
    const size_t bytes = cap * sizeof(T);
    std::vector<std::pair<uint64_t, int32_t>> keyed(rows);
    for (size_t r = 0; r < rows; ++r)
      keyed[r] = {RowHash(data() + r * cap, bytes), static_cast<int32_t>(r)};
    std::sort(keyed.begin(), keyed.end());
    std::vector<int32_t> map(rows);
    for (size_t r = 0; r < rows; ++r) map[r] = static_cast<int32_t>(r);
    size_t joined = 0;
    // Rows of one hash, in the order of the curves: each joins the first earlier row that
    // holds the same bits (the hash only finds the candidates).
    for (size_t first = 0, end = 0; first < rows; first = end) {
      while (end < rows && keyed[end].first == keyed[first].first) ++end;
      for (size_t i = first + 1; i < end; ++i) {
        const auto r = static_cast<size_t>(keyed[i].second);
        for (size_t k = first; k < i; ++k) {
          const auto q = static_cast<size_t>(keyed[k].second);
          if (map[q] != static_cast<int32_t>(q) ||
              std::memcmp(data() + q * cap, data() + r * cap, bytes) != 0)
            continue;
          map[r] = static_cast<int32_t>(q);
          ++joined;
          break;
        }
      }
    }
    if (joined == 0) return 0;
    rows_ = std::move(map);
    // The places no curve reads, run by run of neighbouring rows (a page may hold the end of
    // one row and the start of the next).
    for (size_t r = 0; r < rows;) {
      if (rows_[r] == static_cast<int32_t>(r)) {
        ++r;
        continue;
      }
      size_t end = r;
      while (end < rows && rows_[end] != static_cast<int32_t>(end)) ++end;
      ReleaseWholePages(data() + r * cap, (end - r) * bytes);
      r = end;
    }
    return joined;
  }
  // Curve c's row of cap places for writing. In a table of its own that lets curves read
  // one another's rows (ShareEqualRows), the curve first gets its own row again, and a row
  // that other curves read is first copied for them. A slot that took this table's map
  // before reads the same places until its stage runs again. Rows are separated one curve
  // at a time (the map changes), so such a table is not written from several threads at
  // once. Not for a shared table (another slot's rows).
  T* WritableRow(size_t c, size_t cap) {
    if (!rows_.empty() && !shared_) SeparateRow(c, cap);
    return data() + RowOf(c) * cap;
  }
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
  // A table of its own about to read another's storage keeps its own for views that still
  // read it (and for taking up again).
  void SetAside() {
    if (shared_ || storage_ == nullptr) return;
    aside_ = std::move(storage_);
    asideSize_ = size_;
  }
  void ReserveRows(size_t n) {
    if (n > rows_.capacity()) {
      // The map's memory moves: the old one stays for views that read through it.
      retiredRows_.push_back(std::move(rows_));
      rows_ = {};
      rows_.reserve(n);
    }
  }
  void SeparateRow(size_t c, size_t cap) {
    if (c >= rows_.size()) return;
    const auto self = static_cast<int32_t>(c);
    const int32_t from = rows_[c];
    T* base = data();
    if (from != self) {
      std::copy_n(base + static_cast<size_t>(from) * cap, cap, base + c * cap);
      rows_[c] = self;
      return;
    }
    // Other curves read this row: the first of them takes a copy, and the others read that.
    int32_t heir = -1;
    for (size_t d = 0; d < rows_.size(); ++d) {
      if (d == c || rows_[d] != self) continue;
      if (heir < 0) {
        heir = static_cast<int32_t>(d);
        std::copy_n(base + c * cap, cap, base + d * cap);
      }
      rows_[d] = heir;
    }
  }
  // A hash of a row's bytes, eight at a time, that tells rows apart well enough to compare
  // only rows of one hash.
  static uint64_t RowHash(const T* row, size_t bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(row);
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ bytes;
    for (; bytes >= 8; bytes -= 8, p += 8) {
      uint64_t w = 0;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0x100000001b3ULL;
      h ^= h >> 29;
    }
    for (; bytes > 0; --bytes, ++p) h = (h ^ *p) * 0x100000001b3ULL;
    return h;
  }

  std::shared_ptr<T[]> storage_;
  std::vector<int32_t> rows_;
  size_t size_ = 0;
  bool shared_ = false;
  // Storage of the table's own while it reads another's, and row maps whose memory moved.
  std::shared_ptr<T[]> aside_;
  size_t asideSize_ = 0;
  std::vector<std::vector<int32_t>> retiredRows_;
};

}  // namespace delvorin
