// The script runner: statements, comments and dot commands line by line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "dbutil/shell_state.h"

namespace txm::dbutil {

// .read inside scripts goes at most this deep.
constexpr int kMaxReadDepth = 32;

// The script `name` (for messages) from the stream, to its end or a stop.
void process_sql_input(ShellState& p, std::FILE* in, const std::string& name);

// One line of any length without its line end (LF, CR LF); nothing at the
// end of the stream. A non-empty prompt is written to standard output first.
std::optional<std::string> read_whole_line(const std::string& prompt, std::FILE* in);
std::optional<std::string> read_input_line(ShellState& p, bool statement_pending, std::FILE* in);

bool line_ends_statement(const std::string& text);
bool is_blank_or_comment(const char* text);
bool is_go_terminator(const std::string& line);
// True when the text ends inside a string literal or a quoted name, where a
// line break and what follows belong to the value.
bool ends_inside_quote(const std::string& text);

}  // namespace txm::dbutil
