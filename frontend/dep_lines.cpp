/*
 * Writes and reads single records of tab-separated fields. Line appends each field after a tab and
 * escapes what would break the format; Fields splits a line, undoes the escapes and hands the
 * fields out one by one. Fields are known by position alone, so both sides must keep the same
 * order.
 */
#include "frontend/dep_lines.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "frontend/error.h"

namespace txm::frontend {

Line& Line::f(const std::string& v) {
  s_ += '\t';
  auto plain = [](char c) { return c != '\\' && c != '\t' && c != '\n' && c != '\r'; };
  size_t i = 0;
  while (i < v.size() && plain(v[i])) ++i;
  if (i == v.size()) {  // nothing to escape, as nearly always
    s_ += v;
    return *this;
  }
  // Runs without a character to escape go over whole.
  size_t from = 0;
  for (; i < v.size(); ++i) {
    const char* escaped = nullptr;
    switch (v[i]) {
      case '\\':
        escaped = "\\\\";
        break;
      case '\t':
        escaped = "\\t";
        break;
      case '\n':
        escaped = "\\n";
        break;
      case '\r':
        escaped = "\\r";
        break;
      default:
        continue;
    }
    // The plain run goes first, then the escape: a, tab, b becomes a, backslash, t, b, with the
    // final b added after the loop.
    s_.append(v, from, i - from);
    s_ += escaped;
    from = i + 1;
  }
  s_.append(v, from, std::string::npos);
  return *this;
}

Line& Line::f(long long v) {
  s_ += '\t';
  s_ += std::to_string(v);  // digits only: nothing to escape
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

void Fields::read(std::string_view line, int line_no) {
  line_ = line_no;
  // Field 0 is the tag, which tag() gives without using it up.
  i_ = 1;
  used_ = 0;
  // A new field: the next buffer, its old text gone, its capacity kept.
  auto next = [this]() {
    if (used_ == f_.size()) f_.emplace_back();
    f_[used_].clear();
    return used_++;
  };
  // Taken before the loop, so even an empty line has a tag, the empty string.
  size_t cur = next();
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      cur = next();
    } else if (c == '\\' && i + 1 < line.size()) {
      char n = line[++i];
      // Any other character after a backslash stands for itself, which also covers the doubled
      // backslash.
      f_[cur] += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      f_[cur] += c;
    }
  }
}

void Fields::bad(const std::string& why) const { throw FrontError(file_, line_, why); }

const std::string& Fields::str() {
  if (i_ >= used_) bad("record too short");
  return f_[i_++];
}

long long Fields::num() {
  const std::string& s = str();
  // strtoll would take the empty string as 0 without complaint.
  if (s.empty()) bad("number expected");
  // The writer's plain decimal form first; anything else as strtoll takes it.
  long long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc() && ptr == s.data() + s.size()) return v;
  errno = 0;
  char* end = nullptr;
  v = std::strtoll(s.c_str(), &end, 10);
  // Catches text left after the number and, through errno, values too large for long long.
  if (*end || errno) bad("number expected");
  return v;
}

int Fields::idx() {
  long long v = num();
  // The upper limit lies below the largest 32-bit int, so the cast keeps the value.
  if (v < -1 || v > 2000000000LL) bad("index out of range");
  return static_cast<int>(v);
}

std::vector<int> Fields::list() {
  long long n = num();
  // A list cannot have more items than the line has fields, so an absurd count fails before the
  // loop.
  if (n < 0 || n > static_cast<long long>(used_)) bad("bad list length");
  std::vector<int> v;
  for (long long k = 0; k < n; ++k) v.push_back(idx());
  return v;
}

void Fields::done() const {
  if (i_ != used_) bad("record too long");
}

}  // namespace txm::frontend
