// Times Sorvik on a generated program of many loop nests, then the same rows
// loaded in bulk (one transaction) into a new file; prints both and the
// ratio. Usage: sorvik_bench [nests] [statements per nest] [work dir] [generate]
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "progdb/access.h"
#include "progdb/quote.h"

namespace {

using txm::progdb::db_insert;

std::string s(long v) { return std::to_string(v); }

// Hands out the ids of the rows it writes. The counters start at zero and are raised before use,
// so each kind of id begins at 1, and a row can refer to another by the number a previous call
// returned.
struct Generator {
  int expr_id = 0, monom_id = 0, usage_id = 0, oper_id = 0, loop_id = 0;
  // Each term is a coefficient and a variable id, where id 0 means a constant and is stored as
  // NULL. "I-1" is passed as {1, I} and {-1, 0}, which gives the monoms (1, variable 1) and (-1,
  // NULL), both tied to the expression through linexpr. The returned id is what loops, dims and
  // indexes store.
  int linear(const std::string& text, std::vector<std::pair<int, int>> terms) {
    int id = ++expr_id;
    db_insert("expressions", s(id) + ", " + txm::progdb::sql_text(text));
    for (auto& t : terms) {
      int m = ++monom_id;
      db_insert("monoms", s(m) + ", " + s(t.first) + ", " + (t.second ? s(t.second) : std::string("NULL")));
      db_insert("linexpr", s(id) + ", " + s(m));
    }
    db_insert("postfix", s(id) + ", " + txm::progdb::sql_text(text));
    return id;
  }
  // Index expressions are numbered from 1 in the order of the vector, so {eim1, ej} puts I-1 at
  // position 1 and J at position 2.
  void usage(int oper, int var, const char* mode, std::vector<int> index) {
    int id = ++usage_id;
    db_insert("usage", s(id) + ", " + s(oper) + ", " + s(var) + ", " + txm::progdb::sql_text(mode));
    int pos = 0;
    for (int e : index) db_insert("indexes", s(id) + ", " + s(++pos) + ", " + s(e));
  }
};

// Nests of DO I / DO J (tightly nested), each statement B_k(I,J) = B_k(I-1,J)
// + B_k(I,J+1) on an array of its own.
void generate(const std::string& base, int nests, int statements) {
  txm::progdb::db_open(base);
  Generator g;
  // These values must equal the ids in the vars rows written below, because the terms refer to
  // variables by number alone.
  enum { I = 1, J = 2, N = 3 };
  db_insert("files", "1, 'gen.f'");
  db_insert("routines", "1, 'MAIN', 1, 1, 2, 1");
  db_insert("vars", "1, 'I', 1, 'INTEGER', 0");
  db_insert("vars", "2, 'J', 1, 'INTEGER', 0");
  db_insert("vars", "3, 'N', 1, 'INTEGER', 0");
  db_insert("classes", "1, 'default', ''");
  db_insert("classizes", "1, 3, 1000");
  // The expressions are written once and shared by all nests, so adding nests adds loops, arrays
  // and accesses but no expressions here.
  int one = g.linear("1", {{1, 0}});
  int n = g.linear("N", {{1, N}});
  int ei = g.linear("I", {{1, I}});
  int ej = g.linear("J", {{1, J}});
  int eim1 = g.linear("I-1", {{1, I}, {-1, 0}});
  int ejp1 = g.linear("J+1", {{1, J}, {1, 0}});
  // The root of the loop tree stands for the routine body: it has no parent, no loop variable and
  // no bounds, hence the NULLs.
  int body = ++g.loop_id;
  db_insert("loops", s(body) + ", 1, 1000000, 0, NULL, NULL, NULL, NULL");
  db_insert("looptree", s(body) + ", NULL, 0");
  // An outer time loop over every nest, as in an iterative solver: its list
  // holds the copies of all accesses of the program.
  db_insert("vars", "4, 'IT', 1, 'INTEGER', 0");
  int time_loop = ++g.loop_id;
  db_insert("loops", s(time_loop) + ", 2, 999999, 0, 4, " + s(one) + ", " + s(n) + ", " + s(one));
  db_insert("looptree", s(time_loop) + ", " + s(body) + ", 0");
  db_insert("operators", s(++g.oper_id) + ", " + s(time_loop) + ", 2");
  // From here on body names the time loop, so the nests become its children and not children of
  // the root.
  body = time_loop;
  int line = 3;
  int var = 4;
  for (int k = 0; k < nests; ++k) {
    int outer = ++g.loop_id, inner = ++g.loop_id;
    int first_line = line;
    db_insert("loops", s(outer) + ", " + s(line) + ", " + s(line + statements + 3) + ", 0, 1, " + s(one) + ", " +
                           s(n) + ", " + s(one));
    db_insert("looptree", s(outer) + ", " + s(body) + ", 0");
    db_insert("operators", s(++g.oper_id) + ", " + s(outer) + ", " + s(line++));
    db_insert("loops", s(inner) + ", " + s(line) + ", " + s(line + statements + 1) + ", 0, 2, " + s(one) + ", " +
                           s(n) + ", " + s(one));
    db_insert("looptree", s(inner) + ", " + s(outer) + ", 1");
    db_insert("operators", s(++g.oper_id) + ", " + s(inner) + ", " + s(line++));
    for (int st = 0; st < statements; ++st) {
      // A fresh array for each statement means that no two statements touch the same data.
      int b = ++var;
      db_insert("vars", s(b) + ", 'B" + s(b) + "', 1, 'REAL', 2");
      db_insert("dims", s(b) + ", 1, " + s(one) + ", " + s(n));
      db_insert("dims", s(b) + ", 2, " + s(one) + ", " + s(n));
      int op = ++g.oper_id;
      db_insert("operators", s(op) + ", " + s(inner) + ", " + s(line++));
      g.usage(op, b, "WRITE", {ei, ej});
      g.usage(op, b, "READ", {eim1, ej});
      g.usage(op, b, "READ", {ei, ejp1});
    }
    // Computed from the first line of the nest, because line has by now passed just the two DO
    // lines and the statements. In the example above the next nest starts at 3 + 5 + 4 = 12.
    line = first_line + statements + 4;
  }
  txm::progdb::db_close();
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Every row of the tables the analyser writes, replayed into a new file in
// one transaction.
double bulk_load(const std::string& from, const std::string& to, long& rows) {
  static const char* const tables[] = {"expressions", "depends", "dep_redop", "dep_maybe", "dep_usage",
                                       "usage",       "indexes", "usage_up",  "loop_info_type"};
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  sqlite3_open(from.c_str(), &src);
  // An old copy has to go before the open, or its tables and rows would still be there and the
  // load would not start from an empty file.
  std::filesystem::remove(to);
  sqlite3_open(to.c_str(), &dst);
  // All rows are turned into text before the clock starts, so reading the source and quoting its
  // values are not part of the measured time.
  std::vector<std::pair<std::string, std::string>> inserts;
  for (const char* t : tables) {
    sqlite3_stmt* st = nullptr;
    std::string schema_sql;
    sqlite3_stmt* sc = nullptr;
    // The table is created from the CREATE text of the source, so the columns match. If the source
    // has no such table, the text stays empty, the SELECT below cannot be prepared and the step
    // loop ends at once with no rows.
    sqlite3_prepare_v2(src, ("SELECT sql FROM sqlite_master WHERE name=" + txm::progdb::sql_text(t)).c_str(), -1, &sc,
                       nullptr);
    if (sqlite3_step(sc) == SQLITE_ROW) schema_sql = reinterpret_cast<const char*>(sqlite3_column_text(sc, 0));
    sqlite3_finalize(sc);
    sqlite3_exec(dst, schema_sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(src, ("SELECT * FROM " + std::string(t)).c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string values;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c) values += ", ";
        // SQLite returns a null pointer for a NULL cell, so the pointer is passed on as it is;
        // building a std::string from it first would be undefined.
        const unsigned char* v = sqlite3_column_text(st, c);
        values += txm::progdb::sql_text_or_null(reinterpret_cast<const char*>(v));
      }
      inserts.emplace_back(t, values);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(src);
  rows = static_cast<long>(inserts.size());
  // The timed span takes in parsing each INSERT and the final commit, where the rows reach the
  // file.
  auto t0 = std::chrono::steady_clock::now();
  sqlite3_exec(dst, "begin transaction;", nullptr, nullptr, nullptr);
  for (auto& i : inserts)
    sqlite3_exec(dst, ("INSERT INTO " + i.first + "\tVALUES ( " + i.second + " ) ;").c_str(), nullptr, nullptr,
                 nullptr);
  sqlite3_exec(dst, "commit;", nullptr, nullptr, nullptr);
  double t = seconds_since(t0);
  sqlite3_close(dst);
  return t;
}

}  // namespace

// The working directory is changed before any database is touched, since gen.db, bulk.db and the
// trace are named relative to it. The exit code follows the Sorvik run: a nonzero status gives 1,
// though both timings are still printed.
int main(int argc, char** argv) {
  int nests = argc > 1 ? std::atoi(argv[1]) : 300;
  int statements = argc > 2 ? std::atoi(argv[2]) : 5;
  std::filesystem::path dir = argc > 3 ? argv[3] : std::filesystem::temp_directory_path() / "sorvik_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // The generator counts its ids from 1 on each run, so a file left from an earlier run would
  // receive the same ids again.
  std::filesystem::remove("gen.db");
  generate("gen", nests, statements);
  if (argc > 4 && std::string(argv[4]) == "generate") return 0;  // the database only, for profiling

  // Started after the database is generated. The time includes starting the shell and the process,
  // because std::system waits for the whole command.
  auto t0 = std::chrono::steady_clock::now();
  std::string cmd = std::string(TXM_BIN_DIR) + "/Sorvik gen > sorvik_trace.txt";
  int rc = std::system(cmd.c_str());
  double sorvik = seconds_since(t0);
  long rows = 0;
  double bulk = bulk_load("gen.db", "bulk.db", rows);
  std::printf("nests=%d statements=%d exit=%d\n", nests, statements, rc);
  std::printf("Sorvik: %.3f s   bulk load of its %ld rows: %.3f s   ratio %.1f\n", sorvik, rows, bulk,
              bulk > 0 ? sorvik / bulk : 0.0);
  return rc == 0 ? 0 : 1;
}
