/*
 * Creates a database through progdb with the analyser's schema statements as its options, then
 * reads the file back with the fixture's query and compares its tables and columns, and the
 * statements' text, with fixed expectations.
 */
#include <gtest/gtest.h>

#include "analyser/analyser_schema.h"
#include "analyser/tests/fixture.h"
#include "testsupport/scratch_dir.h"

using namespace txm::analyser::tests;

namespace {

TEST(SorvikSchema, NewFileGetsTheAnalysersTables) {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  txm::progdb::DbOptions o;
  o.schema = txm::analyser::analyser_schema_statements();
  txm::progdb::db_set_options(o);
  ASSERT_EQ(txm::progdb::db_open("fresh"), 0);
  txm::progdb::db_close();
  // Default options are put back so that the analyser's schema does not carry over to a later
  // db_open in the same process.
  txm::progdb::db_set_options(txm::progdb::DbOptions{});
  int n = 0;
  while (txm::analyser::analyser_schema_statements()[n]) ++n;
  // The statement array ends at a null pointer. Sixty statements give indexes 0 to 59, so the END
  // OF SCHEMA check below reads the last one.
  EXPECT_EQ(n, 60);
  EXPECT_EQ(query("fresh.db", "SELECT count(*) FROM sqlite_master WHERE type='table'"), std::vector<std::string>{"59"});
  EXPECT_TRUE(query("fresh.db", "SELECT name FROM sqlite_master WHERE name IN ('loop_iter', 'loop_usage', "
                                "'dep_redloc', 'pvers_gr')")
                  .empty());
  EXPECT_EQ(query("fresh.db", "SELECT name FROM pragma_table_info('pvers')"),
            (std::vector<std::string>{"id", "T_ident", "gr_set", "T_comment"}));
  std::string first = txm::analyser::analyser_schema_statements()[0];
  EXPECT_NE(first.find("\xC2\xE5\xF0\xF1\xE8\xFF 4.3, 25.01.2011"), std::string::npos);
  EXPECT_NE(std::string(txm::analyser::analyser_schema_statements()[59]).find("-- END OF SCHEMA"), std::string::npos);
}

}  // namespace
