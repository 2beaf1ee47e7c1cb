// The output modes: one result row written to the settings' output stream.
#pragma once

#include <cstdio>
#include <string>

#include "dbutil/run_sql.h"
#include "dbutil/shell_state.h"

namespace txm::dbutil {

void print_row(ShellState& p, const ResultRow& row);

// 'text' with inner quotes doubled.
void print_sql_literal(std::FILE* out, const std::string& text);
// The text with "<" as "&lt;" and "&" as "&amp;".
void print_html_escaped(std::FILE* out, const std::string& text);
// How the insert mode writes one value.
std::string insert_value_text(const ResultCell& cell);

// The table name for the insert mode: a plain name as it is, any other
// (blanks, quotes, a keyword, ...) in single quotes.
void set_insert_table(ShellState& p, const std::string& name);

}  // namespace txm::dbutil
