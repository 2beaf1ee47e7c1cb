/*
 * Drives the database access layer through its free functions and checks three things: return
 * codes, the statement texts it sends, and the cells it stores. The texts reach the tests through
 * an observer that appends them to a list, while stored rows are mostly read back from the file by
 * a separate query helper. Rows put into a newly created file sit in an open transaction until the
 * close, so tests close before such a read. Options, observer and failure handler belong to the
 * layer, not to a test, so whoever sets one has to put it back.
 */
#include "progdb/access.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

#include "progdb/cells.h"
#include "progdb/file_probe.h"
#include "progdb/quote.h"
#include "progdb/schema.h"
#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

using namespace txm::progdb;

namespace {

// The scratch directory member is built before SetUp and destroyed after TearDown, so relative
// names such as "prog.db" stay valid for as long as a database can be open.
class AccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_set_options(DbOptions{});
    // The lambda keeps a pointer to this fixture, so the observer must be removed before the
    // fixture dies.
    db_set_statement_observer([this](const std::string& s) { sent.push_back(s); });
  }
  void TearDown() override {
    // Closing comes first, while the observer is still set and sent still exists, because a close
    // can itself send a commit.
    db_close();
    db_set_statement_observer(nullptr);
    db_set_options(DbOptions{});
  }
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
  std::vector<std::string> sent;
};

// Counts by file name, apart from the layer's own handle, so it sees only committed rows. The
// table name goes into the SQL unquoted, so it must be a plain identifier.
int count_rows(const std::string& file, const std::string& table) {
  return std::stoi(txm::testsupport::query_lines(file, "SELECT count(*) FROM " + table).at(0));
}

}  // namespace

TEST_F(AccessTest, NewFileGetsSchemaInOpenTransactionAndExactTexts) {
  ASSERT_EQ(db_open("prog"), 0);
  // One begin, 64 schema texts and one commit with a new begin make 66, which puts that last pair
  // at index 65.
  ASSERT_GE(sent.size(), 66u);
  EXPECT_EQ(sent.front(), "begin transaction;\n");
  // The null entry ends the loop. The shift by one skips the begin text at index 0.
  for (int i = 0; schema_statements[i]; ++i) EXPECT_EQ(sent[1 + i], schema_statements[i]);
  EXPECT_EQ(sent[65], "commit;\nbegin transaction;\n");
  db_insert("files", "1, 'a.for'");
  EXPECT_EQ(sent.back(), "INSERT INTO files\tVALUES ( 1, 'a.for' ) ;");
  // The insert above belongs to the transaction begun after the schema, so the count below finds
  // the row only once this close has committed it.
  db_close();
  EXPECT_EQ(sent.back(), "commit;\n");
  EXPECT_EQ(count_rows("prog.db", "files"), 1);
}

TEST_F(AccessTest, SelectTextsAndMissingTableReadsEmpty) {
  ASSERT_EQ(db_open("prog"), 0);
  QueryResult r;
  EXPECT_EQ(db_select_all("no_such_table", r), 0);
  // Both expected texts have " SELECT " in front and " ;" behind. The select of a whole table
  // already carries a semicolon of its own, hence the two at the end here.
  EXPECT_EQ(sent.back(), " SELECT  * FROM no_such_table WHERE 1 ; ;");
  EXPECT_EQ(r.rows, 0);
  EXPECT_EQ(r.columns, 0);
  EXPECT_EQ(r.cells, nullptr);
  EXPECT_EQ(db_select("count(*) FROM vars", r), 0);
  EXPECT_EQ(sent.back(), " SELECT count(*) FROM vars ;");
  // An aggregate gives one row even over an empty table, unlike the missing table above, which
  // gives no rows and no columns.
  EXPECT_EQ(r.rows, 1);
}

TEST_F(AccessTest, SelectWithoutOpenDatabaseReturnsOne) {
  QueryResult r;
  EXPECT_EQ(db_select_all("files", r), 1);
  EXPECT_EQ(r.rows, 0);
  // The same -1 stands for an empty table in MaxIdAndIdExists, so a caller can't tell a closed
  // database from an empty table by this value.
  EXPECT_EQ(db_max_id("files"), -1);
  EXPECT_FALSE(db_id_exists("files", 0));
}

TEST_F(AccessTest, CellsComeBackAsWrittenWithNulls) {
  ASSERT_EQ(db_open("prog"), 0);
  db_insert("loops", "1, 10, 20, 2.500000, NULL, 3, 4, 5");
  db_insert("loops", "2, 11, 12, 0.000010, 7, NULL, NULL, NULL");
  QueryResult r;
  ASSERT_EQ(db_select_all("loops", r), 0);
  ASSERT_EQ(r.rows, 2);
  ASSERT_EQ(r.columns, 8);
  // The table array starts with the column names and the data follows row by row. With 8 columns,
  // cell (0, 3) is therefore entry 8 + 3 = 11.
  EXPECT_STREQ(r.table[0], "id");
  // Six decimals come back, not a shortened "2.5", and the small value below is not turned into
  // exponent form.
  EXPECT_STREQ(r.cell(0, 3), "2.500000");
  EXPECT_STREQ(r.cell(1, 3), "0.000010");
  EXPECT_EQ(r.cell(0, 4), nullptr);
  EXPECT_STREQ(r.cell(1, 4), "7");
  EXPECT_EQ(r.cell(2, 0), nullptr);  // outside the result
  EXPECT_EQ(r.cell(0, 8), nullptr);
  EXPECT_EQ(r.column_index("F_time"), 3);
  EXPECT_EQ(cell_long_trunc(r.cell(0, 3)), 2);

  // Handed over: the header's and the cells' texts in order in one block,
  // NULL cells marked; the layer keeps no result behind.
  std::vector<std::string> cells;
  // Copied before the hand-over, since the result's pointers can't be relied on afterwards. The
  // header counts as a row: 8 * (2 + 1) = 24 entries.
  for (int i = 0; i < r.columns * (r.rows + 1); ++i) cells.push_back(r.table[i] ? r.table[i] : "(null)");
  std::string texts;
  std::vector<long> starts;
  // Each start is an offset into the shared text block, where the cell's text ends at a zero byte.
  // A negative start marks NULL, which keeps it apart from an empty text.
  db_take_result(texts, starts);
  ASSERT_EQ(starts.size(), cells.size());
  for (size_t i = 0; i < starts.size(); ++i)
    EXPECT_EQ(starts[i] < 0 ? std::string("(null)") : std::string(texts.c_str() + starts[i]), cells[i]) << i;
  EXPECT_EQ(cells[8 + 3], "2.500000");
  // A second take finds nothing and must also empty the vectors, which still hold the first
  // result.
  db_take_result(texts, starts);
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(starts.empty());
}

TEST_F(AccessTest, QuoteSurvivesRoundTrip) {
  ASSERT_EQ(db_open("prog"), 0);
  // Holds single and doubled quotes. Each one is doubled in the SQL literal, so the existing pairs
  // become four and must come back as two.
  const std::string name = "it's a ''test''";
  db_insert("files", "1, " + sql_text(name));
  db_insert("files", "2, " + sql_text_or_null(nullptr));
  QueryResult r;
  ASSERT_EQ(db_select_all("files", r), 0);
  ASSERT_EQ(r.rows, 2);
  EXPECT_EQ(cell_text(r.cell(0, 1)), name);
  EXPECT_EQ(r.cell(1, 1), nullptr);
}

TEST_F(AccessTest, MaxIdAndIdExists) {
  ASSERT_EQ(db_open("prog"), 0);
  EXPECT_EQ(db_max_id("files"), -1);
  db_insert("files", "3, 'a'");
  db_insert("files", "7, 'b'");
  db_insert("files", "5, 'c'");
  // The refused key is no error for the caller: the insert is skipped, and the count of 3 at the
  // end shows that the first row with id 7 stayed alone.
  db_insert("files", "7, 'duplicate id is rejected'");
  EXPECT_EQ(db_max_id("files"), 7);
  // The key is written as a quoted text with a leading zero, yet the lookup by the number 12 must
  // find it.
  db_insert("usage_up", "'012', 1");
  EXPECT_TRUE(db_id_exists("usage_up", 12));
  EXPECT_FALSE(db_id_exists("files", 4));
  QueryResult r;
  db_select_all("files", r);
  EXPECT_EQ(r.rows, 3);
}

// The largest id however the first cells are stored: integers, integer
// texts, reals and texts read as their leading digits.
TEST_F(AccessTest, MaxIdOfEveryKindOfFirstCell) {
  ASSERT_EQ(db_open("prog"), 0);
  struct Case {
    std::vector<std::string> ids;
    long largest;
  };
  // Fractions are cut, so 2.75 counts as 2, and '40x' counts as 40 while the NULL beside it is
  // ignored. The last case shows the floor: with only -4 and -2 stored the answer is -1, the same
  // as for an empty table.
  for (const Case& c : std::vector<Case>{{{"3", "-9223372036854775807"}, 3},
                                         {{"'012'", "9"}, 12},
                                         {{"2.75", "1"}, 2},
                                         {{"'40x'", "NULL", "-5"}, 40},
                                         {{"9223372036854775807"}, 9223372036854775807L},
                                         {{"-4", "-2"}, -1}}) {
    // Every case needs a fresh file, or the 12 of the second case would hide the 2 expected from
    // the third. The handle is closed before its file is removed.
    db_close();
    std::remove("prog.db");
    ASSERT_EQ(db_open("prog"), 0);
    for (size_t i = 0; i < c.ids.size(); ++i) db_insert("usage_up", c.ids[i] + ", " + std::to_string(i));
    EXPECT_EQ(db_max_id("usage_up"), c.largest) << c.ids.front();
  }
}

TEST_F(AccessTest, LongStatementsDoNotOverflow) {
  ASSERT_EQ(db_open("prog"), 0);
  // The statement grows past 50000 characters, so the test fails if any buffer on the way cuts it.
  std::string long_name(50000, 'x');
  db_insert("files", "1, " + sql_text(long_name));
  QueryResult r;
  ASSERT_EQ(db_select_all("files", r), 0);
  ASSERT_EQ(r.rows, 1);
  EXPECT_EQ(cell_text(r.cell(0, 1)).size(), long_name.size());
}

TEST_F(AccessTest, SecondSelectReplacesFirstResult) {
  ASSERT_EQ(db_open("prog"), 0);
  db_insert("files", "1, 'a'");
  QueryResult a, b;
  db_select_all("files", a);
  db_select_all("no_such", b);
  EXPECT_EQ(b.rows, 0);
  // Only the count is read from the older result; its cell pointers must not be followed after
  // another select.
  EXPECT_EQ(a.rows, 1);  // the counts stay, the cells belong to the layer
}

TEST_F(AccessTest, ExistingFileCommitsEveryInsertEvenWithoutClose) {
  ASSERT_EQ(db_open("prog"), 0);
  // Closed before the fork because an SQLite connection must not be carried into a child process.
  // It also makes the child open an existing file, where no long transaction is begun.
  db_close();
  sent.clear();
  pid_t pid = fork();
  if (pid == 0) {
    db_set_statement_observer(nullptr);
    db_open("prog");
    db_insert("files", "1, 'a'");
    db_insert("files", "2, 'b'");
    db_insert("files", "3, 'c'");
    // Ends the child without running destructors or exit handlers, so neither TearDown nor the
    // scratch directory's cleanup runs there and no late commit can save the rows.
    _exit(0);  // no close
  }
  int status = 0;
  // The count has to wait until the child is done, or it could see fewer than three rows.
  waitpid(pid, &status, 0);
  EXPECT_EQ(count_rows("prog.db", "files"), 3);
}

TEST_F(AccessTest, ExistingFileSendsNoStatementOnOpen) {
  ASSERT_EQ(db_open("prog"), 0);
  db_close();
  // Drops the schema texts of the first open, so that whatever is in the list afterwards comes
  // from the second.
  sent.clear();
  ASSERT_EQ(db_open("prog"), 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(AccessTest, NonDatabaseFileFailsToOpenWithoutHandle) {
  txm::testsupport::write_file("junk.db", "this is not a database file at all, just some text\n");
  EXPECT_EQ(db_open("junk"), 1);
  EXPECT_FALSE(db_is_open());
}

TEST_F(AccessTest, ReadOnlyNeverCreates) {
  DbOptions o;
  o.read_only = true;
  db_set_options(o);
  EXPECT_EQ(db_open("missing"), 1);
  EXPECT_FALSE(std::ifstream("missing.db").good());
}

TEST_F(AccessTest, OpenWhileOpenClosesOldHandle) {
  ASSERT_EQ(db_open("one"), 0);
  db_insert("files", "1, 'kept'");
  ASSERT_EQ(db_open("two"), 0);  // commits and closes "one"
  db_close();
  EXPECT_EQ(count_rows("one.db", "files"), 1);
}

TEST_F(AccessTest, DebugPrintsOnCreate) {
  DbOptions o;
  o.debug_prints = true;
  db_set_options(o);
  testing::internal::CaptureStdout();
  ASSERT_EQ(db_open("prog"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "no debug\n");
}

TEST_F(AccessTest, SeveralRowsInOneInsert) {
  ASSERT_EQ(db_open("prog"), 0);
  db_insert_rows("files", {"1, 'a'", "2, 'b''c'"});
  EXPECT_EQ(sent.back(), "INSERT INTO files\tVALUES ( 1, 'a' ), ( 2, 'b''c' ) ;");
  QueryResult r;
  db_select_all("files", r);
  ASSERT_EQ(r.rows, 2);
  EXPECT_EQ(cell_text(r.cell(1, 1)), "b'c");
}

// A database that does not read whole, or lacks a table asked for, is
// told apart before anything loads from it; the file is never created.
TEST_F(AccessTest, DatabaseFileProblemNamesWhatIsWrong) {
  ASSERT_EQ(db_open("whole"), 0);
  // Enough rows to spread the file over several pages, so that cutting it in half loses pages the
  // database still refers to.
  for (int i = 0; i < 2000; ++i) db_insert("files", std::to_string(i + 1) + ", 'file_" + std::to_string(i) + ".for'");
  db_close();
  const std::string whole = txm::testsupport::read_file("whole.db");
  ASSERT_GT(whole.size(), 8192u);
  const struct {
    const char* file;
    std::string bytes;
    const char* problem;  // the start of the reason; "" for none
  } cases[] = {
      {"good.db", whole, ""},
      {"text.db", "this is not a database file at all, just some text\n", "file is not a database"},
      {"half.db", whole.substr(0, whole.size() / 2), "database disk image is malformed"},
      {"short.db", whole.substr(0, whole.size() - 1), "it is cut short: "},
      {"empty.db", "", "it has no table files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(txm::testsupport::write_file(c.file, c.bytes));
    const std::string problem = database_file_problem(c.file, {"files", "routines"});
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message may vary.
    if (!*c.problem) EXPECT_EQ(problem, "");
    else EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
  }
  // With no tables asked for, the missing file alone must give a reason. The next line checks that
  // asking did not create it.
  EXPECT_FALSE(database_file_problem("missing.db", {}).empty());
  EXPECT_FALSE(file_readable("missing.db"));
}

// Each row goes in once by text and once by values into a twin table; the
// cells, their types included, and the statement texts must be the same.
TEST_F(AccessTest, RowByValuesStoresWhatTheTextInsertStores) {
  ASSERT_EQ(db_open("prog"), 0);
  // The untyped name column keeps the type it is given, while INTEGER and TEXT may convert, so a
  // value bound with the wrong type would show up in typeof.
  ASSERT_EQ(db_exec_raw("CREATE TABLE a(id INT PRIMARY KEY, name, n INTEGER, t TEXT);"), 0);
  ASSERT_EQ(db_exec_raw("CREATE TABLE b(id INT PRIMARY KEY, name, n INTEGER, t TEXT);"), 0);
  struct Case {
    int id;
    const char* name;  // null for NULL
    long long n;
    std::string t;
  };
  const Case cases[] = {{1, "X", 0, "7"},
                        {2, "it's", -5, ""},
                        {3, nullptr, 9000000000LL, "12abc"},
                        {4, "tab\there", 2147483647, "a'b''c"}};
  for (const Case& c : cases) {
    db_insert("a", sql_int(c.id) + ", " + sql_text_or_null(c.name) + ", " + sql_int(c.n) + ", " + sql_text(c.t));
    std::string text_sent = sent.back();
    EXPECT_GT(db_insert_values("b", {c.id, c.name ? DbValue(c.name) : DbValue(), c.n, c.t}), 0) << c.id;
    // "INSERT INTO a" is 13 characters long, so the two texts are compared from just after the
    // table name.
    EXPECT_EQ(sent.back(), "INSERT INTO b" + text_sent.substr(13)) << c.id;
  }
  db_close();
  const std::string cells = "SELECT id, typeof(id), name, typeof(name), n, typeof(n), t, typeof(t) FROM ";
  // In SQLite an INT PRIMARY KEY is not the rowid, so this order is the order of insertion and a
  // swapped row would be noticed.
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", cells + "a ORDER BY rowid"),
            txm::testsupport::query_lines("prog.db", cells + "b ORDER BY rowid"));
  EXPECT_EQ(count_rows("prog.db", "b"), 4);
}

// Reals by values: the value SQLite reads from the "%f" text, to the last
// bit, and the same statement text; one with no finite text (inf, nan)
// fails as its text statement does.
TEST_F(AccessTest, RealsByValuesStoreWhatTheTextInsertStores) {
  ASSERT_EQ(db_open("prog"), 0);
  // Columns without a type leave a real as it is, so the comparison is not blurred by a conversion
  // on storing.
  ASSERT_EQ(db_exec_raw("CREATE TABLE a(id, x, y, note);"), 0);
  ASSERT_EQ(db_exec_raw("CREATE TABLE b(id, x, y, note);"), 0);
  std::vector<double> values = {0.0, -0.0, 1e-7, -1e-7, 0.1, 1.0 / 3, 2.5, -2.0000005, 123456789.1234567,
                                1e15 + 0.3, 4.9e-324, 1.7976931348623157e308};
  // A fixed seed gives repeatable values. The unsigned product wraps by definition, and the shift
  // leaves 24 bits, which divided by 2^24 fall in the range from 0 up to but not including 1.
  unsigned seed = 12345;
  const auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) / static_cast<double>(1u << 24);
  };
  // The exponent runs from -6 to 9, so values reach from below the six decimals of "%f" up to
  // about 5e8.
  for (int i = 0; i < 3000; ++i) values.push_back((next() - 0.5) * std::pow(10.0, static_cast<int>(next() * 16) - 6));
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> odd = {inf, -inf, std::numeric_limits<double>::quiet_NaN()};
  int id = 0;
  // The cast gives both list entries the same pointer type, without which the braced list has no
  // deducible element type.
  for (const std::vector<double>* list : {static_cast<const std::vector<double>*>(&values), &odd})
    for (double v : *list) {
      ++id;
      const long long by_text = db_insert("a", sql_int(id) + ", " + sql_real(v) + ", " + sql_real(-v) + ", 'n'");
      const std::string text_sent = sent.back();
      // Only success is compared, not the row id. For inf and nan both ways must fail, and the
      // count after the close shows that none of them was stored.
      EXPECT_EQ(db_insert_values("b", {id, v, -v, "n"}) > 0, by_text > 0) << v;
      EXPECT_EQ(sent.back(), "INSERT INTO b" + text_sent.substr(13)) << v;
    }
  db_close();
  EXPECT_EQ(count_rows("prog.db", "b"), static_cast<int>(values.size()));
  // The "!" lets SQLite's printf go past 16 significant digits, so values that differ only in the
  // last bit print differently.
  const std::string cells = "SELECT id, typeof(x), printf('%!.20e', x), typeof(y), printf('%!.20e', y), note FROM ";
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", cells + "a ORDER BY rowid"),
            txm::testsupport::query_lines("prog.db", cells + "b ORDER BY rowid"));
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", "SELECT count(*) FROM a JOIN b USING (id) WHERE a.x IS b.x AND a.y IS b.y"),
            (std::vector<std::string>{std::to_string(values.size())}));
}

// Like db_insert: a row the schema refuses is skipped without a failure,
// and the next rows still go in, also after the database was reopened.
TEST_F(AccessTest, RowByValuesSkipsRefusedRowsAndOutlivesAReopen) {
  int failures = 0;
  db_set_failure_handler([&failures](const DbFailure&) { ++failures; });
  ASSERT_EQ(db_open("prog"), 0);
  EXPECT_GT(db_insert_values("files", {1, "a.for"}), 0);
  EXPECT_EQ(db_insert_values("files", {1, "again.for"}), -1);      // the key is there
  // The files table has two columns. This row is refused for its third value, and id 2 must still
  // be free for the good insert below.
  EXPECT_EQ(db_insert_values("files", {2, "b.for", 3}), -1);       // one value too many
  EXPECT_EQ(db_insert_values("no_such_table", {1}), -1);
  EXPECT_GT(db_insert_values("files", {2, "b.for"}), 0);
  db_close();
  EXPECT_EQ(db_insert_values("files", {3, "c.for"}), -1);  // nothing open: a failure
  // The three refusals while the database was open did not reach the handler; only the insert with
  // nothing open did.
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(db_open("prog"), 0);
  // A statement prepared on the first connection is useless after its close, so this insert must
  // work on the new one.
  EXPECT_GT(db_insert_values("files", {3, "c.for"}), 0);
  db_close();
  // The handler refers to a local counter and must be gone before the test returns.
  db_set_failure_handler(nullptr);
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", "SELECT * FROM files ORDER BY id"),
            (std::vector<std::string>{"1|a.for", "2|b.for", "3|c.for"}));
}

// A row by values with a text of its own: the observer sees that text, the
// table the values.
TEST_F(AccessTest, RowByValuesShowsTheTextItIsGiven) {
  ASSERT_EQ(db_open("prog"), 0);
  // The given text has two blanks after the comma, which the layer's own text would not have, so
  // the check can tell which one was shown.
  EXPECT_GT(db_insert_values("files", {1, "it's.for"}, "1,  'it''s.for'"), 0);
  EXPECT_EQ(sent.back(), "INSERT INTO files\tVALUES ( 1,  'it''s.for' ) ;");
  db_close();
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", "SELECT * FROM files"), (std::vector<std::string>{"1|it's.for"}));
}

// A run's transaction rolled back takes the rows inserted by values too.
TEST_F(AccessTest, RowByValuesInAnAbandonedRunLeavesNothing) {
  ASSERT_EQ(db_open("prog"), 0);
  // Closing first commits the schema, so the run that is rolled back holds nothing but the row.
  db_close();
  ASSERT_EQ(db_run_begin("prog"), 0);
  EXPECT_GT(db_insert_values("files", {1, "a.for"}), 0);
  db_run_abandon();
  EXPECT_EQ(count_rows("prog.db", "files"), 0);
  ASSERT_EQ(db_run_begin("prog"), 0);
  // The same key goes in again, which would be refused had the abandoned row survived.
  EXPECT_GT(db_insert_values("files", {1, "a.for"}), 0);
  EXPECT_EQ(db_run_commit(), 0);
  EXPECT_EQ(count_rows("prog.db", "files"), 1);
}

namespace {

// Rows of 3 values: the id, a text with quotes or a tab, NULL every fifth.
void add_rows(DbRowBatch& batch, int first, int count) {
  for (int id = first; id < first + count; ++id) {
    // Id 7 gives r'7 with a tab and 49; id 10 gives r'10 without a tab and NULL.
    std::string text = "r'" + std::to_string(id) + (id % 2 ? "\t" : "");
    batch.add({id, text, id % 5 ? DbValue(id * 7) : DbValue()});
  }
}

}  // namespace

// Groups of rows, a short last one and a refused row among them give the
// table what row-by-row inserts give.
TEST_F(AccessTest, RowBatchStoresWhatRowByRowInsertsStore) {
  db_set_statement_observer(nullptr);  // with an observer every row would go alone
  ASSERT_EQ(db_open("prog"), 0);
  ASSERT_EQ(db_exec_raw("CREATE TABLE a(id INT PRIMARY KEY, t, n);"), 0);
  ASSERT_EQ(db_exec_raw("CREATE TABLE b(id INT PRIMARY KEY, t, n);"), 0);
  {
    DbRowBatch batch("b", 3);
    add_rows(batch, 1, 150);
    // Placed between two large blocks, so the good rows queued around the refused one must all
    // arrive: 150 + 200 = 350.
    add_rows(batch, 70, 1);  // a key already sent: skipped alone
    add_rows(batch, 151, 200);
    batch.flush();
  }
  for (int id = 1; id <= 350; ++id) {
    std::string text = "r'" + std::to_string(id) + (id % 2 ? "\t" : "");
    db_insert_values("a", {id, text, id % 5 ? DbValue(id * 7) : DbValue()});
    // Repeats key 70 at the same point as the batch did; the primary key turns it away here too.
    if (id == 150) db_insert_values("a", {70, "r'70", DbValue(490)});
  }
  db_close();
  const std::string cells = "SELECT id, t, typeof(t), n, typeof(n) FROM ";
  // Ordering by rowid also proves that grouping kept the order in which rows were added.
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", cells + "a ORDER BY rowid"),
            txm::testsupport::query_lines("prog.db", cells + "b ORDER BY rowid"));
  EXPECT_EQ(count_rows("prog.db", "b"), 350);
}

// With an observer each row is sent at once, as db_insert would send it;
// rows never flushed are never sent.
TEST_F(AccessTest, RowBatchShowsEachRowToTheObserverAndDropsWhatIsNotFlushed) {
  ASSERT_EQ(db_open("prog"), 0);
  {
    DbRowBatch batch("files", 2);
    batch.add({1, "a.for"});
    EXPECT_EQ(sent.back(), "INSERT INTO files\tVALUES ( 1, 'a.for' ) ;");
    batch.add({2, "it's.for"});
    EXPECT_EQ(sent.back(), "INSERT INTO files\tVALUES ( 2, 'it''s.for' ) ;");
  }
  // From here on rows wait in the batch. The next block ends without a flush, so its row is
  // dropped and id 3 is absent below.
  db_set_statement_observer(nullptr);
  {
    DbRowBatch batch("files", 2);
    batch.add({3, "c.for"});
  }
  db_close();
  EXPECT_EQ(txm::testsupport::query_lines("prog.db", "SELECT * FROM files ORDER BY id"),
            (std::vector<std::string>{"1|a.for", "2|it's.for"}));
}

// Nothing open: every row flushed goes to the failure handler, as by db_insert.
TEST_F(AccessTest, RowBatchWithoutDatabaseReportsEachRow) {
  db_set_statement_observer(nullptr);
  int failures = 0;
  db_set_failure_handler([&failures](const DbFailure& f) {
    EXPECT_EQ(f.table, "files");
    ++failures;
  });
  DbRowBatch batch("files", 2);
  // Three rows are added and three failures expected: one report for each row, not one for the
  // group.
  for (int id = 1; id <= 3; ++id) batch.add({id, "x.for"});
  batch.flush();
  db_set_failure_handler(nullptr);
  EXPECT_EQ(failures, 3);
}
