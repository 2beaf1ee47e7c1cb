// The comment dialog's writer: the user's rows of a loop, a repeat refused,
// the analyser's own rows never in the way.
#include "visualizer/core/write_comment.h"

#include <gtest/gtest.h>

#include "fixture_db.h"
#include "testsupport/db_query.h"
#include "visualizer/core/database.h"

namespace txm::viscore::tests {
namespace {

struct WriteCommentTest : ::testing::Test {
  testsupport::ScratchDir dir{testsupport::ScratchDir::enter};
};

LoopComment comment(const std::string& code, int var, const std::string& redop = "") {
  LoopComment c;
  c.loop = 5;
  c.code = code;
  c.var = var;
  c.redop = redop;
  return c;
}

TEST_F(WriteCommentTest, TheUsersRowsOnceEach) {
  // The analyser's private row of variable 3 (no dep_user row) and a
  // reduction the user gave loop 5 before.
  make_db("prog",
          "INSERT INTO depends VALUES (8, 5, 'PRIV', 3, 0);"
          "INSERT INTO depends VALUES (9, 5, 'RED', 4, 0); INSERT INTO dep_user VALUES (9);"
          "INSERT INTO dep_redop VALUES (9, 'SUM');");
  Messages m;
  LoopComment loc = comment("RED", 4, "MAXLOC");
  loc.loc_var = 6;
  loc.loc_count = 2;
  LoopComment iterations = comment("LOOP", -1);
  iterations.iterations = 40;
  const struct {
    const char* what;
    LoopComment c;
    CommentSave result;
  } cases[] = {
      {"private beside the analyser's row", comment("PRIV", 3), CommentSave::saved},
      {"the same again", comment("PRIV", 3), CommentSave::exists},
      {"another variable", comment("PRIV", 4), CommentSave::saved},
      {"the reduction again, in other letters", comment("RED", 4, "sum"), CommentSave::exists},
      {"another operation", loc, CommentSave::saved},
      {"iterations", iterations, CommentSave::saved},
      {"iterations again", iterations, CommentSave::saved},
  };
  for (const auto& c : cases) EXPECT_EQ(write_loop_comment("prog", c.c), c.result) << c.what;
  EXPECT_EQ(m.seen, (std::vector<std::string>{"Not save, comment already exist", "Not save, comment already exist"}));
  EXPECT_FALSE(progdb::db_is_open());
  EXPECT_EQ(testsupport::query_lines("prog.db",
                                     "SELECT d.id, d.loop, d.T_type, d.var, d.dim, r.T_redop, l.var_id, l.dims "
                                     "FROM depends d JOIN dep_user u ON u.depend_id = d.id "
                                     "LEFT JOIN dep_redop r ON r.depend_id = d.id "
                                     "LEFT JOIN dep_redloc l ON l.depend_id = d.id ORDER BY d.id"),
            (std::vector<std::string>{"9|5|RED|4|0|SUM|NULL|NULL", "10|5|PRIV|3|0|NULL|NULL|NULL",
                                      "11|5|PRIV|4|0|NULL|NULL|NULL", "12|5|RED|4|0|MAXLOC|6|2"}));
  EXPECT_EQ(testsupport::query_lines("prog.db", "SELECT loop, iter FROM loop_iter"),
            (std::vector<std::string>{"5|40", "5|40"}));
}

// Text values stand quoted in the SQL: a quote in an operation the user
// typed is kept as it was.
TEST_F(WriteCommentTest, TextsAreQuoted) {
  make_db("prog", "");
  ASSERT_EQ(write_loop_comment("prog", comment("RED", 2, "MA'X")), CommentSave::saved);
  EXPECT_EQ(testsupport::query_lines("prog.db", "SELECT T_redop FROM dep_redop"), std::vector<std::string>{"MA'X"});
}

}  // namespace
}  // namespace txm::viscore::tests
