/*
 * Compares the text of an actual argument with an array access written out as text. try_compare
 * builds that text with access_text and leaves the size of a mismatch to str_diff.
 */
#include "passes/assoc/text_match.h"

#include "passes/assoc/assoc_options.h"

namespace txm::passes::assoc {

using namespace model;

int str_diff(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
  if (a.size() == b.size()) return 0;
  // One text is the start of the other: the longer one's next character decides, negated when b is
  // longer.
  return a.size() > b.size() ? static_cast<unsigned char>(a[n]) : -static_cast<int>(static_cast<unsigned char>(b[n]));
}

bool is_number(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string access_text(const VarAccess& access) {
  std::string text = access.var ? access.var->name : std::string();
  text += "(";
  for (size_t i = 0; i < access.index.size(); ++i) {
    if (i) text += ",";
    // A null index leaves its place empty but keeps the comma.
    if (access.index[i]) text += access.index[i]->text;
  }
  text += ")";
  return text;
}

int try_compare(const std::string& text, const VarAccess& access) {
  std::string built = access_text(access);
  assoc_line("try to compare ", text.c_str(), " ", built.c_str(), "\n");
  if (text.empty()) return 1;
  if (text == built || (access.var && text == access.var->name)) return 0;
  // The added "(" makes "A" match "A(I,J)" but not "AB(I)".
  if (built.compare(0, text.size() + 1, text + "(") == 0) return 0;
  int d = str_diff(text, built);
  // Zero is reserved for a match.
  return d ? d : 1;
}

}  // namespace txm::passes::assoc
