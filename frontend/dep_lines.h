// The line format of the work file: a tag, then tab-separated fields with
// "\\", tab and line breaks escaped inside them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace txm::frontend {

// One record being written.
class Line {
 public:
  explicit Line(const char* tag) : s_(tag) {}
  // The next record of the same writer, in the buffer of this one.
  void restart(const char* tag) { s_.assign(tag); }
  Line& f(const std::string& v);
  Line& f(long long v);
  Line& f(int v) { return f(static_cast<long long>(v)); }
  Line& f(bool v) { return f(static_cast<long long>(v ? 1 : 0)); }
  // A count, then the items.
  Line& list(const std::vector<int>& v);
  void to(std::string& out) const;

 private:
  std::string s_;
};

// One record being read; every misfit throws FrontError(file, line, ...).
// One reader takes the lines of a file in turn, reusing its buffers.
class Fields {
 public:
  explicit Fields(const std::string& file) : file_(file) {}
  void read(std::string_view line, int line_no);
  const std::string& tag() const { return f_[0]; }
  [[noreturn]] void bad(const std::string& why) const;
  const std::string& str();
  long long num();
  int idx();  // a local index, -1 for none
  bool flag() { return num() != 0; }
  std::vector<int> list();
  void done() const;  // no field left

 private:
  std::vector<std::string> f_;  // the first used_ hold this line's fields
  size_t used_ = 0;
  size_t i_ = 1;
  const std::string& file_;
  int line_ = 0;
};

}  // namespace txm::frontend
