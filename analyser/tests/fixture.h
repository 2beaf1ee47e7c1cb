// Program databases written row by row for the analyser's tests, and runs
// of the Sorvik program on them.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "progdb/access.h"
#include "progdb/schema.h"
#include "progdb/quote.h"
#include "testsupport/db_query.h"
#include "testsupport/run_program.h"
#include "testsupport/test_db.h"
#include "testsupport/texts.h"

namespace txm::analyser::tests {

// A new database with the built-in schema; the rows are written when it is
// closed or goes out of scope.
class ProgramDb {
 public:
  explicit ProgramDb(const std::string& base) : db_(base + ".db", progdb::schema_statements) {}
  void close() { db_.write(); }
  void row(const std::string& table, const std::string& values) { db_.row(table, values); }
  // An expression with its linear terms (coefficient, variable id or 0 for
  // the constant) and a postfix text; returns its id.
  int linear(const std::string& text, const std::vector<std::pair<int, int>>& terms,
             const std::string& postfix = "") {
    int id = ++expr_id_;
    row("expressions", std::to_string(id) + ", " + progdb::sql_text(text));
    for (const auto& t : terms) {
      int m = ++monom_id_;
      row("monoms", std::to_string(m) + ", " + std::to_string(t.first) + ", " +
                        (t.second ? std::to_string(t.second) : std::string("NULL")));
      row("linexpr", std::to_string(id) + ", " + std::to_string(m));
    }
    row("postfix", std::to_string(id) + ", " + progdb::sql_text(postfix.empty() ? text : postfix));
    return id;
  }
  // A usage with its index expressions; returns its id.
  int usage(int oper, int var, const char* mode, const std::vector<int>& index) {
    int id = ++usage_id_;
    row("usage", std::to_string(id) + ", " + std::to_string(oper) + ", " + std::to_string(var) + ", " +
                     progdb::sql_text_or_null(mode));
    int pos = 0;
    for (int e : index) row("indexes", std::to_string(id) + ", " + std::to_string(++pos) + ", " + std::to_string(e));
    return id;
  }

 private:
  testsupport::TestDb db_;
  int expr_id_ = 0;
  int monom_id_ = 0;
  int usage_id_ = 0;
};

using testsupport::RunResult;

// Sorvik run in the current directory, its messages in out.
inline RunResult run_sorvik(const std::string& arg) {
  std::vector<std::string> args;
  if (!arg.empty()) args.push_back(arg);
  return testsupport::run_program("Sorvik", args, testsupport::RunOptions{"", true});
}

// Rows of a query as "a|b|c" texts, NULL as "NULL".
inline std::vector<std::string> query(const std::string& db_file, const std::string& sql) {
  return testsupport::query_lines(db_file, sql);
}

using testsupport::contains;

}  // namespace txm::analyser::tests
