// A trace line built whole and written at once. On large programs the trace
// runs to hundreds of millions of bytes, and a printf per piece costs more
// than the work it reports; each piece appends what the printf of its
// format would print.
#pragma once

#include <cstring>
#include <string>

namespace txm::model {

class TextLine {
 public:
  // A line's text takes the room of a line destroyed before it: the trace
  // builds millions of short-lived lines, each would allocate its own.
  TextLine();
  TextLine(const TextLine& other) : TextLine() { put(other.room_.data(), other.size_); }
  TextLine(TextLine&& other) noexcept : TextLine() {
    room_.swap(other.room_);
    size_ = other.size_;
    other.size_ = 0;
  }
  TextLine& operator=(const TextLine& other) {
    if (this != &other) {
      size_ = 0;
      put(other.room_.data(), other.size_);
    }
    return *this;
  }
  TextLine& operator=(TextLine&& other) noexcept {
    room_.swap(other.room_);
    size_ = other.size_;
    other.size_ = 0;
    return *this;
  }
  ~TextLine();

  TextLine& text(const char* s) {
    put(s, std::strlen(s));
    return *this;
  }
  TextLine& text(const std::string& s) {
    put(s.data(), s.size());
    return *this;
  }
  TextLine& ch(char c) {
    if (size_ == room_.size()) grow(1);
    room_[size_++] = c;
    return *this;
  }
  TextLine& blanks(int n) {
    if (n <= 0) return *this;
    const size_t k = static_cast<size_t>(n);
    if (room_.size() - size_ < k) grow(k);
    std::memset(&room_[size_], ' ', k);
    size_ += k;
    return *this;
  }
  // As "%d".
  TextLine& number(int v);
  // As "%.Nf" with N digits (10: "%.10f"; 6: "%f").
  TextLine& fixed(double v, int digits = 10);
  // Pieces in order: a C string as "%s", an int as "%d", a char as "%c".
  template <typename... Parts>
  TextLine& parts(const Parts&... p) {
    (piece(p), ...);
    return *this;
  }
  // Writes what is built so far to standard output and empties the line;
  // before anything else prints, so that the trace keeps its order. Not
  // for a stream other threads write to at the same time.
  void write();
  std::string str() const { return std::string(room_.data(), size_); }
  bool empty() const { return size_ == 0; }

 private:
  // The bytes are written into room kept at its full size (the string's
  // own appends are calls into the library, several per piece); size_ is
  // how much of it the line holds.
  void put(const char* s, size_t n) {
    if (room_.size() - size_ < n) grow(n);
    std::memcpy(&room_[0] + size_, s, n);
    size_ += n;
  }
  void grow(size_t n);
  void piece(const char* s) { text(s); }
  void piece(char c) { ch(c); }
  void piece(int v) { number(v); }
  std::string room_;
  size_t size_ = 0;
};

}  // namespace txm::model
