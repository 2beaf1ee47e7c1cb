#include "model/text_line.h"

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <utility>
#include <vector>

#include "progdb/cells.h"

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
    out_.swap(spare_room->back());
    spare_room->pop_back();
  }
}

TextLine::~TextLine() {
  if (out_.capacity() > std::string().capacity() && out_.capacity() <= kLargestKept) {
    if (!spare_room) spare_room = new std::vector<std::string>;
    if (spare_room->size() < kSpareLines) {
      out_.clear();
      spare_room->push_back(std::move(out_));
    }
  }
}

TextLine& TextLine::number(int v) {
  progdb::append_decimal(out_, v);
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
    progdb::append_fixed(last.text, v, digits);
    last.bits = bits;
    last.digits = digits;
  }
  out_ += last.text;
  return *this;
}

void TextLine::write() {
  if (out_.empty()) return;
#if defined(__GLIBC__)
  // The tools print their trace from one thread; taking the stream's lock
  // per line costs twice the copy itself.
  fwrite_unlocked(out_.data(), 1, out_.size(), stdout);
#else
  std::fwrite(out_.data(), 1, out_.size(), stdout);
#endif
  out_.clear();
}

}  // namespace txm::model
