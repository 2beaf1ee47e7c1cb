#include "expert/loops/reason_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/loops/cp1251.h"
#include "expert/loops/nest_tests.h"
#include "expert/loops/tests/nest_model.h"
#include "model/globals.h"
#include "progdb/schema.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/test_db.h"

namespace {

using namespace txm::model;
using loops_test::NestModel;
using txm::expert::loops::cp1251;
using txm::expert::loops::LoopNode;
using txm::expert::loops::NestContext;
using txm::expert::loops::ReasonRecord;
using txm::testsupport::query_lines;
using txm::testsupport::ScratchDir;

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string h;
  for (unsigned char c : bytes) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

class ReasonRows : public testing::Test {
 protected:
  void SetUp() override {
    reset_globals();
    std::string sql;
    for (int i = 1; i <= 10; ++i) sql += "INSERT INTO loop_info_type VALUES (" + std::to_string(i) + ", 'fixed');\n";
    txm::testsupport::TestDb("rr.db", txm::progdb::schema_statements).sql(sql).write();
    prog_name = "rr";
  }
  void TearDown() override { reset_globals(); }

  // Tests the nest, gathers its records and writes them for the version.
  std::string write(const LoopNode& nest, int version_id) {
    testing::internal::CaptureStdout();
    auto r = txm::expert::loops::test_nest(nest, NestContext());
    std::vector<ReasonRecord> records;
    txm::expert::loops::reasons_of_nest(nest, r, records);
    txm::expert::loops::write_reason_rows(records, version_id);
    return testing::internal::GetCapturedStdout();
  }
  std::vector<std::string> rows(const std::string& sql) { return query_lines("rr.db", sql); }

  ScratchDir dir{ScratchDir::enter};
  NestModel m;
};

TEST_F(ReasonRows, OutputDependenceRowsByteForByte) {
  Loop* l = m.loop(10, "I", m.loop(1, ""));
  Var* a = m.var("A", 1, {0});
  Var* s = m.var("S", 0);
  m.access(l, a, 'W', {m.i()});
  VarAccess* w = m.access(l, s, 'W', {});
  VarAccess* r = m.access(l, a, 'R', {m.i(1)});
  m.depend(l, DEP_OUT, s, RED_NONE, {w->id, r->id});
  std::string out = write(NestModel::nest({l}), 4);
  EXPECT_NE(out.find("loop 10 cannot be paralleled by reason 15 \nbad case=15 save_var_access_count=2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("BD>loop_info_type.id=11\nBD>loop_info.id=0  loop.id==" + std::to_string(l->id) + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(rows("SELECT id, hex(T_text) FROM loop_info_type WHERE id > 10"),
            (std::vector<std::string>{"11|" + hex(cp1251("есть OUTPUT S() и A(I+1)"))}));
  EXPECT_EQ(rows("SELECT * FROM loop_info"), (std::vector<std::string>{"0|" + std::to_string(l->id) + "|11"}));
  EXPECT_EQ(rows("SELECT * FROM loop_info_schemes"), (std::vector<std::string>{"0|4"}));  // new ids: the largest + 1, and 0 in an empty table
}

TEST_F(ReasonRows, UndistributedWriteOfANestNamesEveryLoop) {
  Loop* k = m.loop(10, "K", m.loop(1, ""));
  Loop* j = m.loop(11, "J", k, true);
  Loop* i = m.loop(12, "I", j, true);
  m.access(i, m.var("A", 3), 'W', {m.i(), m.j(), m.lin({{1, "K"}})});
  std::string out = write(NestModel::nest({k, j, i}), 1);
  EXPECT_NE(out.find("loop_nest 10-12 cannot be paralleled by reason 4 \n"), std::string::npos) << out;
  const std::string t = cp1251("есть запись в нераспределенный массив A ");
  EXPECT_EQ(rows("SELECT id, T_text FROM loop_info_type WHERE id > 10"),
            (std::vector<std::string>{"11|" + t, "12|" + t, "13|" + t}));
  EXPECT_EQ(rows("SELECT loop, type FROM loop_info"),
            (std::vector<std::string>{std::to_string(k->id) + "|11", std::to_string(j->id) + "|12",
                                      std::to_string(i->id) + "|13"}));
  EXPECT_EQ(rows("SELECT count(*) FROM loop_info_schemes WHERE sch = 1"), (std::vector<std::string>{"3"}));
}

TEST_F(ReasonRows, FixedTypesWithTheirUsageAndDependence) {
  // Input/output: type 2.
  Loop* io = m.loop(10, "I", m.loop(1, ""));
  m.access(io, m.var("A", 1, {0}), 'W', {m.i()});
  io->is_io = 1;
  write(NestModel::nest({io}), 1);
  // A carried flow: type 8 with the dependence.
  Loop* fl = m.loop(20, "I", m.loop(1, ""));
  Var* b = m.var("B", 1, {0});
  m.access(fl, b, 'R', {m.lin({{1, "I"}, {1, "K"}})});  // no constant distance
  m.access(fl, b, 'W', {m.i()});
  Depend* d = m.depend(fl, DEP_FLOW, b);
  write(NestModel::nest({fl}), 1);
  EXPECT_EQ(rows("SELECT loop, type FROM loop_info"),
            (std::vector<std::string>{std::to_string(io->id) + "|2", std::to_string(fl->id) + "|8"}));
  EXPECT_EQ(rows("SELECT * FROM loop_info_depends"), (std::vector<std::string>{"1|" + std::to_string(d->id)}));
  EXPECT_EQ(rows("SELECT count(*) FROM loop_info_type"), (std::vector<std::string>{"10"}));
}

TEST_F(ReasonRows, InputOutputLinesShareOneTypeAndTheBodyGetsNoRow) {
  Loop* body = m.loop(1, "");
  Var* a = m.var("A", 1, {0});
  a->io_lines = {30, 44};
  Loop* j = m.loop(10, "J", body);
  Loop* i = m.loop(11, "I", j, true);
  m.access(i, a, 'W', {m.i()});
  std::string out = write(NestModel::nest({j, i}), 2);
  EXPECT_NE(out.find("loop_nest 10-11 cannot be paralleled by io oper at line 44\n"), std::string::npos) << out;
  EXPECT_EQ(rows("SELECT id, T_text FROM loop_info_type WHERE id > 10"),
            (std::vector<std::string>{"11|" + cp1251("надо изменить оператор ввода-вывода на строке 44")}));
  EXPECT_EQ(rows("SELECT type FROM loop_info"), (std::vector<std::string>{"11", "11"}));
  // The body's own nest with a write to an undistributed array: no row.
  m.access(body, m.var("C", 1), 'W', {m.i()});
  write(NestModel::nest({body}), 2);
  EXPECT_EQ(rows("SELECT count(*) FROM loop_info"), (std::vector<std::string>{"2"}));
}

}  // namespace
