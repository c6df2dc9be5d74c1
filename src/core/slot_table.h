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
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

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
    size_ = other.size_;
    shared_ = other.shared_;
    other.size_ = 0;
    other.shared_ = false;
    return *this;
  }

  // n zeros in storage of this table's own; throws std::bad_alloc when refused.
  void Zeroed(size_t n) {
    T* p = n > 0 ? static_cast<T*>(std::calloc(n, sizeof(T))) : nullptr;
    if (n > 0 && p == nullptr) throw std::bad_alloc();
    storage_ = std::shared_ptr<T[]>(p, Release{});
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

  // Reads other's storage from now on (this table must then not be written).
  void ShareFrom(const SlotTable& other) {
    storage_ = other.storage_;
    size_ = other.size_;
    shared_ = true;
  }
  bool Shared() const { return shared_; }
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
  }

  std::shared_ptr<T[]> storage_;
  size_t size_ = 0;
  bool shared_ = false;
};

}  // namespace delvorin
