#include "dbutil/script.h"

#include <algorithm>
#include <cctype>
#include <new>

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
  if (std::tolower(static_cast<unsigned char>(z[0])) == 'g' && std::tolower(static_cast<unsigned char>(z[1])) == 'o' &&
      is_blank_or_comment(z + 2)) {
    return true;
  }
  return false;
}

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

void process_sql_input(ShellState& p, std::FILE* in, const std::string& name) {
  std::optional<std::string> pending;
  bool pending_has_nul = false;
  int line_number = 0;
  for (;;) {
    std::fflush(p.out);
    std::optional<std::string> line = read_input_line(p, pending.has_value(), in);
    if (!line) break;
    ++line_number;
    if (p.echo_on) std::printf("%s\n", line->c_str());
    // SQLite reads a statement up to its first NUL only, and the rest of the
    // script would go with it: the statement is not run, the rest is.
    if (line->find('\0') != std::string::npos) {
      std::fprintf(stderr, "(ZEKT-utility) ERROR: NUL byte at line %d of \"%s\", statement skipped\n", line_number,
                   name.c_str());
      std::replace(line->begin(), line->end(), '\0', ' ');
      if (!pending && ((*line)[0] == '.' || is_blank_or_comment(line->c_str()))) continue;
      pending_has_nul = true;
    }
    if (!pending && is_blank_or_comment(line->c_str())) continue;
    if (!pending && !line->empty() && (*line)[0] == '.') {
      if (run_dot_command(*line, p)) break;
      continue;
    }
    // Inside a string literal the line is data, as a dump writes a text
    // that holds a line "go".
    if (is_go_terminator(*line) && !(pending && ends_inside_quote(*pending))) *line = ";";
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
    if (pending && line_ends_statement(*pending) && sqlite3_complete(pending->c_str())) {
      if (!pending_has_nul) run_statement(p, *pending);
      pending.reset();
      pending_has_nul = false;
    }
  }
  if (pending && !pending_has_nul && !is_blank_or_comment(pending->c_str())) {
    std::fprintf(p.out, "Incomplete SQL: %s\n", pending->c_str());
  }
}

}  // namespace txm::dbutil
