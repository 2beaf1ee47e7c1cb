// A database Merrow cannot put in place ends the run with the reason, and
// the earlier database stays as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/tests/chain.h"

using txm::frontend::tests::Chain;

namespace {

bool staged_left(const Chain& c) {
  for (const auto& e : std::filesystem::directory_iterator(c.path()))
    if (e.path().filename().string().rfind("prog.db.", 0) == 0) return true;
  return false;
}

}  // namespace

// The journal of the earlier database would be rolled back into the new
// one; a journal that cannot be removed keeps the earlier database.
TEST(MerrowRefusedWrite, JournalThatCannotBeRemovedKeepsTheEarlierDatabase) {
  Chain c;
  c.write("a.for", "      PROGRAM A\n      X = 1\n      END\n");
  ASSERT_EQ(c.parse("a.for"), 0) << c.err;
  ASSERT_EQ(c.run("Merrow", "prog.proj"), 0) << c.err;
  c.write("a.for", "      PROGRAM B\n      X = 1\n      END\n");
  ASSERT_EQ(c.parse("a.for"), 0) << c.err;
  std::filesystem::create_directory(c.file("prog.db-journal"));
  c.write("prog.db-journal/x", "");
  EXPECT_EQ(c.run("Merrow", "prog.proj"), 1);
  EXPECT_EQ(c.err,
            "Merrow: cannot replace the database prog.db: the journal prog.db-journal of the earlier database "
            "cannot be removed: Is a directory\n");
  EXPECT_FALSE(staged_left(c));
  std::filesystem::remove_all(c.file("prog.db-journal"));
  EXPECT_EQ(c.rows("SELECT T_ident FROM routines"), std::vector<std::string>{"A"});
  EXPECT_EQ(c.run("Merrow", "prog.proj"), 0) << c.err;
  EXPECT_EQ(c.rows("SELECT T_ident FROM routines"), std::vector<std::string>{"B"});
  EXPECT_FALSE(staged_left(c));
}
