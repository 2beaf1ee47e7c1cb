// A short sequence of plain values held inside its owner up to N of them,
// on the heap beyond: a record copied per call path then copies its few
// values without an allocation. A std::vector stands in for it where one
// is assigned or compared.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace txm::model {

// cap_ says which union member is in use, so a change of storage must set cap_ and heap_ together.
template <class T, size_t N>
class SmallVec {
  static_assert(std::is_trivially_copyable_v<T>, "values copied as bytes");

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = T*;
  using const_iterator = const T*;

  SmallVec() = default;
  SmallVec(std::initializer_list<T> values) { assign(values.begin(), values.size()); }
  SmallVec(const std::vector<T>& values) { assign(values.data(), values.size()); }
  SmallVec(const SmallVec& o) { assign(o.data(), o.size_); }
  SmallVec(SmallVec&& o) noexcept { take(o); }
  SmallVec& operator=(const SmallVec& o) {
    if (this != &o) {
      // Emptied first, so that a grow() inside assign() has no old values to carry over; a heap
      // block already large enough is reused.
      clear();
      assign(o.data(), o.size_);
    }
    return *this;
  }
  SmallVec& operator=(SmallVec&& o) noexcept {
    if (this != &o) {
      release();
      take(o);
    }
    return *this;
  }
  ~SmallVec() { release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return on_heap() ? heap_ : inline_; }
  const T* data() const { return on_heap() ? heap_ : inline_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  // x is a copy, so an element of this same sequence can be pushed although grow() may free the
  // block it lay in. With N = 4 the fifth push moves the values to a heap block of 8.
  void push_back(T x) {
    if (size_ == cap_) grow(2 * cap_);
    data()[size_++] = x;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }

  friend bool operator==(const SmallVec& a, const SmallVec& b) { return a.equal(b.data(), b.size_); }
  friend bool operator!=(const SmallVec& a, const SmallVec& b) { return !(a == b); }
  friend bool operator==(const SmallVec& a, const std::vector<T>& b) { return a.equal(b.data(), b.size()); }
  friend bool operator==(const std::vector<T>& b, const SmallVec& a) { return a == b; }

 private:
  bool on_heap() const { return cap_ > N; }
  bool equal(const T* p, size_t n) const { return n == size_ && std::equal(p, p + n, data()); }
  void assign(const T* p, size_t n) {
    if (n > cap_) grow(n);
    std::copy(p, p + n, data());
    size_ = n;
  }
  // cap must be above N, or on_heap() would miss the new block; both callers pass more than the
  // present cap_. The values are copied before heap_ is set, as heap_ shares its bytes with
  // inline_.
  void grow(size_t cap) {
    T* bigger = new T[cap];
    std::copy(data(), data() + size_, bigger);
    release();
    heap_ = bigger;
    cap_ = cap;
  }
  // Leaves size_ as it was, which grow() counts on.
  void release() {
    if (on_heap()) delete[] heap_;
    cap_ = N;
  }
  // Only for an object that owns no heap block, since heap_ is overwritten. The source ends empty
  // and inline, so its destructor does not delete the block handed over.
  void take(SmallVec& o) {
    size_ = o.size_;
    cap_ = o.cap_;
    if (o.on_heap())
      heap_ = o.heap_;
    else
      std::copy(o.inline_, o.inline_ + o.size_, inline_);
    o.cap_ = N;
    o.size_ = 0;
  }

  size_t size_ = 0;
  size_t cap_ = N;  // beyond N: on the heap
  union {
    T* heap_;
    T inline_[N];
  };
};

}  // namespace txm::model
