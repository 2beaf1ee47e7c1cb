#include "expert/loops/reason_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/loops/cp1251.h"
#include "expert/loops/nest_tests.h"
#include "expert/loops/tests/nest_model.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"
#include "progdb/access.h"
#include "progdb/schema.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/test_db.h"

namespace {

using namespace txm::model;
using txm::expert::loops::tests::NestModel;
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
    txm::model::tests::fresh_run_state();
    std::string sql;
    for (int i = 1; i <= 10; ++i) sql += "INSERT INTO loop_info_type VALUES (" + std::to_string(i) + ", 'fixed');\n";
    txm::testsupport::TestDb("rr.db", txm::progdb::schema_statements).sql(sql).write();
    prog_name() = "rr";
  }
  void TearDown() override { txm::model::tests::fresh_run_state(); }

  // Tests the nest, gathers its records and writes them for the version.
  std::string write(const LoopNode& nest, int version_id) {
    testing::internal::CaptureStdout();
    auto r = txm::expert::loops::test_nest(nest, NestContext());
    std::vector<ReasonRecord> records;
    txm::expert::loops::reasons_of_nest(nest, r, records);
    write_rows(records, version_id);
    return testing::internal::GetCapturedStdout();
  }
  // The rows go in while the database is open, as in a run.
  static void write_rows(const std::vector<ReasonRecord>& records, int version_id) {
    txm::progdb::DbSession db(prog_name());
    txm::expert::loops::write_reason_rows(records, version_id);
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

// Nests that stay sequential, each with the rows it gets: per row the
// loop's id (the unit's body is 1), "#n" for a fixed type or the text (UTF-8 here), and the
// usage or dependence it names.
struct ReasonCase {
  const char* name;
  LoopNode (*build)(NestModel& m);
  std::vector<std::string> rows;  // loop|type|usage|depend
};

std::string type_of(const std::string& t) { return t.rfind("#", 0) == 0 ? t : cp1251(t); }

LoopNode one_loop(NestModel& m, Loop*& l) {
  l = m.loop(10, "I", m.loop(1, ""));
  return NestModel::nest({l});
}

const ReasonCase kReasonCases[] = {
    // No loop variable indexes a distributed dimension of the deciding
    // accesses, and no test fails: written before as no row at all.
    {"PassedWithoutADistributedIndex",
     [](NestModel& m) {
       Loop* l;
       LoopNode n = one_loop(m, l);
       m.access(l, m.var("A", 1, {0}), 'W', {m.lin({{1, "K"}})});
       m.access(l, m.var("B", 1), 'R', {m.i()});
       return n;
     },
     {"2|данные для записи всех витков находятся на одном процессоре |~|~"}},
    // A scalar written in every iteration without a dependence of its own:
    // its name was empty in the text of reason 4.
    {"ScalarWrittenWithoutADependence",
     [](NestModel& m) {
       Loop* l;
       LoopNode n = one_loop(m, l);
       m.access(l, m.var("A", 1, {0}), 'R', {m.i()});
       m.access(l, m.var("K", 0), 'W', {});
       return n;
     },
     {"2|#8|2|~"}},
    {"ReadsOfUndistributedArraysNameTheFirst",
     [](NestModel& m) {
       Loop* l;
       LoopNode n = one_loop(m, l);
       m.access(l, m.var("B", 1), 'R', {m.i()});
       return n;
     },
     {"2|запись в копии, все чтения из нераспределенных массивов B |~|~"}},
    {"NoIndexUsesTheLoopVariable",
     [](NestModel& m) {
       Loop* l;
       LoopNode n = one_loop(m, l);
       m.access(l, m.var("A", 1, {0}), 'W', {m.lin({{1, "K"}})});
       return n;
     },
     {"2|#4|~|~"}},
    {"WholeDistributedDimensionWritten",
     [](NestModel& m) {
       Loop* l;
       LoopNode n = one_loop(m, l);
       Expression* all = m.lin({});
       all->text = ":";
       m.access(l, m.var("A", 2, {1}), 'W', {m.i(), all});
       return n;
     },
     {"2|#7|~|~"}},
    {"UserForbidsPrivacy",
     [](NestModel& m) {
       Loop* l;
       LoopNode n = one_loop(m, l);
       Var* a = m.var("A", 1, {0});
       m.access(l, a, 'W', {m.i()});
       m.depend(l, DEP_NO_PRIV, a);
       return n;
     },
     {"2|#8|~|200"}},  // the NO_PRIV dependence (its id 100 x the loop id)
    {"WriteThatInputOutputRestricts",
     [](NestModel& m) {
       Loop* l;
       LoopNode n = one_loop(m, l);
       m.access(l, m.var("A", 1, {0}), 'W', {m.i()});
       Var* s = m.var("S", 0);
       s->io_restrict = 1;
       s->io_lines = {44};
       m.access(l, s, 'W', {});
       m.depend(l, DEP_RED, s, RED_SUM);
       return n;
     },
     {"2|надо изменить оператор ввода-вывода на строке 44|~|~"}},
    // The output of a tight pair: its outer loop had no row.
    {"OutputOfATightPairOnBothLoops",
     [](NestModel& m) {
       Loop* j = m.loop(10, "J", m.loop(1, ""));
       Loop* i = m.loop(11, "I", j, true);
       Var* s = m.var("S", 0);
       m.access(i, m.var("A", 2, {0}), 'W', {m.i(), m.j()});
       m.access(i, s, 'W', {});
       m.depend(i, DEP_OUT, s);
       return NestModel::nest({j, i});
     },
     {"2|часть гнезда, есть OUTPUT S|~|~", "3|часть гнезда, есть OUTPUT S|~|~"}},
};

class ReasonTable : public ReasonRows, public testing::WithParamInterface<ReasonCase> {};

TEST_P(ReasonTable, EverySequentialNestGetsItsTrueReason) {
  const ReasonCase& c = GetParam();
  std::string out = write(c.build(m), 3);
  std::vector<std::string> expected;
  for (const std::string& r : c.rows) {
    const size_t bar = r.find('|'), bar2 = r.find('|', bar + 1);
    expected.push_back(r.substr(0, bar + 1) + type_of(r.substr(bar + 1, bar2 - bar - 1)) + r.substr(bar2));
  }
  EXPECT_EQ(rows("SELECT i.loop, CASE WHEN i.type <= 10 THEN '#' || i.type ELSE t.T_text END, "
                 "COALESCE(u.usage, '~'), COALESCE(d.depend, '~') FROM loop_info i JOIN loop_info_type t ON t.id = "
                 "i.type LEFT JOIN loop_info_usages u ON u.loop_info = i.id LEFT JOIN "
                 "loop_info_depends d ON d.loop_info = i.id ORDER BY i.id"),
            expected)
      << out;
  EXPECT_EQ(rows("SELECT DISTINCT sch FROM loop_info_schemes"), (std::vector<std::string>{"3"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReasonTable, testing::ValuesIn(kReasonCases),
                         [](const testing::TestParamInfo<ReasonCase>& i) { return std::string(i.param.name); });

// The rows of copies of one loop, or twice the same records, are one row
// per loop and text in a version.
TEST_F(ReasonRows, OneRowPerLoopAndTextInAVersion) {
  Loop* k = m.loop(10, "K", m.loop(1, ""));
  Loop* j = m.loop(11, "J", k, true);
  m.access(j, m.var("A", 2), 'W', {m.j(), m.lin({{1, "K"}})});
  const LoopNode nest = NestModel::nest({k, j});
  testing::internal::CaptureStdout();
  auto r = txm::expert::loops::test_nest(nest, NestContext());
  std::vector<ReasonRecord> records;
  txm::expert::loops::reasons_of_nest(nest, r, records);
  txm::expert::loops::reasons_of_nest(nest, r, records);
  write_rows(records, 1);
  write_rows(records, 2);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(rows("SELECT s.sch, i.loop FROM loop_info i JOIN loop_info_schemes s ON s.loop_info = i.id "
                 "ORDER BY s.sch, i.loop"),
            (std::vector<std::string>{"1|" + std::to_string(k->id), "1|" + std::to_string(j->id),
                                      "2|" + std::to_string(k->id), "2|" + std::to_string(j->id)}));
}

// A nest the tests let through on an ACROSS that its directive could not
// give: the dependence's type on every loop, naming the dependence.
TEST_F(ReasonRows, NestWithoutItsAcrossClauseNamesTheDependence) {
  Loop* j = m.loop(10, "J", m.loop(1, ""));
  Loop* i = m.loop(11, "I", j, true);
  Var* a = m.var("A", 2, {1});
  Depend* d = m.depend(j, DEP_FLOW, a);
  txm::expert::loops::NestResult r;
  r.reason = txm::expert::loops::REASON_NONE;
  r.excused.push_back({j, d, {}});
  r.excused.back().verdict.by = txm::expert::loops::Excuse::across;
  std::vector<ReasonRecord> records;
  testing::internal::CaptureStdout();
  txm::expert::loops::reasons_of_unclaused_nest(NestModel::nest({j, i}), r, records);
  write_rows(records, 2);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(rows("SELECT i.loop, i.type, d.depend FROM loop_info i JOIN loop_info_depends d ON d.loop_info = i.id "
                 "ORDER BY i.id"),
            (std::vector<std::string>{std::to_string(j->id) + "|8|" + std::to_string(d->id),
                                      std::to_string(i->id) + "|8|" + std::to_string(d->id)}));
}

}  // namespace
