// The script runner: statements, comments and dot commands line by line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "dbutil/shell_state.h"

namespace txm::dbutil {

// .read inside scripts goes at most this deep.
constexpr int kMaxReadDepth = 32;

void process_sql_input(ShellState& p, std::FILE* in);

// One line of any length without its line end (LF, CR LF); nothing at the
// end of the stream. A non-empty prompt is written to standard output first.
std::optional<std::string> read_whole_line(const std::string& prompt, std::FILE* in);
std::optional<std::string> read_input_line(ShellState& p, bool statement_pending, std::FILE* in);

bool line_ends_statement(const std::string& text);
bool is_blank_or_comment(const char* text);
bool is_go_terminator(const std::string& line);

}  // namespace txm::dbutil
