// Copies of a called unit's loop through the built programs: each copy's
// sequential nest fetches what its own actual array needs in every version,
// whether an alike copy came before it or one that differs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "expert/schemes/tests/fortran_chain.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace {

namespace ts = txm::testsupport;
using txm::expert::schemes::tests::build_program;
using txm::expert::schemes::tests::chain_present;
using txm::expert::schemes::tests::run_txm_xp;

// Per remote access a sequential nest makes, in trace order:
// "version:array@nest".
std::string remote_accesses_made(const std::string& trace) {
  std::istringstream in(trace);
  std::string line, version, array, out;
  while (std::getline(in, line)) {
    if (line.rfind("sch ", 0) == 0) version = line.substr(4);
    const size_t var = line.find("   var=");
    if (line.rfind("SEQ LOOP: Will use REMOTE ACCESS", 0) == 0 && var != std::string::npos) array = line.substr(var + 7);
    const size_t k = line.find("   k=");
    if (line.rfind("tmp_v_int_id.size()=", 0) == 0 && k != std::string::npos)
      out += version + ":" + array + "@" + line.substr(k + 5) + " ";
  }
  return out;
}

// CALL T(X, 1), CALL T(Z, 2), CALL T(X, 3), T's loop reading Y(I-1): the
// versions distribute X and Z, Z alone, X alone. The third copy is alike
// the first, the second differs in its array.
TEST(CopyChain, EachCopyFetchesForItsOwnArray) {
  if (!chain_present()) GTEST_SKIP() << "the tool chain's programs are not built";
  ts::ScratchDir dir{ts::ScratchDir::enter};
  std::string log;
  ASSERT_TRUE(build_program("p", {"seq_copies.for"}, log)) << log;
  ts::RunResult r = run_txm_xp("p");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(remote_accesses_made(r.out),
            "0:X@1 0:X@1 0:Z@2 0:Z@2 0:X@3 0:X@3 1:Z@2 1:Z@2 2:X@1 2:X@1 2:X@3 2:X@3 ")
      << r.out;
}

}  // namespace
