#include "frontend/dep_lines.h"

#include <cerrno>
#include <cstdlib>

#include "frontend/error.h"

namespace txm::frontend {

Line& Line::f(const std::string& v) {
  s_ += '\t';
  for (char c : v) {
    switch (c) {
      case '\\':
        s_ += "\\\\";
        break;
      case '\t':
        s_ += "\\t";
        break;
      case '\n':
        s_ += "\\n";
        break;
      case '\r':
        s_ += "\\r";
        break;
      default:
        s_ += c;
    }
  }
  return *this;
}

Line& Line::list(const std::vector<int>& v) {
  f(static_cast<int>(v.size()));
  for (int x : v) f(x);
  return *this;
}

void Line::to(std::string& out) const {
  out += s_;
  out += '\n';
}

Fields::Fields(const std::string& line, const std::string& file, int line_no) : file_(file), line_(line_no) {
  std::string cur;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      f_.push_back(cur);
      cur.clear();
    } else if (c == '\\' && i + 1 < line.size()) {
      char n = line[++i];
      cur += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      cur += c;
    }
  }
  f_.push_back(cur);
}

void Fields::bad(const std::string& why) const { throw FrontError(file_, line_, why); }

const std::string& Fields::str() {
  if (i_ >= f_.size()) bad("record too short");
  return f_[i_++];
}

long long Fields::num() {
  const std::string& s = str();
  if (s.empty()) bad("number expected");
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end || errno) bad("number expected");
  return v;
}

int Fields::idx() {
  long long v = num();
  if (v < -1 || v > 2000000000LL) bad("index out of range");
  return static_cast<int>(v);
}

std::vector<int> Fields::list() {
  long long n = num();
  if (n < 0 || n > static_cast<long long>(f_.size())) bad("bad list length");
  std::vector<int> v;
  for (long long k = 0; k < n; ++k) v.push_back(idx());
  return v;
}

void Fields::done() const {
  if (i_ != f_.size()) bad("record too long");
}

}  // namespace txm::frontend
