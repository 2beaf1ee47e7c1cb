// Writes the database of a program of many loop nests, as the front end
// would: gen_nests DIR [nests] [statements per nest] makes DIR/nests.db.
// The nests sit in one outer time loop, so that the analyser copies every
// access of the program up into that loop's list.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "progdb/access.h"
#include "progdb/quote.h"

namespace {

using txm::progdb::db_insert;

std::string s(long v) { return std::to_string(v); }

struct Generator {
  int expr_id = 0, monom_id = 0, usage_id = 0, oper_id = 0, loop_id = 0;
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
  enum { I = 1, J = 2, N = 3 };
  db_insert("files", "1, 'gen.f'");
  db_insert("routines", "1, 'MAIN', 1, 1, 2, 1");
  db_insert("vars", "1, 'I', 1, 'INTEGER', 0");
  db_insert("vars", "2, 'J', 1, 'INTEGER', 0");
  db_insert("vars", "3, 'N', 1, 'INTEGER', 0");
  db_insert("classes", "1, 'default', ''");
  db_insert("classizes", "1, 3, 1000");
  int one = g.linear("1", {{1, 0}});
  int n = g.linear("N", {{1, N}});
  int ei = g.linear("I", {{1, I}});
  int ej = g.linear("J", {{1, J}});
  int eim1 = g.linear("I-1", {{1, I}, {-1, 0}});
  int ejp1 = g.linear("J+1", {{1, J}, {1, 0}});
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
    line = first_line + statements + 4;
  }
  txm::progdb::db_close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_nests DIR [nests] [statements per nest]\n");
    return 1;
  }
  int nests = argc > 2 ? std::atoi(argv[2]) : 300;
  int statements = argc > 3 ? std::atoi(argv[3]) : 5;
  if (nests < 0 || statements < 0) return 1;
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::filesystem::remove("nests.db");
  generate("nests", nests, statements);
  return 0;
}
