// A database Merrow cannot write ends the run with SQLite's reason, and no
// file that looks whole is left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/tests/chain.h"

using txm::frontend::tests::Chain;

TEST(MerrowRefusedWrite, JournalThatCannotBeMadeLeavesNoDatabase) {
  Chain c;
  c.write("a.for", "      PROGRAM A\n      X = 1\n      END\n");
  ASSERT_EQ(c.parse("a.for"), 0) << c.err;
  std::filesystem::create_directory(c.file("prog.db-journal"));
  EXPECT_EQ(c.run("Merrow", "prog.proj"), 1);
  EXPECT_EQ(c.err, "Merrow: cannot create the database prog.db: unable to open database file\n");
  EXPECT_FALSE(c.exists("prog.db"));
  std::filesystem::remove(c.file("prog.db-journal"));
  EXPECT_EQ(c.run("Merrow", "prog.proj"), 0) << c.err;
  EXPECT_EQ(c.rows("SELECT T_ident FROM routines"), std::vector<std::string>{"A"});
}
