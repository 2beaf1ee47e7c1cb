/*
 * Holds the shell's open and close steps for the database and the output file, all working on the
 * one ShellState passed in.
 */
#include "dbutil/shell_state.h"

namespace txm::dbutil {

const char* mode_name(int mode) {
  static const char* const names[] = {"line", "column", "list", "semi", "html", "insert"};
  if (mode < 0 || mode > MODE_INSERT) return "list";
  return names[mode];
}

bool open_database(ShellState& p) {
  if (p.db) return true;
  sqlite3* db = nullptr;
  int rc = sqlite3_open(p.db_file.c_str(), &db);
  char* error = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    // Copied before sqlite3_free and sqlite3_close, which release the memory both possible sources
    // point into.
    std::string message = error ? error : (db ? sqlite3_errmsg(db) : "");
    sqlite3_free(error);
    if (!message.empty()) {
      std::fprintf(stderr, "Unable to open database \"%s\": %s\n", p.db_file.c_str(), message.c_str());
    } else {
      std::fprintf(stderr, "Unable to open database %s\n", p.db_file.c_str());
    }
    // SQLite usually returns a handle even from a failed open, so it is closed here and p.db stays
    // null for a later attempt.
    sqlite3_close(db);
    return false;
  }
  p.db = db;
  return true;
}

void require_database(ShellState& p) {
  if (!open_database(p)) throw ShellExit{1};
}

void close_database(ShellState& p) {
  if (p.db) sqlite3_close(p.db);
  p.db = nullptr;
}

void close_output(ShellState& p) {
  if (p.out && p.out != stdout) std::fclose(p.out);
  p.out = stdout;
  p.out_file = "stdout";
}

}  // namespace txm::dbutil
