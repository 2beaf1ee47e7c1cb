/*
 * Carries out one dot command line of the SQL shell: the line is split into words, the first word
 * is looked up in a table that allows abbreviations, and a switch runs the command. Commands that
 * query the database work on a copy of the shell state, so the display settings they need vanish
 * afterwards, while setting commands change the state itself. Those that use the database handle
 * call require_database first. Success or failure is left in command_failed, and the return value
 * tells the caller whether to stop. Reading a script feeds its lines back into the shell's input
 * loop, so commands can nest.
 */
#include "dbutil/dot_commands.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dbutil/dump.h"
#include "dbutil/literal.h"
#include "dbutil/print_row.h"
#include "dbutil/run_sql.h"
#include "dbutil/script.h"
#include "dbutil/script_file.h"

namespace txm::dbutil {

const char* const kHelpText =
    ".databases             List names and files of attached databases\n"
    ".dump ?TABLE? ...      Dump the database in a text format\n"
    ".echo ON|OFF           Turn command echo on or off\n"
    ".exit                  Exit this program\n"
    ".explain ON|OFF        Turn output mode suitable for EXPLAIN on or off.\n"
    ".header(s) ON|OFF      Turn display of headers on or off\n"
    ".help                  Show this message\n"
    ".indices TABLE         Show names of all indices on TABLE\n"
    ".mode MODE             Set mode to one of \"line(s)\", \"column(s)\", \n"
    "                       \"insert\", \"list\", or \"html\"\n"
    ".mode insert TABLE     Generate SQL insert statements for TABLE\n"
    ".nullvalue STRING      Print STRING instead of nothing for NULL data\n"
    ".output FILENAME       Send output to FILENAME\n"
    ".output stdout         Send output to the screen\n"
    ".prompt MAIN CONTINUE  Replace the standard prompts\n"
    ".quit                  Exit this program\n"
    ".read FILENAME         Execute SQL in FILENAME\n"
    ".schema ?TABLE?        Show the CREATE statements\n"
    ".separator STRING      Change separator string for \"list\" mode\n"
    ".show                  Show the current values for various settings\n"
    ".tables ?PATTERN?      List names of tables matching a pattern\n"
    ".timeout MS            Try opening locked tables for MS milliseconds\n"
    ".width NUM NUM ...     Set column widths for \"column\" mode\n";

namespace {

// No line yields more words than this, so as a maximum it sets no limit of its own.
constexpr size_t kAnyCount = kMaxDotWords;

// A row matches when the typed word is a prefix of name with at least min_letters letters and the
// number of words lies within the two bounds.
struct CommandEntry {
  const char* name;
  DotCommand command;
  size_t min_letters;
  size_t min_words;  // the command word included
  size_t max_words;
};

// The order decides between commands that share a prefix, as the first fitting row wins. ".ex" is
// exit, and explain needs at least ".exp". The word count matters too: ".e on" is echo, but ".e"
// alone has too few words for echo and falls through to exit, just as ".h on" is headers and ".h"
// is help. ".d" skips databases, which needs two letters, and gives dump. Moving a row can change
// what an abbreviation does.
const CommandEntry kCommands[] = {
    {"databases", DotCommand::databases, 2, 1, kAnyCount},
    {"dump", DotCommand::dump, 1, 1, kAnyCount},
    {"echo", DotCommand::echo, 1, 2, kAnyCount},
    {"exit", DotCommand::exit, 1, 1, kAnyCount},
    {"explain", DotCommand::explain, 1, 1, kAnyCount},
    {"headers", DotCommand::header, 1, 2, kAnyCount},
    {"help", DotCommand::help, 1, 1, kAnyCount},
    {"indices", DotCommand::indices, 1, 2, kAnyCount},
    {"mode", DotCommand::mode, 1, 2, kAnyCount},
    {"nullvalue", DotCommand::nullvalue, 1, 2, 2},
    {"output", DotCommand::output, 1, 2, 2},
    {"prompt", DotCommand::prompt, 1, 2, 3},
    {"quit", DotCommand::quit, 1, 1, kAnyCount},
    {"read", DotCommand::read, 1, 2, 2},
    {"schema", DotCommand::schema, 1, 1, kAnyCount},
    {"separator", DotCommand::separator, 1, 2, 2},
    {"show", DotCommand::show, 1, 1, kAnyCount},
    {"tables", DotCommand::tables, 2, 1, kAnyCount},
    {"timeout", DotCommand::timeout, 2, 2, kAnyCount},
    {"width", DotCommand::width, 1, 1, kAnyCount},
};

// The cast is needed because std::isspace is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string cut_short(const std::string& text) { return text.substr(0, std::min(text.size(), kShortTextMax)); }

// Rows of a query on a copy of the settings; "Error: ..." on failure.
bool query_to_output(ShellState& d, const std::string& sql) {
  // The caller's copy brings along the old value of cnt, so it is cleared before the first row is
  // printed.
  d.cnt = 0;
  SqlOutcome outcome = run_sql(d.db, sql, [&](const ResultRow& row) {
    print_row(d, row);
    return true;
  });
  if (outcome.failed()) {
    // When the outcome carries no message, the general text for its result code is printed
    // instead.
    std::fprintf(stderr, "Error: %s\n", outcome.message.empty() ? sqlite3_errstr(outcome.rc) : outcome.message.c_str());
    return false;
  }
  return true;
}

bool do_databases(ShellState& p) {
  // The header, mode and widths are set on the copy, so the user's own settings still hold for the
  // next query.
  ShellState d = p;
  d.show_header = 1;
  d.mode = MODE_COLUMN;
  d.col_width.fill(0);
  d.col_width[0] = 3;
  d.col_width[1] = 15;
  d.col_width[2] = 58;
  return query_to_output(d, "PRAGMA database_list; ");
}

// Without an argument the mode is turned on. With one, the value 1 turns it on and other values
// turn it off.
void do_explain(ShellState& p, const std::vector<std::string>& w) {
  int value = w.size() > 1 ? boolean_value(w[1]) : 1;
  if (value == 1) {
    // The user's settings are saved just on the change from off to on. Saving again on a second
    // ".explain on" would store the explain layout itself, and turning it off could no longer
    // bring back the earlier one.
    if (!p.explain_on) {
      p.explain_on = true;
      p.explain_prev_mode = p.mode;
      p.explain_prev_show_header = p.show_header;
      p.explain_prev_col_width = p.col_width;
    }
    // Applied on each "on", even when already active, so widths changed in between go back to
    // these values.
    p.mode = MODE_COLUMN;
    p.show_header = 1;
    p.col_width.fill(0);
    p.col_width[0] = 4;
    p.col_width[1] = 12;
    p.col_width[2] = 10;
    p.col_width[3] = 10;
    p.col_width[4] = 35;
  } else if (p.explain_on) {
    // Turning it off when it was never on skips this branch and leaves the settings alone.
    p.explain_on = false;
    p.mode = p.explain_prev_mode;
    p.show_header = p.explain_prev_show_header;
    p.col_width = p.explain_prev_col_width;
  }
}

bool do_indices(ShellState& p, const std::string& table) {
  ShellState d = p;
  d.show_header = 0;
  d.mode = MODE_LIST;
  // %q doubles single quotes in the name, so it stays inside the SQL literal. LIKE ignores the
  // case of ASCII letters and accepts wildcards, so "%" lists the indices of all tables. The name
  // is passed twice, once for each half of the UNION.
  return query_to_output(d, sql_format("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name LIKE '%q' "
                                       "UNION ALL SELECT name FROM sqlite_temp_master WHERE type='index' "
                                       "AND tbl_name LIKE '%q' ORDER BY 1",
                                       table.c_str(), table.c_str()));
}

// A mode can be shortened to a prefix, and the order of the tests settles shared ones: "l" and
// "li" give line, "lis" gives list. An empty quoted word is a prefix of every name and so gives
// line.
bool do_mode(ShellState& p, const std::vector<std::string>& w) {
  const std::string& m = w[1];
  auto is_prefix = [&](const char* name) { return std::strncmp(m.c_str(), name, m.size()) == 0 && m.size() <= std::strlen(name); };
  if (is_prefix("line") || is_prefix("lines")) {
    p.mode = MODE_LINE;
  } else if (is_prefix("column") || is_prefix("columns")) {
    p.mode = MODE_COLUMN;
  } else if (is_prefix("list")) {
    p.mode = MODE_LIST;
  } else if (is_prefix("html")) {
    p.mode = MODE_HTML;
  } else if (is_prefix("insert")) {
    p.mode = MODE_INSERT;
    // Without a third word the generated statements name the table "table".
    set_insert_table(p, w.size() >= 3 ? w[2] : "table");
  } else {
    std::fputs("mode should be on of: column html insert line list\n", stderr);
    return false;
  }
  return true;
}

bool do_output(ShellState& p, const std::string& name) {
  // The current output is closed before the new one is opened, so if the open fails, output does
  // not go on to the previous file. For "stdout" closing is all that is needed.
  close_output(p);
  if (name == "stdout") return true;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "can't write to \"%s\"\n", name.c_str());
    return false;
  }
  p.out = f;
  p.out_file = name;
  return true;
}

bool do_read(ShellState& p, const std::string& name) {
  // Stops a script that reads itself, directly or through others, before the recursion runs on
  // without end. The depth counts scripts now being read, not those read so far.
  if (p.read_depth >= kMaxReadDepth) {
    std::fprintf(stderr, "(ZEKT-utility) ERROR: scripts nested more than %d deep, \"%s\" not read\n", kMaxReadDepth,
                 name.c_str());
    return false;
  }
  std::FILE* in = open_script_file(name);
  if (!in) return false;
  ++p.read_depth;
  // An exception passes through here on its way out, so the depth and the file are put right
  // first. Otherwise the count would stay too high and later .read commands would reach the limit
  // early.
  try {
    process_sql_input(p, in, name);
  } catch (...) {
    --p.read_depth;
    std::fclose(in);
    throw;
  }
  --p.read_depth;
  std::fclose(in);
  return true;
}

bool do_schema(ShellState& p, const std::vector<std::string>& w) {
  ShellState d = p;
  d.show_header = 0;
  d.mode = MODE_SEMI;
  if (w.size() > 1) {
    const std::string& table = w[1];
    // The two master tables have no CREATE text of their own; show their layout.
    std::string fixed_text;
    // The two names are compared without regard to case, like the LIKE match used for ordinary
    // tables.
    const bool temp = strcasecmp(table.c_str(), "sqlite_temp_master") == 0;
    if (temp || strcasecmp(table.c_str(), "sqlite_master") == 0)
      fixed_text = std::string(temp ? "CREATE TEMP TABLE sqlite_temp_master" : "CREATE TABLE sqlite_master") +
                   " (\n"
                   "  type text,\n"
                   "  name text,\n"
                   "  tbl_name text,\n"
                   "  rootpage integer,\n"
                   "  sql text\n"
                   ")";
    // Points into fixed_text, which has to stay alive until print_row has returned.
    const char* fixed = fixed_text.empty() ? nullptr : fixed_text.c_str();
    if (fixed) {
      // The layout is sent through print_row as a one-cell row, so it takes the same output path
      // and mode as text that comes from a query.
      ResultRow row;
      row.names.push_back("sql");
      row.cells.push_back(ResultCell{SQLITE_TEXT, fixed, 0});
      d.cnt = 0;
      print_row(d, row);
      return true;
    }
    // Rows without CREATE text, such as the indices SQLite makes for UNIQUE columns, are left out.
    // Sorting by the second letter of the type gives tables (a), views (i), indices (n), then
    // triggers (r), so tables come before what is built on them.
    return query_to_output(d, sql_format("SELECT sql FROM (SELECT * FROM sqlite_master UNION ALL "
                                         "SELECT * FROM sqlite_temp_master) WHERE tbl_name LIKE '%q' "
                                         "AND type!='meta' AND sql NOT NULL ORDER BY substr(type,2,1), name",
                                         table.c_str()));
  }
  // The same query and order without the name condition, for all objects.
  return query_to_output(d, "SELECT sql FROM (SELECT * FROM sqlite_master UNION ALL "
                            "SELECT * FROM sqlite_temp_master) WHERE type!='meta' AND sql NOT NULL "
                            "ORDER BY substr(type,2,1), name");
}

void do_show(ShellState& p) {
  std::fprintf(p.out, "%9.9s: %s\n", "echo", p.echo_on ? "on" : "off");
  std::fprintf(p.out, "%9.9s: %s\n", "explain", p.explain_on ? "on" : "off");
  std::fprintf(p.out, "%9.9s: %s\n", "headers", p.show_header ? "on" : "off");
  std::fprintf(p.out, "%9.9s: %s\n", "mode", mode_name(p.mode));
  std::fprintf(p.out, "%9.9s: %s\n", "nullvalue", p.null_text.c_str());
  std::fprintf(p.out, "%9.9s: %s\n", "output", p.out_file.c_str());
  std::fprintf(p.out, "%9.9s: %s\n", "separator", p.separator.c_str());
  std::fprintf(p.out, "%9.9s: ", "width");
  // The list ends at the first zero width: 4, 12, 0, 9 prints as "4 12".
  for (int i = 0; i < kColumnWidthCount && p.col_width[i] != 0; ++i) std::fprintf(p.out, "%d ", p.col_width[i]);
  std::fputs("\n\n", p.out);
}

bool do_tables(ShellState& p, const std::vector<std::string>& w) {
  std::string sql;
  if (w.size() == 1) {
    sql = "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
          "UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN ('table','view') ORDER BY 1";
  } else {
    // In the format %% stands for one percent sign and %q for the escaped word, so "use" becomes
    // '%use%' and matches names that contain it anywhere, such as "usage".
    sql = sql_format("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name LIKE '%%%q%%' "
                     "UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN ('table','view') "
                     "AND name LIKE '%%%q%%' ORDER BY 1",
                     w[1].c_str(), w[1].c_str());
  }
  char** result = nullptr;
  int rows = 0;
  int columns = 0;
  char* error = nullptr;
  // The result is a flat array with the column heading at index 0. As the query has one column,
  // the names are at 1 to rows, which is why the loops below start at 1.
  int rc = sqlite3_get_table(p.db, sql.c_str(), &result, &rows, &columns, &error);
  if (rc != SQLITE_OK || error) {
    std::fprintf(stderr, "Error: %s\n", error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    sqlite3_free_table(result);
    return false;
  }
  auto name_at = [&](int i) -> const char* { return result[i] ? result[i] : ""; };
  int width = 0;
  for (int i = 1; i <= rows; ++i) width = std::max(width, static_cast<int>(std::strlen(name_at(i))));
  // Each column takes the longest name plus two blanks of an 80-character line. For 10 names of at
  // most 18 characters that is 80 / 20 = 4 columns and (10 + 3) / 4 = 3 rows. Names longer than 78
  // would give 0 columns, so the minimum of 1 also prevents a division by zero below.
  int print_columns = std::max(1, 80 / (width + 2));
  int print_rows = (rows + print_columns - 1) / print_columns;
  for (int i = 0; i < print_rows; ++i) {
    // Names run down the columns, so a line steps by print_rows: in the example the first line
    // shows names 1, 4, 7 and 10. Names in the first column get no leading blanks.
    for (int j = i + 1; j <= rows; j += print_rows) {
      std::printf("%s%-*s", j <= print_rows ? "" : "  ", width, name_at(j));
    }
    std::printf("\n");
  }
  sqlite3_free_table(result);
  return true;
}

}  // namespace

// Splits at white space, with quotes of either kind holding a word together: .separator " | "
// gives "separator" and " | ". There are no escapes inside quotes, an unclosed quote runs to the
// end of the line, and a quote in the middle of a bare word is an ordinary character. Words past
// kMaxDotWords are dropped.
std::vector<std::string> parse_dot_words(const std::string& line) {
  std::vector<std::string> words;
  // The first character is skipped without being checked, so the caller must pass a line that
  // starts with the dot.
  size_t i = line.empty() ? 0 : 1;
  size_t n = line.size();
  while (i < n && words.size() < kMaxDotWords) {
    while (i < n && is_space(line[i])) ++i;
    if (i >= n) break;
    if (line[i] == '\'' || line[i] == '"') {
      char delim = line[i++];
      size_t start = i;
      while (i < n && line[i] != delim) ++i;
      words.push_back(line.substr(start, i - start));
      // Steps over the closing quote, which would otherwise be taken as the start of another
      // quoted word.
      if (i < n) ++i;
    } else {
      size_t start = i;
      while (i < n && !is_space(line[i])) ++i;
      words.push_back(line.substr(start, i - start));
      if (i < n) ++i;
    }
  }
  return words;
}

DotCommand match_dot_command(const std::vector<std::string>& words) {
  if (words.empty()) return DotCommand::none;
  const std::string& word = words[0];
  for (const CommandEntry& entry : kCommands) {
    if (word.size() < entry.min_letters || word.size() > std::strlen(entry.name)) continue;
    if (std::strncmp(word.c_str(), entry.name, word.size()) != 0) continue;
    // A wrong number of words rejects this row but not the search, so a later command with the
    // same prefix can still match.
    if (words.size() < entry.min_words || words.size() > entry.max_words) continue;
    return entry.command;
  }
  return DotCommand::none;
}

// Words other than "on" and "yes" are left to decimal_value, so the result is not limited to 0 and
// 1. Callers differ in how they test it: do_explain compares with 1, while do_show takes nonzero
// as on.
int boolean_value(const std::string& word) {
  if (strcasecmp(word.c_str(), "on") == 0 || strcasecmp(word.c_str(), "yes") == 0) return 1;
  return decimal_value(word);
}

// The cases read w[1] without checking the size, relying on min_words in kCommands. Lowering that
// number for a command means adding a check here.
int run_dot_command(const std::string& line, ShellState& p) {
  std::vector<std::string> w = parse_dot_words(line);
  bool ok = true;
  int stop = 0;
  switch (match_dot_command(w)) {
    case DotCommand::databases:
      require_database(p);
      ok = do_databases(p);
      break;
    case DotCommand::dump:
      require_database(p);
      // The command word is removed, so the dump receives just the table names, or an empty list
      // when none were given.
      ok = dump_database(p, std::vector<std::string>(w.begin() + 1, w.end()));
      break;
    case DotCommand::echo:
      p.echo_on = boolean_value(w[1]);
      break;
    case DotCommand::exit:
    case DotCommand::quit:
      stop = 1;
      break;
    case DotCommand::explain:
      do_explain(p, w);
      break;
    case DotCommand::header:
      p.show_header = boolean_value(w[1]);
      break;
    case DotCommand::help:
      // Goes to standard error, so the help text does not land in a file chosen with .output.
      std::fputs(kHelpText, stderr);
      break;
    case DotCommand::indices:
      require_database(p);
      ok = do_indices(p, w[1]);
      break;
    case DotCommand::mode:
      ok = do_mode(p, w);
      break;
    case DotCommand::nullvalue:
      p.null_text = cut_short(w[1]);
      break;
    case DotCommand::output:
      ok = do_output(p, w[1]);
      break;
    case DotCommand::prompt:
      p.main_prompt = cut_short(w[1]);
      if (w.size() > 2) p.continue_prompt = cut_short(w[2]);
      break;
    case DotCommand::read:
      ok = do_read(p, w[1]);
      break;
    case DotCommand::schema:
      require_database(p);
      ok = do_schema(p, w);
      break;
    case DotCommand::separator:
      p.separator = cut_short(w[1]);
      break;
    case DotCommand::show:
      do_show(p);
      break;
    case DotCommand::tables:
      require_database(p);
      ok = do_tables(p, w);
      break;
    case DotCommand::timeout:
      require_database(p);
      sqlite3_busy_timeout(p.db, decimal_value(w[1]));
      break;
    case DotCommand::width:
      // Word j sets column j - 1, so ".width 10 20" sets the first two columns and the others keep
      // their widths. Without numbers nothing changes.
      for (size_t j = 1; j < w.size() && j < kColumnWidthCount; ++j) p.col_width[j - 1] = decimal_value(w[j]);
      break;
    case DotCommand::none:
      std::fprintf(stderr, "unknown command or invalid arguments:  \"%s\". Enter \".help\" for help\n",
                   w.empty() ? "" : w[0].c_str());
      ok = false;
      break;
  }
  // Set after each command, so a success clears the failure left by an earlier one.
  p.command_failed = !ok;
  return stop;
}

}  // namespace txm::dbutil
