// Settings of the ZEKT shell: what the dot commands change and the output
// modes read.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <string>

namespace txm::dbutil {

enum ShellMode { MODE_LINE = 0, MODE_COLUMN = 1, MODE_LIST = 2, MODE_SEMI = 3, MODE_HTML = 4, MODE_INSERT = 5 };

constexpr int kColumnWidthCount = 100;
// Prompts, separator and null text keep at most this many characters.
constexpr size_t kShortTextMax = 19;

struct ShellState {
  sqlite3* db = nullptr;
  int echo_on = 0;
  int cnt = 0;  // rows written for the current statement
  std::FILE* out = stdout;
  int mode = MODE_LIST;
  int show_header = 0;
  std::string insert_table;  // quoted already where it needs quotes
  std::string separator = "|";
  std::array<int, kColumnWidthCount> col_width{};
  std::array<int, kColumnWidthCount> actual_width{};
  std::string null_text;
  // Explain mode and what it replaced.
  bool explain_on = false;
  int explain_prev_mode = MODE_LIST;
  int explain_prev_show_header = 0;
  std::array<int, kColumnWidthCount> explain_prev_col_width{};
  std::string out_file = "stdout";

  // Process-wide part of the shell.
  std::string db_file;
  std::string program_name = "ZEKT";
  std::string main_prompt = "sqlite> ";
  std::string continue_prompt = "   ...> ";
  int read_depth = 0;             // nesting of .read
  bool command_failed = false;    // the last dot command reported an error
};

// Raised to end the program with a status after its message is written.
struct ShellExit {
  int code;
};

const char* mode_name(int mode);

// Opens the shell's database file unless it is open. SQLite opens any file
// and complains at the first query only, so the open is probed at once.
// Writes "Unable to open database ..." and returns false on failure.
bool open_database(ShellState& p);
// open_database, or the end of the program (status 1) when it fails.
void require_database(ShellState& p);
void close_database(ShellState& p);
// Closes the .output file, if any, and returns to standard output.
void close_output(ShellState& p);

}  // namespace txm::dbutil
