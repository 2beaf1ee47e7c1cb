// A program database that the tool chain writes from the small Fortran
// programs of the data layer's tests (MAIN calls INIT twice and PING, PING
// and PONG call each other; a user reduction and a private variable), with
// the expert's version rows added from SQL.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"
#include "visualizer/core/tests/fixture_db.h"

namespace txm::vismodels::tests {

inline std::string core_fixture(const std::string& name) {
  return txm::testsupport::read_file(std::string(TXM_SOURCE_ROOT) + "/visualizer/core/tests/fixtures/" + name);
}

class ChainDb : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace ts = txm::testsupport;
    for (const char* f : {"chain_main.for", "chain_subs.for"}) {
      dir.write(f, core_fixture(f));
      ASSERT_EQ(run("parse", {"-lgstd", "-a", "prog.proj", f}), 0) << f;
    }
    ASSERT_EQ(run("Merrow", {"prog.proj"}), 0);
    ASSERT_EQ(run("Sorvik", {"prog"}), 0);
    ASSERT_EQ(run("TXM_xp", {"prog"}), 0);
    txm::testsupport::build_db("prog.db", "DELETE FROM pdir; DELETE FROM pvers; DELETE FROM machs; DELETE FROM grids; DELETE FROM griddims; DELETE FROM parperf;");  // the tests bring their own versions
    loop10 = one("SELECT id FROM loops WHERE line = 9");
    loop20 = one("SELECT id FROM loops WHERE line = 12");
    loop30 = one("SELECT id FROM loops WHERE line = 5 AND var IS NOT NULL");
  }

  int run(const std::string& program, const std::vector<std::string>& args) {
    txm::testsupport::RunResult r = txm::testsupport::run_program(program, args);
    log += r.out + r.err;
    return r.status;
  }
  std::vector<std::string> query(const std::string& sql) const {
    return txm::testsupport::query_lines(dir.file("prog.db"), sql);
  }
  int one(const std::string& sql) const {
    std::vector<std::string> rows = query(sql);
    return rows.size() == 1 ? std::stoi(rows[0]) : -1;
  }
  int unit(const std::string& name) const { return one("SELECT id FROM routines WHERE T_ident = '" + name + "'"); }

  // The expert's rows that the chain does not write yet, with its ids.
  void add_expert_rows() {
    std::string sql = core_fixture("expert_rows.sql");
    const std::map<std::string, int> ids = {
        {"{LOOP10}", loop10},
        {"{LOOP20}", loop20},
        {"{B_WRITE}", one("SELECT usage.id FROM usage, operators, vars WHERE usage.oper = operators.id AND "
                          "usage.var = vars.id AND vars.T_ident = 'B' AND usage.T_mode = 'WRITE' AND "
                          "operators.loop = " + std::to_string(loop20))}};
    for (const auto& [key, id] : ids)
      for (size_t at = sql.find(key); at != std::string::npos; at = sql.find(key))
        sql.replace(at, key.size(), std::to_string(id));
    sql_rows(sql);
  }
  void sql_rows(const std::string& sql) { txm::testsupport::build_db("prog.db", sql); }

  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::string log;
  int loop10 = -1, loop20 = -1, loop30 = -1;
};

}  // namespace txm::vismodels::tests
