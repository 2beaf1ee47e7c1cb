/*
 * Reads a script or typed input line by line and runs it. Lines gather in a pending text until it
 * ends in a semicolon and SQLite finds it complete; then it goes through run_sql and print_row and
 * is dropped. A dot command is recognised only while nothing is pending. NUL bytes turn into
 * blanks on reading, but their places are kept beside the pending text so that statements holding
 * them can be skipped.
 */
#include "dbutil/script.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <vector>

#include "dbutil/dot_commands.h"
#include "dbutil/print_row.h"
#include "dbutil/run_sql.h"

namespace txm::dbutil {

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool has_non_space(const std::string& text) {
  for (char c : text) {
    if (!is_space(c)) return true;
  }
  return false;
}

void run_statement(ShellState& p, const std::string& sql) {
  // Makes the next row count as the first again, so headers and widths are set anew. It is not
  // repeated between several statements in one text.
  p.cnt = 0;
  require_database(p);
  SqlOutcome outcome = run_sql(p.db, sql, [&](const ResultRow& row) {
    print_row(p, row);
    return true;
  });
  if (outcome.failed()) {
    if (!p.echo_on) std::fprintf(p.out, "%s\n", sql.c_str());
    std::fprintf(p.out, "SQL error: %s\n", outcome.message.empty() ? sqlite3_errstr(outcome.rc) : outcome.message.c_str());
  }
}

}  // namespace

std::optional<std::string> read_whole_line(const std::string& prompt, std::FILE* in) {
  if (!prompt.empty()) {
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
  }
  std::string line;
  bool got_any = false;
  try {
    int c;
    while ((c = std::fgetc(in)) != EOF) {
      // Tells an empty line or a last line without a line feed, which are returned, from the end
      // of input, which gives nullopt.
      got_any = true;
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // the script ends here
  }
  if (!got_any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> read_input_line(ShellState& p, bool statement_pending, std::FILE* in) {
  if (in) return read_whole_line("", in);
  return read_whole_line(statement_pending ? p.continue_prompt : p.main_prompt, stdin);
}

bool line_ends_statement(const std::string& text) {
  size_t i = text.size();
  while (i > 0 && is_space(text[i - 1])) --i;
  return i > 0 && text[i - 1] == ';';
}

bool is_blank_or_comment(const char* z) {
  while (*z) {
    if (is_space(*z)) {
      ++z;
    } else if (z[0] == '/' && z[1] == '*') {
      z += 2;
      while (*z && !(z[0] == '*' && z[1] == '/')) ++z;
      // An unclosed comment does not count as blank: it may go on over the next lines and has to
      // stay pending.
      if (!*z) return false;
      z += 2;
    } else if (z[0] == '-' && z[1] == '-') {
      z += 2;
      while (*z && *z != '\n') ++z;
      if (!*z) return true;
      ++z;
    } else {
      return false;
    }
  }
  return true;
}

bool is_go_terminator(const std::string& line) {
  const char* z = line.c_str();
  while (is_space(*z)) ++z;
  if (*z == '/' && is_blank_or_comment(z + 1)) return true;
  // "GO -- next" ends a statement, "gone" does not, as only blanks and comments may follow.
  if (std::tolower(static_cast<unsigned char>(z[0])) == 'g' && std::tolower(static_cast<unsigned char>(z[1])) == 'o' &&
      is_blank_or_comment(z + 2)) {
    return true;
  }
  return false;
}

// Scans from the start and skips comments, so that the quote in "-- don't" opens nothing.
bool ends_inside_quote(const std::string& text) {
  char close = 0;  // the character that ends the quoted token we are in
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (close) {
      // A doubled quote closes and opens again: the same as staying inside.
      if (c == close) close = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      close = c;
    } else if (c == '[') {
      close = ']';
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      i = text.find('\n', i);
      if (i == std::string::npos) return false;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) return false;
      ++i;
    }
  }
  return close != 0;
}

namespace {

// A NUL byte of the pending statement: where it stands in the text (it reads
// as a blank there) and the script line that held it.
struct NulByte {
  size_t offset;
  int line;
};

void report_nul(int line, const std::string& name, const char* outcome) {
  std::fprintf(stderr, "(ZEKT-utility) ERROR: NUL byte at line %d of \"%s\", %s\n", line, name.c_str(), outcome);
}

// SQLite reads a statement up to its first NUL only: a statement that holds
// one is not run, every other one of the text is. A NUL between statements
// changes nothing and is only reported.
void run_statements_around_nuls(ShellState& p, const std::string& text, const std::vector<NulByte>& nuls,
                                const std::string& name) {
  // Marks the NULs that fell inside a statement; the others are reported as ignored at the end.
  std::vector<bool> held(nuls.size(), false);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A semicolon inside a string or a trigger body does not split: in "insert into t
    // values('a;b');" the text up to the first one is not complete.
    if (text[i] != ';' || !sqlite3_complete(text.substr(start, i + 1 - start).c_str())) continue;
    // Blanks ahead of the statement are left out, so a NUL there counts as between statements.
    size_t first = start;
    while (first < i && is_space(text[first])) ++first;
    int nul_line = 0;
    for (size_t k = 0; k < nuls.size(); ++k) {
      if (nuls[k].offset < first || nuls[k].offset > i) continue;
      held[k] = true;
      if (!nul_line) nul_line = nuls[k].line;
    }
    if (nul_line)
      report_nul(nul_line, name, "statement skipped");
    else
      run_statement(p, text.substr(first, i + 1 - first));
    start = i + 1;
  }
  int reported_line = 0;  // once per line
  for (size_t k = 0; k < nuls.size(); ++k) {
    if (held[k] || nuls[k].line == reported_line) continue;
    report_nul(nuls[k].line, name, "ignored");
    reported_line = nuls[k].line;
  }
}

}  // namespace

void process_sql_input(ShellState& p, std::FILE* in, const std::string& name) {
  std::optional<std::string> pending;
  std::vector<NulByte> nuls;  // of the pending statement
  int line_number = 0;
  for (;;) {
    std::fflush(p.out);
    std::optional<std::string> line = read_input_line(p, pending.has_value(), in);
    if (!line) break;
    ++line_number;
    if (p.echo_on) std::printf("%s\n", line->c_str());
    std::vector<size_t> line_nuls;
    for (size_t i = line->find('\0'); i != std::string::npos; i = line->find('\0', i + 1)) line_nuls.push_back(i);
    if (!line_nuls.empty()) {
      // One blank for one byte keeps the noted positions right and stops the C-string checks below
      // from ending early.
      std::replace(line->begin(), line->end(), '\0', ' ');
      if (!pending && !line->empty() && (*line)[0] == '.') {
        report_nul(line_number, name, "statement skipped");
        continue;
      }
      if (!pending && is_blank_or_comment(line->c_str())) {
        report_nul(line_number, name, "ignored");
        continue;
      }
    }
    // Blank and comment lines are dropped only between statements; in a pending one they may be
    // part of a string.
    if (!pending && is_blank_or_comment(line->c_str())) continue;
    if (!pending && !line->empty() && (*line)[0] == '.') {
      if (run_dot_command(*line, p)) break;
      continue;
    }
    // Inside a string literal the line is data, as a dump writes a text
    // that holds a line "go".
    const bool terminator = is_go_terminator(*line) && !(pending && ends_inside_quote(*pending));
    if (terminator) *line = ";";
    // The 1 is for the line feed that joins the lines: after "select" (6 characters) the new line
    // starts at 7. On a terminator line the NUL is placed on the semicolon, so it belongs to the
    // statement.
    const size_t base = pending ? pending->size() + 1 : 0;
    for (size_t i : line_nuls) nuls.push_back({base + (terminator ? 0 : i), line_number});
    try {
      if (!pending) {
        if (has_non_space(*line)) pending = *line;
      } else {
        *pending += '\n';
        *pending += *line;
      }
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "%s: out of memory!\n", p.program_name.c_str());
      throw ShellExit{1};
    }
    // The cheap look at the end of the text comes first; sqlite3_complete then scans it all and
    // holds back a semicolon in an open string or trigger body.
    if (pending && line_ends_statement(*pending) && sqlite3_complete(pending->c_str())) {
      if (nuls.empty())
        run_statement(p, *pending);
      else
        run_statements_around_nuls(p, *pending, nuls, name);
      pending.reset();
      nuls.clear();
    }
  }
  // A rest without its semicolon is reported and not run; after .exit or .quit nothing is pending.
  if (pending && !nuls.empty()) {
    report_nul(nuls.front().line, name, "statement skipped");
  } else if (pending && !is_blank_or_comment(pending->c_str())) {
    std::fprintf(p.out, "Incomplete SQL: %s\n", pending->c_str());
  }
}

}  // namespace txm::dbutil
