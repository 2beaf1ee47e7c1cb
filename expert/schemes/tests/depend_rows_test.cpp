// The dependence rows the expert can record.
#include "expert/schemes/depend_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progdb/access.h"
#include "testsupport/db_query.h"
#include "testsupport/scratch_dir.h"

namespace {

using namespace txm::expert::schemes;
using Lines = std::vector<std::string>;

// The directory is the first member, so it exists before the database is opened and goes only
// after the destructor body has closed it.
struct DependDb {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  txm::model::Var var;
  txm::model::Loop loop;
  DependDb() {
    txm::progdb::db_set_options(txm::progdb::DbOptions{});
    txm::progdb::db_open("deps");  // a new file with the schema
    var.id = 4;
    var.name = "A";
    loop.id = 9;
    loop.header_oper = 30;
  }
  ~DependDb() {
    if (txm::progdb::db_is_open()) txm::progdb::db_close();
  }
  // The database is closed while the file is queried on its own, then opened again so that the
  // test can go on adding rows.
  Lines rows(const std::string& sql) {
    txm::progdb::db_close();
    Lines r = txm::testsupport::query_lines("deps.db", sql);
    txm::progdb::db_open("deps");
    return r;
  }
};

TEST(DependRows, KindAndSubChooseTheRowEachCaseTakingAnId) {
  struct Case {
    int kind, sub;
    int want_id;
    const char* row;
  };
  // Ids follow the rows already there; a case that holds takes the next id
  // whether or not a later case replaces its row.
  const Case cases[] = {
      {txm::model::DEP_FLOW, txm::model::RED_REGULAR, 0, "0|9|FLOW|4|NULL"},
      {txm::model::DEP_OUT, txm::model::RED_OUT, 1, "1|9|OUT|4|NULL"},
      {txm::model::DEP_PRIV, txm::model::RED_NONE, 2, "2|9|PRIV|4|NULL"},
      {txm::model::DEP_PRIV, txm::model::RED_REGULAR, 4, "4|9|PRIV|4|NULL"},
      {txm::model::DEP_FLOW, txm::model::RED_NONE, -1, nullptr},
  };
  // One database serves all the cases in turn, so each expected id depends on the cases before it:
  // 0, 1, 2, then 4, because the fourth case uses up 3 and 4 and keeps only the row of 4.
  DependDb db;
  Lines want;
  for (const Case& c : cases) {
    size_t before = db.loop.depends.size();
    EXPECT_EQ(add_depend(c.kind, c.sub, db.loop, db.var, 3), c.want_id) << c.kind << " " << c.sub;
    if (!c.row) {
      EXPECT_EQ(db.loop.depends.size(), before);
      continue;
    }
    want.push_back(c.row);
    // Stops the test here on a mismatch, as back() on an empty list would be undefined.
    ASSERT_EQ(db.loop.depends.size(), before + 1);
    const txm::model::Depend& d = db.loop.depends.back();
    EXPECT_EQ(d.id, c.want_id);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.sub, c.sub);
    // The dimension is checked in memory because the expected rows do not show it.
    EXPECT_EQ(d.dim, 3);
    EXPECT_EQ(d.var, &db.var);
    EXPECT_EQ(d.var_name, "A");
  }
  EXPECT_EQ(db.rows("SELECT * FROM depends ORDER BY id"), want);
}

TEST(DependRows, AccessesWrittenWithTheirDepUsageRows) {
  DependDb db;
  txm::model::Expression i;
  i.id = 12;
  txm::model::VarAccess w, r;
  w.id = 50;
  w.var = &db.var;
  w.mode = 'W';
  w.index = {&i};
  r.id = 51;
  r.var = &db.var;
  r.mode = 'R';
  // This call makes dependence 0 with access 50. The next makes dependence 1 with accesses 50 and
  // 51, which accounts for the three dep_usage rows.
  add_depend_usage(txm::model::DEP_OUT, txm::model::RED_OUT, db.loop, db.var, 0, w);
  add_depend_usages(txm::model::DEP_FLOW, txm::model::RED_REGULAR, db.loop, db.var, 0, w, r);
  add_depend_usage(txm::model::DEP_FLOW, txm::model::RED_NONE, db.loop, db.var, 0, r);  // no row: nothing written
  EXPECT_EQ(db.rows("SELECT * FROM dep_usage"), (Lines{"0|50", "1|50", "1|51"}));
  // Access 50 belongs to two dependences but is stored once. The 30 is the loop's header_oper and
  // the 4 the variable's id.
  EXPECT_EQ(db.rows("SELECT * FROM usage ORDER BY id"), (Lines{"50|30|4|WRITE", "51|30|4|READ"}));
  // Only the write has an index expression, so the read adds no row.
  EXPECT_EQ(db.rows("SELECT * FROM indexes"), (Lines{"50|1|12"}));
}

}  // namespace
