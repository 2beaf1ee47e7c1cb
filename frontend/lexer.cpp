/*
 * Turns fixed-form source text into a flat list of items: statements in upper case without blanks
 * outside character constants, and the special comments between them. Each file is cut into lines,
 * and its lines gather in a Pending until the next initial line or the end of the file flushes the
 * statement. An INCLUDE is recognised at that flush and lexes the named file recursively, so its
 * items land where the INCLUDE stood. The include stack, the held-back comments and the output
 * list are shared by the nested files. Errors leave as FrontError.
 */
#include "frontend/lexer.h"

#include <cctype>

#include "frontend/error.h"
#include "frontend/quotes.h"

namespace txm::frontend {

namespace {

constexpr int kMaxIncludeDepth = 32;
constexpr size_t kTextColumns = 66;  // columns 7 to 72
constexpr size_t kMaxStatement = 20000;  // far beyond 255 continuation lines

const char* const kFreeForm = "free-form source is not supported (the front end reads fixed-form Fortran 77)";

// The usual names of free-form files.
bool free_form_name(const std::string& path) {
  // A dot before the last slash belongs to a directory: "v1.f90/main" has no extension.
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext;
  for (char c : path.substr(dot + 1)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "f90" || ext == "f95" || ext == "f03" || ext == "f08";
}

// A first statement line written in free form: a letter or "&" in the
// label field, or an "&" that continues the line.
bool free_form_line(const std::string& line) {
  size_t tab = line.find('\t');
  size_t field = tab != std::string::npos && tab < 6 ? tab : std::min<size_t>(5, line.size());
  for (size_t i = 0; i < field; ++i) {
    char c = line[i];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '&') return true;
  }
  QuoteState q;
  char last = 0;
  for (char c : line) {
    // in_constant must see each character, as it tracks the quotes; that is why it is tested
    // before the "!".
    if (!q.in_constant(c) && c == '!') break;
    if (c != ' ' && c != '\t') last = c;
  }
  return last == '&';
}

struct Pending {
  bool statement_seen = false;  // in this file
  bool open = false;
  std::string raw;  // text of the initial line and its continuations
  int label = 0;
  int line = 0;
  int where_line = 0;
  int end_line = 0;
};

class Lexer {
 public:
  Lexer(SourceLoader& loader, std::vector<SourceItem>& out) : loader_(loader), out_(out) {}

  void lex_file(const std::string& path, int include_line, const std::string& from_file,
                int from_line) {
    // Only files still being read count, so including the same file twice in a row is accepted.
    for (const std::string& p : stack_) {
      if (p == path) throw FrontError(from_file, from_line, "INCLUDE loop: '" + path + "'");
    }
    if (static_cast<int>(stack_.size()) >= kMaxIncludeDepth)
      throw FrontError(from_file, from_line, "INCLUDE nested too deeply");
    std::string content, why;
    if (!loader_.load(path, content, why)) {
      std::string reason = why.empty() ? std::string() : ": " + why;
      // An empty stack means the main file, which has no INCLUDE line to blame.
      if (stack_.empty()) throw FrontError(path, 0, "cannot read the source file" + reason);
      throw FrontError(from_file, from_line, "cannot open include file '" + path + "'" + reason);
    }
    if (free_form_name(path)) throw FrontError(path, 1, kFreeForm);
    stack_.push_back(path);
    Pending pending;
    int line_no = 0;
    size_t pos = 0;
    while (pos <= content.size()) {
      size_t end = content.find('\n', pos);
      if (end == std::string::npos) end = content.size();
      std::string line = content.substr(pos, end - pos);
      bool last = end >= content.size();
      pos = end + 1;
      // Text that ends in a newline leaves an empty last piece, which is not a line.
      if (last && line.empty()) break;
      ++line_no;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      int here = include_line > 0 ? include_line : line_no;
      handle_line(path, line, line_no, here, pending);
      if (last) break;
    }
    // Must come before pop_back: the last statement may be an INCLUDE, and the loop check needs
    // this file still on the stack.
    flush(path, pending);
    stack_.pop_back();
  }

 private:
  void handle_line(const std::string& path, const std::string& line, int line_no, int here,
                   Pending& pending) {
    size_t first = line.find_first_not_of(" \t\f\v");
    if (first == std::string::npos) return;  // blank line, form feeds included
    char c0 = line[0];
    // A "!" opens a comment in columns 1 to 5 only; in column 6 it is a continuation mark.
    if (c0 == 'C' || c0 == 'c' || c0 == '*' || c0 == '!' || (first < 5 && line[first] == '!')) {
      if (is_special_comment(line)) {
        SourceItem item;
        item.is_comment = true;
        size_t e = line.find_last_not_of(" \t");
        item.text = line.substr(0, e + 1);
        item.line = here;
        item.end_line = here;
        item.where_file = path;
        item.where_line = line_no;
        // Between the lines of one statement it comes after that statement.
        if (pending.open) deferred_.push_back(std::move(item));
        else out_.push_back(std::move(item));
      }
      return;
    }
    // Only the first line that is neither blank nor a comment is tested, once for each file.
    if (!pending.statement_seen) {
      pending.statement_seen = true;
      if (free_form_line(line)) throw FrontError(path, line_no, kFreeForm);
    }
    std::string label_field;
    std::string text;
    bool continuation = false;
    size_t tab = line.find('\t');
    // Tab form: a tab in the first six columns ends the label field, and a digit 1 to 9 right
    // after it marks a continuation.
    if (tab != std::string::npos && tab < 6) {
      label_field = line.substr(0, tab);
      std::string rest = line.substr(tab + 1);
      if (!rest.empty() && rest[0] >= '1' && rest[0] <= '9') {
        continuation = true;
        rest = rest.substr(1);
      }
      text = rest.substr(0, std::min(rest.size(), kTextColumns));
    } else {
      label_field = line.substr(0, std::min<size_t>(5, line.size()));
      if (line.size() > 5) {
        char c = line[5];
        // Column 6 continues the statement unless it is blank or "0".
        continuation = c != ' ' && c != '0';
      }
      if (line.size() > 6) text = line.substr(6, std::min(line.size() - 6, kTextColumns));
    }
    int label = 0;
    bool has_label = false;
    for (char c : label_field) {
      if (c == ' ' || c == '\t') continue;
      if (c < '0' || c > '9') throw FrontError(path, line_no, "invalid character in the label field");
      has_label = true;
      // Tested before the multiplication, so label stays below 100000000 and cannot overflow an
      // int.
      if (label > 9999999) throw FrontError(path, line_no, "label too long");
      label = label * 10 + (c - '0');
    }
    if (continuation) {
      if (!pending.open) throw FrontError(path, line_no, "continuation line without a statement");
      if (has_label) throw FrontError(path, line_no, "label on a continuation line");
      // A character constant open at the end of a line goes on to column 72.
      if (in_string(pending.raw)) pending.raw.append(kTextColumns - std::min(kTextColumns, last_len_), ' ');
      // The text gathered so far tells whether a constant is open, so a "!" inside a continued
      // constant is kept.
      pending.raw += strip_comment(pending.raw, text);
      // The length before comments are dropped. It matters only when a constant is left open, and
      // then nothing was dropped: a line of 50 characters gets 16 blanks before the next one.
      last_len_ = text.size();
      pending.end_line = here;
      if (pending.raw.size() > kMaxStatement) throw FrontError(path, pending.where_line, "statement too long");
      return;
    }
    // The previous statement is complete only now; it has to go out before its fields are
    // overwritten.
    flush(path, pending);
    // In an item, label 0 stands for no label.
    if (has_label && label == 0) throw FrontError(path, line_no, "label 0 is not allowed");
    pending.open = true;
    pending.raw = strip_comment(std::string(), text);
    last_len_ = text.size();
    pending.label = label;
    pending.line = here;
    pending.end_line = here;
    pending.where_line = line_no;
  }

  // The quote character open at the end of text, or 0.
  static char open_quote(const std::string& text) {
    QuoteState q;
    for (char c : text) q.in_constant(c);
    return q.open();
  }
  static bool in_string(const std::string& text) { return open_quote(text) != 0; }

  // Drops a "!" comment from a line's text, minding constants open before it.
  static std::string strip_comment(const std::string& before, const std::string& text) {
    QuoteState q(open_quote(before));
    for (size_t i = 0; i < text.size(); ++i) {
      if (!q.in_constant(text[i]) && text[i] == '!') return text.substr(0, i);
    }
    return text;
  }

  // Emits the open statement, then the comments still held back, which keeps them behind it. Does
  // nothing when no statement is open.
  void flush(const std::string& path, Pending& pending) {
    if (!pending.open) return;
    pending.open = false;
    flush_statement(path, pending);
    for (SourceItem& c : deferred_) out_.push_back(std::move(c));
    deferred_.clear();
  }

  // Normalises the gathered text, then follows an INCLUDE or appends an item. "do 10 i = 1, n"
  // becomes "DO10I=1,N"; inside a constant, case and blanks stay.
  void flush_statement(const std::string& path, Pending& pending) {
    std::string text;
    text.reserve(pending.raw.size());
    QuoteState q;
    for (char c : pending.raw) {
      if (c == '\0') throw FrontError(path, pending.where_line, "invalid character in the statement");
      if (q.in_constant(c)) {
        text += c;
        continue;
      }
      if (c == ' ' || c == '\t') continue;
      unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x20 || u > 0x7e) throw FrontError(path, pending.where_line, "invalid character in the statement");
      text += static_cast<char>(std::toupper(u));
    }
    if (q.open()) throw FrontError(path, pending.where_line, "unterminated character constant");
    // An initial line may hold nothing but a comment after column 6; it yields no item.
    if (text.empty()) {
      if (pending.label) throw FrontError(path, pending.where_line, "label without a statement");
      return;
    }
    if (text.compare(0, 8, "INCLUDE'") == 0 || text.compare(0, 8, "INCLUDE\"") == 0) {
      char qc = text[7];
      // Ten characters are the least: the eight of INCLUDE', one of the name and the closing
      // quote.
      if (text.size() < 10 || text.back() != qc || pending.label)
        throw FrontError(path, pending.where_line, "malformed INCLUDE line");
      std::string name;
      std::string body = text.substr(8, text.size() - 9);
      for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == qc) {
          // A doubled quote stands for one; a single quote before the end means that text follows
          // the constant.
          if (i + 1 < body.size() && body[i + 1] == qc) {
            name += qc;
            ++i;
            continue;
          }
          throw FrontError(path, pending.where_line, "malformed INCLUDE line");
        }
        name += body[i];
      }
      // The raw text keeps the case of the file name.
      std::string raw_name = raw_include_name(pending.raw);
      if (!raw_name.empty()) name = raw_name;
      std::string dir;
      size_t slash = path.rfind('/');
      if (slash != std::string::npos) dir = path.substr(0, slash + 1);
      // A relative name starts from the directory of the including file: 'x.h' in "src/a.for" is
      // "src/x.h".
      std::string inc = name.empty() || name[0] == '/' ? name : dir + name;
      int line = pending.line;
      int where = pending.where_line;
      lex_file(inc, line, path, where);
      return;
    }
    SourceItem item;
    item.text = std::move(text);
    item.label = pending.label;
    item.line = pending.line;
    item.end_line = pending.end_line;
    item.where_file = path;
    item.where_line = pending.where_line;
    out_.push_back(std::move(item));
  }

  // Reads the first constant in the raw text, with doubled quotes merged; empty when it has no
  // closing quote.
  static std::string raw_include_name(const std::string& raw) {
    size_t a = raw.find_first_of("'\"");
    if (a == std::string::npos) return std::string();
    char qc = raw[a];
    std::string name;
    for (size_t i = a + 1; i < raw.size(); ++i) {
      if (raw[i] == qc) {
        if (i + 1 < raw.size() && raw[i + 1] == qc) {
          name += qc;
          ++i;
          continue;
        }
        return name;
      }
      name += raw[i];
    }
    return std::string();
  }

  SourceLoader& loader_;
  std::vector<SourceItem>& out_;
  std::vector<std::string> stack_;
  std::vector<SourceItem> deferred_;
  // Nested files can share it: an INCLUDE is lexed during flush, before the next initial line sets
  // it anew.
  size_t last_len_ = 0;
};

}  // namespace

// Accepts "CPRG " in either case at column 1 or right after a leading "!"; the blank is required,
// so "CPRGX" is an ordinary comment.
bool is_special_comment(const std::string& line) {
  size_t p = line[0] == '!' ? 1 : 0;
  if (line.size() < p + 5) return false;
  const char* w = "CPRG";
  for (int i = 0; i < 4; ++i) {
    if (std::toupper(static_cast<unsigned char>(line[p + i])) != w[i]) return false;
  }
  return line[p + 4] == ' ';
}

std::vector<SourceItem> lex_source(const std::string& path, SourceLoader& loader) {
  std::vector<SourceItem> out;
  Lexer lexer(loader, out);
  // An include line of 0 marks the main file, whose items then carry their own line numbers.
  lexer.lex_file(path, 0, path, 0);
  return out;
}

}  // namespace txm::frontend
