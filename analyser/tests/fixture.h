// Program databases written row by row for the analyser's tests, and runs
// of the Sorvik program on them.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "progdb/access.h"

namespace sorvik_test {

// A new database with the built-in schema; rows are sent as they are added.
class ProgramDb {
 public:
  explicit ProgramDb(const std::string& base) : base_(base) {
    txm::db_set_options(txm::DbOptions{});
    txm::db_open(base_);
  }
  ~ProgramDb() { close(); }
  void close() {
    if (open_) txm::db_close();
    open_ = false;
  }
  void row(const std::string& table, const std::string& values) { txm::db_insert(table, values); }
  // An expression with its linear terms (coefficient, variable id or 0 for
  // the constant) and a postfix text; returns its id.
  int linear(const std::string& text, std::initializer_list<std::pair<int, int>> terms,
             const std::string& postfix = "") {
    int id = ++expr_id_;
    row("expressions", std::to_string(id) + ", '" + text + "'");
    for (const auto& t : terms) {
      int m = ++monom_id_;
      row("monoms", std::to_string(m) + ", " + std::to_string(t.first) + ", " +
                        (t.second ? std::to_string(t.second) : std::string("NULL")));
      row("linexpr", std::to_string(id) + ", " + std::to_string(m));
    }
    row("postfix", std::to_string(id) + ", '" + (postfix.empty() ? text : postfix) + "'");
    return id;
  }
  // A usage with its index expressions; returns its id.
  int usage(int oper, int var, const char* mode, std::initializer_list<int> index) {
    int id = ++usage_id_;
    row("usage", std::to_string(id) + ", " + std::to_string(oper) + ", " + std::to_string(var) + ", " +
                     (mode ? std::string("'") + mode + "'" : std::string("NULL")));
    int pos = 0;
    for (int e : index) row("indexes", std::to_string(id) + ", " + std::to_string(++pos) + ", " + std::to_string(e));
    return id;
  }

 private:
  std::string base_;
  bool open_ = true;
  int expr_id_ = 0;
  int monom_id_ = 0;
  int usage_id_ = 0;
};

struct RunResult {
  int code = -1;
  std::string out;
};

inline RunResult run_sorvik(const std::string& arg) {
  std::string cmd = std::string(TXM_BIN_DIR) + "/Sorvik";
  if (!arg.empty()) cmd += " " + arg;
  cmd += " > sorvik_out.txt 2>&1";
  int st = std::system(cmd.c_str());
  RunResult r;
  r.code = WIFEXITED(st) ? static_cast<signed char>(WEXITSTATUS(st)) : -1;
  std::ifstream in("sorvik_out.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  return r;
}

// Rows of a query as "a|b|c" texts, NULL as "NULL".
inline std::vector<std::string> query(const std::string& db_file, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string line;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c) line += "|";
        const unsigned char* t = sqlite3_column_text(st, c);
        line += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
      rows.push_back(line);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace sorvik_test
