// Fortran sources through the front end (parse, Merrow) and Sorvik into a
// program database in the current directory, for runs of the expert.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace txm::expert::schemes::tests {

// Output and errors in one text, in the order written.
inline txm::testsupport::RunOptions merged_output() {
  txm::testsupport::RunOptions o;
  o.merge_stderr = true;
  return o;
}

inline bool chain_present() {
  for (const char* p : {"parse", "Merrow", "Sorvik", "TXM_xp"})
    if (!std::filesystem::exists(txm::testsupport::bin_dir() + "/" + p)) return false;
  return true;
}

// Copies each source (a path, or a name in this folder's fixtures) here and
// builds <base>.db from them; false with the messages in log on a failure.
inline bool build_program(const std::string& base, const std::vector<std::string>& sources, std::string& log) {
  for (const std::string& s : sources) {
    std::filesystem::path from = s.find('/') == std::string::npos
                                     ? std::filesystem::path(TXM_TEST_SRC_DIR) / "fixtures" / s
                                     : std::filesystem::path(s);
    std::string name = from.filename().string();
    if (!txm::testsupport::write_file(name, txm::testsupport::read_file(from.string()))) return false;
    txm::testsupport::RunResult r =
        txm::testsupport::run_program("parse", {"-lgstd", "-a", base + ".proj", name}, merged_output());
    log += r.out;
    if (r.status != 0) return false;
  }
  for (const char* step : {"Merrow", "Sorvik"}) {
    txm::testsupport::RunResult r =
        txm::testsupport::run_program(step, {std::string(step) == "Merrow" ? base + ".proj" : base}, merged_output());
    log += r.out;
    if (r.status != 0) return false;
  }
  return true;
}

inline txm::testsupport::RunResult run_txm_xp(const std::string& base) {
  return txm::testsupport::run_program("TXM_xp", {base}, merged_output());
}

// A WITH clause of the table place(loop, file, name, line, oper): per loop
// id its unit's file id and name, its header line and operator (the
// operator of the loop's own line that the loop holds).
inline const std::string& loop_place_sql() {
  static const std::string sql =
      "WITH RECURSIVE up(loop, cur) AS (SELECT id, id FROM loops UNION ALL SELECT up.loop, t.parent FROM up "
      "JOIN looptree t ON t.self = up.cur WHERE t.parent IS NOT NULL), "
      "place(loop, file, name, line, oper) AS (SELECT l.id, r.file, f.T_filename, l.line, "
      "(SELECT min(o.id) FROM operators o WHERE o.loop = l.id AND o.line = l.line) FROM loops l "
      "JOIN up ON up.loop = l.id JOIN routines r ON r.root = up.cur JOIN files f ON f.id = r.file) ";
  return sql;
}

// The text of out from the last line that starts with `from` (inclusive)
// up to the first following line that starts with `to` (exclusive); empty
// when absent.
inline std::string block(const std::string& out, const std::string& from, const std::string& to) {
  size_t b = out.rfind("\n" + from);
  if (b == std::string::npos) return "";
  ++b;
  size_t e = out.find("\n" + to, b);
  return out.substr(b, e == std::string::npos ? std::string::npos : e + 1 - b);
}

// A test over cases that name their `sources`: in a scratch directory the
// program is built as p.db and TXM_xp runs on it (its output in trace);
// skipped when the programs, Tolvane included, are not built.
template <typename Case>
class ProgramChain : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!chain_present() || !std::filesystem::exists(txm::testsupport::bin_dir() + "/Tolvane"))
      GTEST_SKIP() << "the tool chain's programs are not built";
    std::string log;
    ASSERT_TRUE(build_program("p", this->GetParam().sources, log)) << log;
    txm::testsupport::RunResult r = run_txm_xp("p");
    trace = r.out;
    ASSERT_EQ(r.status, 0) << r.out;
  }
  std::vector<std::string> rows(const std::string& sql) const { return txm::testsupport::query_lines("p.db", sql); }

  std::string trace;
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

}  // namespace txm::expert::schemes::tests
