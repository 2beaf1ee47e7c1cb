// The main unit of most fixtures: a body (loop 1) holding the loop over I
// from 1 to N (loop 2, lines 3 to 5; operator 2 its header, operator 3 the
// statement on line 4), with N = 100 in the default task variant.
#pragma once

#include "analyser/tests/fixture.h"

namespace txm::analyser::tests {

enum VarId { I = 1, N = 2, A = 3, B = 4, S = 5, J = 6, K = 7, M = 8, L = 9 };

struct OneLoop {
  ProgramDb db;
  int one, n, i;
  explicit OneLoop(const std::string& base) : db(base) {
    db.row("files", "1, 'a.f'");
    db.row("routines", "1, 'MAIN', 1, 1, 2, 1");
    db.row("program_atr", "1, 'MAIN'");
    const char* vars[] = {"1, 'I', 1, 'INTEGER', 0", "2, 'N', 1, 'INTEGER', 0", "3, 'A', 1, 'REAL', 1",
                          "4, 'B', 1, 'REAL', 2",    "5, 'S', 1, 'REAL', 0",    "6, 'J', 1, 'INTEGER', 0",
                          "7, 'K', 1, 'INTEGER', 0", "8, 'M', 1, 'REAL', 1",    "9, 'L', 1, 'INTEGER', 0"};
    for (const char* v : vars) db.row("vars", v);
    one = db.linear("1", {{1, 0}});
    n = db.linear("N", {{1, N}});
    i = db.linear("I", {{1, I}});
    db.row("dims", "3, 1, " + std::to_string(one) + ", " + std::to_string(n));
    db.row("dims", "4, 1, " + std::to_string(one) + ", " + std::to_string(n));
    db.row("dims", "4, 2, " + std::to_string(one) + ", " + std::to_string(n));
    db.row("dims", "8, 1, " + std::to_string(one) + ", " + std::to_string(n));
    db.row("classes", "1, 'default', ''");
    db.row("classizes", "1, 2, 100");
    db.row("loops", "1, 1, 10, 0, NULL, NULL, NULL, NULL");
    db.row("loops", "2, 3, 5, 0, 1, " + std::to_string(one) + ", " + std::to_string(n) + ", " + std::to_string(one));
    db.row("looptree", "1, NULL, 0");
    db.row("looptree", "2, 1, 0");
    db.row("operators", "1, 1, 2");
    db.row("operators", "2, 2, 3");
    db.row("operators", "3, 2, 4");
  }

  // Loop id over var from line to last_line with bounds first and last
  // (step 1), below parent (tight: tightly nested); operator header on its
  // first line, operator header + 1 on the next.
  void add_loop(int id, int line, int last_line, int var, int first, int last, int parent, int tight, int header) {
    auto s = [](int v) { return std::to_string(v); };
    db.row("loops", s(id) + ", " + s(line) + ", " + s(last_line) + ", 0, " + s(var) + ", " + s(first) + ", " +
                        s(last) + ", " + s(one));
    db.row("looptree", s(id) + ", " + s(parent) + ", " + s(tight));
    db.row("operators", s(header) + ", " + s(id) + ", " + s(line));
    db.row("operators", s(header + 1) + ", " + s(id) + ", " + s(line + 1));
  }
};

}  // namespace txm::analyser::tests
