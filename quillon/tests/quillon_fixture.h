// The built Quillon's test fixture: a scratch project analysed by the real
// front end and analyser, with the rows the Visualizer's comment dialog
// adds.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace txm::quillon::tests {

namespace ts = txm::testsupport;
using Lines = std::vector<std::string>;

inline const char kSource[] =
    "      PROGRAM P\n"
    "      REAL A(10), S, T\n"
    "      S = 0\n"
    "      DO 10 I = 1, 10\n"
    "        S = S + A(I)\n"
    "   10 CONTINUE\n"
    "      DO 20 J = 1, 10\n"
    "        T = A(J)\n"
    "        A(J) = T * 2\n"
    "   20 CONTINUE\n"
    "      PRINT *, S\n"
    "      END\n";

class QuillonTest : public ::testing::Test {
 public:
  ts::RunResult run(const std::string& program, const Lines& args) {
    ts::RunOptions o;
    o.dir = dir.path();
    o.merge_stderr = true;
    return ts::run_program(program, args, o);
  }
  // parse, Merrow and Sorvik on prog.for, from a new database.
  void analyse() {
    std::remove(dir.file("prog.db").c_str());
    std::remove(dir.file("prog.proj").c_str());
    ASSERT_EQ(run("parse", {"-lgstd", "-a", "prog.proj", "prog.for"}).status, 0);
    ASSERT_EQ(run("Merrow", {"prog.proj"}).status, 0);
    ASSERT_EQ(run("Sorvik", {"prog"}).status, 0);
  }
  std::string one(const std::string& sql) {
    Lines l = ts::query_lines(dir.file("prog.db"), sql);
    return l.size() == 1 ? l[0] : "<" + std::to_string(l.size()) + " rows>";
  }
  std::string loop_at(int line) { return one("SELECT id FROM loops WHERE line = " + std::to_string(line)); }
  std::string var(const std::string& name) {
    return one("SELECT id FROM vars WHERE upper(T_ident) = '" + name + "'");
  }
  // As the comment dialog saves one: a depends row with dim 0 and its
  // dep_user row, and the reduction's operation.
  void save_comment(const std::string& loop, const std::string& kind, const std::string& var_id,
                    const std::string& redop = "") {
    std::string id = one("SELECT coalesce(max(id), 0) + 1 FROM depends");
    std::string sql = "INSERT INTO depends VALUES (" + id + "," + loop + ",'" + kind + "'," + var_id + ",0);" +
                      "INSERT INTO dep_user VALUES (" + id + ");";
    if (!redop.empty()) sql += "INSERT INTO dep_redop VALUES (" + id + ",'" + redop + "');";
    ts::build_db(dir.file("prog.db"), sql);
  }
  Lines user_rows() {
    return ts::query_lines(dir.file("prog.db"),
                           "SELECT d.loop, d.T_type, v.T_ident, coalesce(r.T_redop, '-'), coalesce(d.dim, 'NULL') "
                           "FROM dep_user u JOIN depends d ON d.id = u.depend_id JOIN vars v ON v.id = d.var "
                           "LEFT JOIN dep_redop r ON r.depend_id = d.id ORDER BY d.id");
  }

  ts::ScratchDir dir;
};

}  // namespace txm::quillon::tests
