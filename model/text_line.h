// A trace line built whole and written at once. On large programs the trace
// runs to hundreds of millions of bytes, and a printf per piece costs more
// than the work it reports; each piece appends what the printf of its
// format would print.
#pragma once

#include <string>

namespace txm::model {

class TextLine {
 public:
  // A line's text takes the room of a line destroyed before it: the trace
  // builds millions of short-lived lines, each would allocate its own.
  TextLine();
  TextLine(const TextLine& other) : TextLine() { out_ = other.out_; }
  TextLine(TextLine&& other) noexcept : TextLine() { out_.swap(other.out_); }
  TextLine& operator=(const TextLine& other) {
    out_ = other.out_;
    return *this;
  }
  TextLine& operator=(TextLine&& other) noexcept {
    out_.swap(other.out_);
    other.out_.clear();
    return *this;
  }
  ~TextLine();

  TextLine& text(const char* s) {
    out_ += s;
    return *this;
  }
  TextLine& text(const std::string& s) {
    out_ += s;
    return *this;
  }
  TextLine& ch(char c) {
    out_ += c;
    return *this;
  }
  TextLine& blanks(int n) {
    if (n > 0) out_.append(static_cast<size_t>(n), ' ');
    return *this;
  }
  // As "%d".
  TextLine& number(int v);
  // As "%.Nf" with N digits (10: "%.10f"; 6: "%f").
  TextLine& fixed(double v, int digits = 10);
  // Pieces in order: a C string as "%s", an int as "%d", a char as "%c".
  template <typename... Parts>
  TextLine& parts(const Parts&... p) {
    (put(p), ...);
    return *this;
  }
  // Writes what is built so far to standard output and empties the line;
  // before anything else prints, so that the trace keeps its order. Not
  // for a stream other threads write to at the same time.
  void write();
  const std::string& str() const { return out_; }
  bool empty() const { return out_.empty(); }

 private:
  void put(const char* s) { text(s); }
  void put(char c) { ch(c); }
  void put(int v) { number(v); }
  std::string out_;
};

}  // namespace txm::model
