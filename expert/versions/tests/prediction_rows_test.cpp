/*
 * Checks how predictions become rows of grids, griddims and parperf, and how they are printed. The
 * fixture queues four predictions for three versions in a global list, write() runs the whole
 * version writer in one database session, and the tests query the tables afterwards. Calling
 * write() twice on one database stands for a second run, whose ids must follow the stored ones.
 */
#include "expert/versions/prediction_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/globals.h"
#include "expert/predict/proc_set_result.h"
#include "expert/schemes/par_version.h"
#include "expert/versions/version_writer.h"
#include "model/globals.h"
#include "model/tests/fresh_run.h"
#include "progdb/schema.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"
#include "testsupport/test_db.h"
#include "progdb/access.h"

namespace {

using namespace txm::model;
namespace ev = txm::expert::versions;
namespace es = txm::expert::schemes;
namespace ep = txm::expert::predict;

// Three versions of a main unit with two loops, one machine, and the
// predictions set by the test.
class PredictionRows : public testing::Test {
 protected:
  void SetUp() override {
    txm::model::tests::fresh_run_state();
    Routine& main = routines().emplace_back();
    main.id = 1, main.name = "MAIN", main.file = 1;
    main_routine() = 0;
    Loop& body = loops().emplace_back();
    body.id = 1, body.line = 1;
    Loop& l = loops().emplace_back();
    l.id = 2, l.line = 5;
    TaskVariant& t = task_variants().emplace_back();
    t.id = 1, t.name = "default";
    default_task() = 0;
    txm::expert::Machine& m = txm::expert::machines().emplace_back();
    m.name = "eth", m.proc_num = 8, m.proc_perf = 1;
    es::size_versions(1);
    for (int i = 0; i < 3; ++i) {
      es::ParVersion& v = es::versions()[0].emplace_back();
      // Ids start at 11 so that they differ from the positions 0 to 2: a row that stored the
      // scheme index in place of the id would show.
      v.id = 11 + i, v.template_name = "txm_xp_" + std::to_string(i);
    }
    txm::testsupport::TestDb("pr.db", txm::progdb::schema_statements).sql("").write();
    prog_name() = "pr";
    // By first use 4x2 becomes grid 0 and 2x4 grid 1; the third prediction reuses grid 0, and the
    // single dimension of 8 becomes grid 2.
    predict(0, {4, 2});
    predict(0, {2, 4});
    predict(1, {4, 2});
    predict(2, {8});
  }
  void TearDown() override {
    // The predictions hold pointers into loops(), so they are dropped before the model is reset.
    ep::proc_set_results().clear();
    es::versions().clear();
    txm::model::tests::fresh_run_state();
  }
  // The scheme is a position in versions()[0]. Both loops must already exist, because their
  // addresses are stored.
  void predict(int scheme, std::vector<int> grid) {
    ep::ProcSetResult r;
    r.scheme = scheme;
    r.proc_count = 8;
    r.proc_set = std::move(grid);
    // All times are powers of two, so they are exact as floats and can be compared as text.
    r.seq = 1.0f, r.par = 0.25f, r.comm = 0.125f;
    r.loop = &loops()[0];
    r.times.push_back({0.5f, 0.125f, 0.0625f, &loops()[1]});
    ep::proc_set_results().push_back(r);
  }
  std::string write() {
    testing::internal::CaptureStdout();
    {
      txm::progdb::DbSession db(txm::model::prog_name());
      ev::put_all_schemes_into_db();
    }
    return testing::internal::GetCapturedStdout();
  }
  std::vector<std::string> rows(const std::string& sql) { return txm::testsupport::query_lines("pr.db", sql); }

  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

TEST_F(PredictionRows, GridsInOrderOfFirstUseAndTimesPerPrediction) {
  const std::string out = write();
  // The parallel time is printed first and the sequential one in parentheses.
  EXPECT_NE(out.find("sch=0 proc_set(8)=4x2 main=0.250000 (1.000000)\n"
                     "  interval[line=5]=0.125000 (seq=0.500000) comm=0.062500\n"),
            std::string::npos);
  // 4x2 and 2x4 count as different grids: the order of the dimensions matters, not only their
  // product.
  EXPECT_EQ(rows("SELECT id, T_ident, dims, T_comment FROM grids ORDER BY id"),
            (std::vector<std::string>{"0|no name|2|no comment", "1|no name|2|no comment", "2|no name|1|no comment"}));
  EXPECT_EQ(rows("SELECT grid, dim, value FROM griddims ORDER BY grid, dim"),
            (std::vector<std::string>{"0|0|4", "0|1|2", "1|0|2", "1|1|4", "2|0|8"}));
  // Version 12 is scheme 1, which shares grid 0 with scheme 0. Its row for loop 1 holds the whole
  // program's times, the one for loop 2 the loop's own.
  EXPECT_EQ(rows("SELECT pver, grid, class, mach, loop, F_seqtime, F_partime, F_comtime FROM parperf WHERE pver = 12"),
            (std::vector<std::string>{"12|0|1|0|1|1.0|0.25|0.125", "12|0|1|0|2|0.5|0.125|0.0625"}));
  // Four predictions with two rows each, one for the program and one for its single timed loop.
  EXPECT_EQ(rows("SELECT count(*) FROM parperf"), (std::vector<std::string>{"8"}));
  EXPECT_EQ(rows("SELECT count(*) FROM parperf WHERE T_file_pareff IS NULL"), (std::vector<std::string>{"8"}));
}

TEST_F(PredictionRows, ASecondRunNamesOnlyItsOwnGrids) {
  write();
  // The second run's versions become 14 to 16, clear of the stored 11 to 13.
  for (es::ParVersion& v : es::versions()[0]) v.id += 3;
  // Only the 4x2 prediction of scheme 0 is left.
  ep::proc_set_results().erase(ep::proc_set_results().begin() + 1, ep::proc_set_results().end());
  write();
  // The second run does not reuse the stored 4x2, grid 0: it adds grid 3, one above the largest
  // id. The machine likewise gets a new id, 1.
  EXPECT_EQ(rows("SELECT id FROM grids ORDER BY id"), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(rows("SELECT DISTINCT grid, mach FROM parperf WHERE pver = 14"), (std::vector<std::string>{"3|1"}));
  EXPECT_EQ(rows("SELECT grid, value FROM griddims WHERE grid = 3"), (std::vector<std::string>{"3|4", "3|2"}));
}

// Machines and versions are written even when nothing was predicted.
TEST_F(PredictionRows, WithoutPredictionsNoGridsOrTimes) {
  ep::proc_set_results().clear();
  write();
  EXPECT_EQ(rows("SELECT count(*) FROM grids"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(rows("SELECT count(*) FROM parperf"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(rows("SELECT count(*) FROM machs"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(rows("SELECT count(*) FROM pvers"), (std::vector<std::string>{"3"}));
}

}  // namespace
