#include "model/text_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "numtext/fixed.h"

namespace txm::model {

namespace {

// Room of destroyed lines, per thread; never freed, since static lines
// are destroyed after the thread's own objects at exit.
thread_local std::vector<std::string>* spare_room = nullptr;
constexpr size_t kSpareLines = 64;
constexpr size_t kLargestKept = 4096;  // a long listing's room goes back to the heap

}  // namespace

TextLine::TextLine() {
  if (spare_room && !spare_room->empty()) {
    room_.swap(spare_room->back());
    spare_room->pop_back();
  }
}

TextLine::~TextLine() {
  if (room_.capacity() > std::string().capacity() && room_.capacity() <= kLargestKept) {
    if (!spare_room) spare_room = new std::vector<std::string>;
    if (spare_room->size() < kSpareLines) spare_room->push_back(std::move(room_));
  }
}

void TextLine::grow(size_t n) {
  // To the string's whole capacity, so that the room is used before it grows.
  room_.resize(std::max(std::max(size_ + n, 2 * room_.size()), room_.capacity()));
}

TextLine& TextLine::number(int v) {
  // Straight into the room: sign and every digit fit there.
  constexpr size_t kMost = std::numeric_limits<int>::digits10 + 2;
  if (room_.size() - size_ < kMost) grow(kMost);
  char* at = &room_[0] + size_;
  size_ = static_cast<size_t>(std::to_chars(at, at + kMost, v).ptr - room_.data());
  return *this;
}

TextLine& TextLine::fixed(double v, int digits) {
  // Traces print the same few values (weights, times) millions of times:
  // the last text made is kept by the value's bits and its digits.
  struct Last {
    std::uint64_t bits = 0;
    int digits = -1;
    std::string text;
  };
  thread_local Last last;
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if (bits != last.bits || digits != last.digits) {
    last.text.clear();
    numtext::append_fixed(last.text, v, digits);
    last.bits = bits;
    last.digits = digits;
  }
  text(last.text);
  return *this;
}

void TextLine::write() {
  if (size_ == 0) return;
#if defined(__GLIBC__)
  // The tools print their trace from one thread; taking the stream's lock
  // per line costs twice the copy itself.
  fwrite_unlocked(room_.data(), 1, size_, stdout);
#else
  std::fwrite(room_.data(), 1, size_, stdout);
#endif
  size_ = 0;
}

}  // namespace txm::model
