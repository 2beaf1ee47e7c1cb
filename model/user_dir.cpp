/*
 * Cuts directive text into words with small scanners that take a position and return the next one.
 * They stop at the end of the text instead of reading past it, so calls chain without checks
 * between them. In "cprg loop(25)" parse_user_dir passes the sentinel, takes "loop" as the word
 * and "25" as the argument.
 */
#include "model/user_dir.h"

namespace txm::model {

namespace {

bool at(const std::string& text, size_t pos, char ch) { return pos < text.size() && text[pos] == ch; }

size_t word_end(const std::string& text, size_t pos, const char* stops) {
  while (pos < text.size()) {
    for (const char* s = stops; *s; ++s)
      if (text[pos] == *s) return pos;
    ++pos;
  }
  return pos;
}

}  // namespace

size_t skip_char(const std::string& text, size_t pos, char ch) { return at(text, pos, ch) ? pos + 1 : pos; }

size_t skip_chars(const std::string& text, size_t pos, char ch) {
  while (at(text, pos, ch)) ++pos;
  return pos;
}

bool text_matches_at(const std::string& text, size_t pos, const std::string& word) {
  // compare throws for a start past the end, so the position is tested first.
  return pos <= text.size() && text.compare(pos, word.size(), word) == 0 && pos + word.size() <= text.size();
}

size_t word_after_first_blank(const std::string& text, std::string& word) {
  size_t pos = word_end(text, 0, " ");
  pos = skip_chars(text, pos, ' ');
  size_t end = word_end(text, pos, " (");
  word = text.substr(pos, end - pos);
  return skip_chars(text, end, ' ');
}

void parse_user_dir(const std::string& text, size_t pos, std::string& word, std::vector<std::string>& args) {
  args.clear();
  // substr would throw for a start past the end.
  if (pos > text.size()) pos = text.size();
  if (pos == 0) pos = word_end(text, 0, " ");
  pos = skip_chars(text, pos, ' ');
  size_t end = word_end(text, pos, " (");
  word = text.substr(pos, end - pos);
  pos = skip_chars(text, end, ' ');
  pos = skip_char(text, pos, '(');
  pos = skip_chars(text, pos, ' ');  // "( a" has no empty first argument
  // Each round passes at least one character, so the loop ends. An empty place between commas
  // counts: "a,,b" gives three arguments, while "()" gives none.
  while (pos < text.size() && text[pos] != ')') {
    end = word_end(text, pos, " (),");
    std::string arg = text.substr(pos, end - pos);
    pos = skip_chars(text, end, ' ');
    if (at(text, pos, ',') || at(text, pos, '(')) {
      ++pos;
    } else if (at(text, pos, ')')) {
      // One comma after the parenthesis is passed too, so "loop(25), x" gives "25" and "x" with no
      // empty argument between.
      ++pos;
      pos = skip_chars(text, pos, ' ');
      pos = skip_char(text, pos, ',');
      pos = skip_chars(text, pos, ' ');
    }
    pos = skip_chars(text, pos, ' ');
    args.push_back(arg);
  }
}

}  // namespace txm::model
