// A sequence whose elements never move while it grows: a pointer to one
// stays valid until that element is erased or the sequence cleared. Nothing
// is allocated while it is empty, and a copy holds its elements in one block
// of their exact number: the merged tree holds a copy of a loop per call path.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace txm::model {

template <class T>
class StableSeq {
  struct Block {
    T* items = nullptr;
    size_t size = 0;
    size_t cap = 0;
  };

 public:
  using value_type = T;
  using size_type = size_t;
  using reference = T&;
  using const_reference = const T&;

  // Blocks in order; every block but the last is full and none is empty
  // unless the sequence is.
  template <bool Const>
  class Iter {
    using Seq = std::conditional_t<Const, const StableSeq, StableSeq>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using reference = std::conditional_t<Const, const T&, T&>;

    Iter() = default;
    template <bool C = Const, class = std::enable_if_t<C>>
    Iter(const Iter<false>& o) : seq_(o.seq_), block_(o.block_), off_(o.off_) {}

    reference operator*() const { return seq_->block(block_).items[off_]; }
    pointer operator->() const { return &**this; }
    Iter& operator++() {
      if (++off_ == seq_->block(block_).size) ++block_, off_ = 0;
      return *this;
    }
    Iter operator++(int) {
      Iter was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Iter& o) const { return block_ == o.block_ && off_ == o.off_; }
    bool operator!=(const Iter& o) const { return !(*this == o); }

   private:
    friend class StableSeq;
    template <bool>
    friend class Iter;
    Iter(Seq* seq, size_t block, size_t off) : seq_(seq), block_(block), off_(off) {}
    Seq* seq_ = nullptr;
    size_t block_ = 0;
    size_t off_ = 0;
  };
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  StableSeq() = default;
  StableSeq(const StableSeq& o) {
    if (o.size_ == 0) return;
    first_.items = allocate(o.size_);
    first_.cap = o.size_;
    try {
      for (const T& x : o) {
        ::new (static_cast<void*>(first_.items + first_.size)) T(x);
        ++first_.size, ++size_;
      }
    } catch (...) {
      release();
      throw;
    }
  }
  StableSeq(StableSeq&& o) noexcept { swap(o); }
  // A copy or the moved one, then exchanged: the old elements go with it.
  StableSeq& operator=(StableSeq o) noexcept {
    swap(o);
    return *this;
  }
  ~StableSeq() { release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t i) { return *locate(i); }
  const T& operator[](size_t i) const { return *locate(i); }
  T& front() { return first_.items[0]; }
  const T& front() const { return first_.items[0]; }
  T& back() {
    Block& b = last();
    return b.items[b.size - 1];
  }
  const T& back() const {
    const Block& b = one_block() ? first_ : more_->back();
    return b.items[b.size - 1];
  }

  iterator begin() { return size_ ? iterator(this, 0, 0) : end(); }
  iterator end() { return iterator(this, blocks(), 0); }
  const_iterator begin() const { return size_ ? const_iterator(this, 0, 0) : end(); }
  const_iterator end() const { return const_iterator(this, blocks(), 0); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  void push_back(const T& x) { emplace_back(x); }
  void push_back(T&& x) { emplace_back(std::move(x)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    Block& b = room();
    T* p;
    try {
      p = ::new (static_cast<void*>(b.items + b.size)) T(std::forward<Args>(args)...);
    } catch (...) {
      drop_empty_last();
      throw;
    }
    ++b.size, ++size_;
    return *p;
  }

  // The elements after the erased one move up by one, as in a deque: the
  // iterator returned is at the element that followed.
  iterator erase(const_iterator at) {
    const size_t i = index_of(at);
    for (size_t k = i + 1; k < size_; ++k) (*this)[k - 1] = std::move((*this)[k]);
    Block& b = last();
    b.items[b.size - 1].~T();
    --b.size, --size_;
    drop_empty_last();
    return i < size_ ? iterator_at(i) : end();
  }

  void clear() { release(); }

  void swap(StableSeq& o) noexcept {
    std::swap(first_, o.first_);
    more_.swap(o.more_);
    std::swap(size_, o.size_);
  }

 private:
  static constexpr size_t kFirstBlock = 4;

  static T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
  static void deallocate(Block& b) {
    for (size_t k = 0; k < b.size; ++k) b.items[k].~T();
    if (b.items) std::allocator<T>().deallocate(b.items, b.cap);
    b = Block();
  }
  void release() {
    if (more_) {
      for (Block& b : *more_) deallocate(b);
      more_.reset();
    }
    deallocate(first_);
    size_ = 0;
  }

  bool one_block() const { return !more_ || more_->empty(); }
  size_t blocks() const { return first_.items ? 1 + (more_ ? more_->size() : 0) : 0; }
  Block& block(size_t k) { return k == 0 ? first_ : (*more_)[k - 1]; }
  const Block& block(size_t k) const { return k == 0 ? first_ : (*more_)[k - 1]; }
  Block& last() { return one_block() ? first_ : more_->back(); }

  // No block but the first is ever empty.
  void drop_empty_last() {
    if (one_block() || more_->back().size) return;
    deallocate(more_->back());
    more_->pop_back();
  }

  // The block with room for one more element; a new one doubles the room.
  Block& room() {
    if (!first_.items) {
      first_.items = allocate(kFirstBlock);
      first_.cap = kFirstBlock;
      return first_;
    }
    Block& b = last();
    if (b.size < b.cap) return b;
    Block fresh;
    fresh.cap = size_ < kFirstBlock ? kFirstBlock : size_;
    if (!more_) more_ = std::make_unique<std::vector<Block>>();
    fresh.items = allocate(fresh.cap);
    try {
      more_->push_back(fresh);
    } catch (...) {
      std::allocator<T>().deallocate(fresh.items, fresh.cap);
      throw;
    }
    return more_->back();
  }

  T* locate(size_t i) const {
    if (i < first_.size) return first_.items + i;
    i -= first_.size;
    if (more_)
      for (const Block& b : *more_) {
        if (i < b.size) return b.items + i;
        i -= b.size;
      }
    return nullptr;
  }
  iterator iterator_at(size_t i) {
    size_t k = 0;
    while (i >= block(k).size) i -= block(k++).size;
    return iterator(this, k, i);
  }
  size_t index_of(const_iterator at) const {
    size_t i = at.off_;
    for (size_t k = 0; k < at.block_; ++k) i += block(k).size;
    return i;
  }

  Block first_;
  std::unique_ptr<std::vector<Block>> more_;  // made with the second block
  size_t size_ = 0;
};

}  // namespace txm::model
