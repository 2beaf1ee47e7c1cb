// Runs the built ZEKT in a fresh temporary directory and takes its output.
#pragma once

#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace txm::dbutil::tests {

using testsupport::RunResult;

// A scratch directory that ZEKT runs in.
class ZektDir : public testsupport::ScratchDir {
 public:
  // ZEKT with these arguments, run in the directory.
  RunResult run(const std::vector<std::string>& args) const {
    return testsupport::run_program("ZEKT", args, testsupport::RunOptions{path(), false});
  }

  // A script written to a file and run against db.
  RunResult script(const std::string& db, const std::string& text, const std::string& name = "script.sql") const {
    write(name, text);
    return run({db, name});
  }
};

// What a database holds: every schema entry and every value with its
// storage class, table by table.
inline std::string database_content(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 4; ++c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      out += t ? reinterpret_cast<const char*>(t) : "NULL";
      out += c == 3 ? "\n" : " | ";
    }
    std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (type == "table") tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  }
  sqlite3_finalize(st);
  for (const std::string& table : tables) {
    char* sql = sqlite3_mprintf("SELECT * FROM \"%w\" ORDER BY rowid", table.c_str());
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_free(sql);
    out += "rows of " + table + "\n";
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        int type = sqlite3_column_type(st, c);
        out += std::to_string(type) + ":";
        if (type == SQLITE_FLOAT) {
          std::ostringstream exact;
          exact << std::hexfloat << sqlite3_column_double(st, c);
          out += exact.str();
        } else {
          const void* b = sqlite3_column_blob(st, c);
          out += std::string(static_cast<const char*>(b ? b : ""), static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
        out += ";";
      }
      out += "\n";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace txm::dbutil::tests
