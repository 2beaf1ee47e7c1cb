// Dot commands: a line "." command-word arguments...
#pragma once

#include <string>
#include <vector>

#include "dbutil/shell_state.h"

namespace txm::dbutil {

enum class DotCommand {
  none, databases, dump, echo, exit, explain, header, help, indices, mode, nullvalue,
  output, prompt, quit, read, schema, separator, show, tables, timeout, width
};

constexpr size_t kMaxDotWords = 50;

// The words after the leading ".": split at white space; a word that begins
// with ' or " runs to the next equal quote, without the quotes.
std::vector<std::string> parse_dot_words(const std::string& line);

// The command that a parsed line runs: its first word may be any prefix of
// a command name, tried in table order with each command's word count.
DotCommand match_dot_command(const std::vector<std::string>& words);

// "on" and "yes" in any case are 1; anything else its leading number.
int boolean_value(const std::string& word);

extern const char* const kHelpText;

// Runs one dot-command line. Returns 1 when it asks to stop (.exit, .quit),
// 0 otherwise; p.command_failed tells whether it reported an error.
int run_dot_command(const std::string& line, ShellState& p);

}  // namespace txm::dbutil
