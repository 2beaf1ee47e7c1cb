// The ZEKT program: its command line, the dump and the replay of a dump.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "progdb/access.h"
#include "zekt_runner.h"

namespace {

using txm::dbutil::tests::database_content;
using txm::dbutil::tests::ZektDir;

// The blank before the line end is part of the message, and the tests compare standard error as a
// whole.
const char* const kNewDatabase = "(ZEKT-utility) NEW database CREATED. \n";

TEST(ZektCommandLine, WithoutArgumentsAsksForTheDatabase) {
  ZektDir dir;
  auto r = dir.run({});
  EXPECT_EQ(r.err, "(ZEKT-utility) ERROR: DB-name required \n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
}

TEST(ZektCommandLine, MissingDatabaseIsCreatedEmpty) {
  ZektDir dir;
  auto r = dir.run({"new.db"});
  EXPECT_EQ(r.err, kNewDatabase);
  EXPECT_EQ(r.out, "BEGIN TRANSACTION;\nCOMMIT;\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("new.db")));
  // Once it exists, no message.
  r = dir.run({"new.db"});
  // The first run left a real file behind, so the second run finds it and stays silent.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "BEGIN TRANSACTION;\nCOMMIT;\n");
}

TEST(ZektCommandLine, FileThatIsNoDatabaseEndsWithOne) {
  ZektDir dir;
  // The file exists, so no creation message appears, but its bytes lack the SQLite header and the
  // first query fails.
  dir.write("junk.db", std::string(4096, 'j'));
  auto r = dir.run({"junk.db"});
  EXPECT_EQ(r.err, "Unable to open database \"junk.db\": file is not a database\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
  r = dir.run({"no_such_dir/x.db"});
  // Both messages are expected because the creation notice is written before the open is known to
  // fail.
  EXPECT_EQ(r.err, std::string(kNewDatabase) + "Unable to open database \"no_such_dir/x.db\": unable to open database file\n");
  EXPECT_EQ(r.status, 1);
}

TEST(ZektCommandLine, MissingScriptEndsWithOne) {
  ZektDir dir;
  auto r = dir.run({"a.db", "nope.sql"});
  EXPECT_EQ(r.err, std::string(kNewDatabase) + "can't open \"nope.sql\"\n");
  EXPECT_EQ(r.status, 1);
}

// Scripts are regular files of at most 64 MB: anything else would hang the
// shell (a FIFO), feed it without end (a device) or read as empty (a
// directory). On the command line the refusal ends with 1; inside a script
// the script goes on.
TEST(ZektCommandLine, ScriptThatIsNoRegularFileIsRefused) {
  ZektDir dir;
  std::filesystem::create_directory(dir.file("adir"));
  // No process ever writes to this FIFO, so an open that waited for a writer would hang the test.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  {
    std::ofstream big(dir.file("big.sql"));
  }
  // One byte above the limit, the smallest size that must be refused; growing the file this way
  // needs no 64 MB of data to be written.
  std::filesystem::resize_file(dir.file("big.sql"), 64ull * 1024 * 1024 + 1);
  // An empty file counts as an empty database to SQLite, and because it exists the creation
  // message does not mix into the expected errors.
  dir.write("x.db", "");
  struct Case {
    std::string script;
    std::string err;
  };
  const Case cases[] = {
      {"adir", "can't open \"adir\": not a regular file\n"},
      {"fifo", "can't open \"fifo\": not a regular file\n"},
      {"/dev/zero", "can't open \"/dev/zero\": not a regular file\n"},
      {"/dev/null", "can't open \"/dev/null\": not a regular file\n"},
      {"big.sql", "can't open \"big.sql\": larger than 64 MB\n"},
      {"missing.sql", "can't open \"missing.sql\"\n"},
  };
  for (const Case& c : cases) {
    auto r = dir.run({"x.db", c.script});
    EXPECT_EQ(r.err, c.err) << c.script;
    EXPECT_EQ(r.out, "") << c.script;
    EXPECT_EQ(r.status, 1) << c.script;
    // The SELECT on each side of .read shows that the refusal stops neither the earlier nor the
    // later statements, and the status stays 0.
    r = dir.script("x.db", "SELECT 1;\n.read " + c.script + "\nSELECT 2;\n");
    EXPECT_EQ(r.err, c.err) << c.script;
    EXPECT_EQ(r.out, "1\n2\n") << c.script;
    EXPECT_EQ(r.status, 0) << c.script;
  }
}

TEST(ZektCommandLine, ThirdArgumentIgnoredAndBlankInScriptName) {
  ZektDir dir;
  auto r = dir.script("a.db", "SELECT 'ran';\n", "my script.sql");
  EXPECT_EQ(r.out, "ran\n");
  // Runs the file left by the call above, now with a third argument that must change nothing in
  // output or status.
  r = dir.run({"a.db", "my script.sql", "extra"});
  EXPECT_EQ(r.out, "ran\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(ZektCommandLine, LongScriptName) {
  ZektDir dir;
  // Two directories of 120 characters and a file name of 104 give a path of 346 with its
  // separators, while each part stays below the usual limit of 255 for one name.
  std::string sub = std::string(120, 'd') + "/" + std::string(120, 'e');
  std::filesystem::create_directories(dir.file(sub));
  std::string name = sub + "/" + std::string(100, 's') + ".sql";
  ASSERT_GT(name.size(), 249u);
  auto r = dir.script("a.db", "SELECT 40+2;\n", name);
  EXPECT_EQ(r.out, "42\n");
  EXPECT_EQ(r.status, 0);
}

TEST(ZektDump, SmallDatabaseByteForByte) {
  ZektDir dir;
  // The doubled quote is SQL spelling, so the stored text is it's, and the dump has to double the
  // quote again.
  auto r = dir.script("t.db", "CREATE TABLE t(a,b);\nINSERT INTO t VALUES(1,'x');\nINSERT INTO t VALUES(NULL,'it''s');\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  r = dir.run({"t.db"});
  EXPECT_EQ(r.out,
            "BEGIN TRANSACTION;\n"
            "CREATE TABLE t(a,b);\n"
            "INSERT INTO t VALUES(1,'x');\n"
            "INSERT INTO t VALUES(NULL,'it''s');\n"
            "COMMIT;\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(ZektDump, TablesFirstThenViewsIndicesTriggers) {
  ZektDir dir;
  // The objects are created in mixed order, with table a last, so a dump in plain creation order
  // would fail the comparison below.
  dir.script("o.db",
             "CREATE TABLE b(x);\nCREATE INDEX bi ON b(x);\nCREATE TRIGGER bt AFTER INSERT ON b BEGIN SELECT 1; END;\n"
             "CREATE VIEW bv AS SELECT x FROM b;\nCREATE TABLE a(y);\nINSERT INTO b VALUES(-3.5e2);\n");
  auto r = dir.run({"o.db"});
  // Each table is followed by its own rows, and the trigger comes after all of them, so a replay
  // does not fire it for the rows it loads. The value -3.5e2 was stored as a floating number and
  // is written as -350.0.
  EXPECT_EQ(r.out,
            "BEGIN TRANSACTION;\n"
            "CREATE TABLE b(x);\n"
            "INSERT INTO b VALUES(-350.0);\n"
            "CREATE TABLE a(y);\n"
            "CREATE VIEW bv AS SELECT x FROM b;\n"
            "CREATE INDEX bi ON b(x);\n"
            "CREATE TRIGGER bt AFTER INSERT ON b BEGIN SELECT 1; END;\n"
            "COMMIT;\n");
}

TEST(ZektDump, NamedTablesFromAScript) {
  ZektDir dir;
  dir.script("n.db", "CREATE TABLE one(a);\nCREATE TABLE two(b);\nINSERT INTO two VALUES('z');\n");
  // The argument is a pattern: tw% selects two and leaves out one.
  auto r = dir.script("n.db", ".dump tw%\n");
  EXPECT_EQ(r.out, "BEGIN TRANSACTION;\nCREATE TABLE two(b);\nINSERT INTO two VALUES('z');\nCOMMIT;\n");
  // A pattern without a match is no error and still gives an empty transaction.
  r = dir.script("n.db", ".dump no_such\n");
  EXPECT_EQ(r.out, "BEGIN TRANSACTION;\nCOMMIT;\n");
}

// Values whose text reads as a number but that SQLite holds as text, exact
// floating values, blobs, odd table names: all come back unchanged.
TEST(ZektDump, ReplayRebuildsTheSameDatabase) {
  ZektDir dir;
  // The column types matter here: '007' stays text in the untyped x and '1.50' in the TEXT column
  // y, while NUMERIC turns '12' into an integer and REAL turns 2 into 2.0. The literal 1e999
  // overflows to infinity. Deleting the second row of c leaves its AUTOINCREMENT counter at 2 with
  // id 1 as the highest row. The trigger ut would add rows to c if a replay created it before
  // loading u.
  auto r = dir.script("src.db",
                      "CREATE TABLE u(x, y TEXT, z REAL, w INTEGER, v NUMERIC);\n"
                      "INSERT INTO u VALUES('007', '1.50', 0.30000000000000004, 7, '12');\n"
                      "INSERT INTO u VALUES(1.7976931348623157e308, x'00ff41', 1e999, -5, 2.5);\n"
                      "INSERT INTO u VALUES(1.0, '-3.5e2', 2, '8', NULL);\n"
                      "INSERT INTO u VALUES('it''s <&>', '', -0.0, 9223372036854775807, 'abc');\n"
                      "CREATE TABLE 'my table'(a);\nINSERT INTO \"my table\" VALUES('x');\n"
                      "CREATE TABLE \"order\"(\"group\");\nINSERT INTO \"order\" VALUES(1);\n"
                      "CREATE TABLE c(id INTEGER PRIMARY KEY AUTOINCREMENT, v);\n"
                      "INSERT INTO c(v) VALUES('a');\nINSERT INTO c(v) VALUES('b');\nDELETE FROM c WHERE v='b';\n"
                      "CREATE INDEX ux ON u(x);\nCREATE VIEW uv AS SELECT x FROM u;\n"
                      "CREATE TRIGGER ut AFTER INSERT ON u BEGIN INSERT INTO c(v) VALUES('t'); END;\n");
  ASSERT_EQ(r.out, "");
  auto dump = dir.run({"src.db"});
  ASSERT_EQ(dump.status, 0);
  // The last value is bare because the NUMERIC column already holds the integer 12, whereas 007
  // and 1.50 are still text and keep their quotes.
  EXPECT_NE(dump.out.find("INSERT INTO u VALUES('007','1.50',0.30000000000000004,7,12);"), std::string::npos)
      << dump.out;
  EXPECT_NE(dump.out.find("INSERT INTO 'my table' VALUES('x');"), std::string::npos);
  EXPECT_NE(dump.out.find("INSERT INTO 'order' VALUES(1);"), std::string::npos);
  dir.write("dump.sql", dump.out);
  auto replay = dir.run({"copy.db", "dump.sql"});
  EXPECT_EQ(replay.out, "");
  EXPECT_EQ(replay.err, kNewDatabase);
  EXPECT_EQ(replay.status, 0);
  EXPECT_EQ(database_content(dir.file("copy.db")), database_content(dir.file("src.db")));
  // Dumping the copy must give the same bytes again, which also covers the order of objects and
  // the spelling of values.
  EXPECT_EQ(dir.run({"copy.db"}).out, dump.out);
}

// Texts that hold terminator lines, NUL bytes and CR LF line ends come back
// byte for byte; NUL and CR are written by their bytes.
TEST(ZektDump, TextsWithGoLinesAndNulBytesReplayUnchanged) {
  ZektDir dir;
  // char(10) and char(13) build the line breaks inside SQLite, so the source script has no go line
  // of its own and the difficult lines first appear in the dump.
  auto r = dir.script("src.db",
                      "CREATE TABLE t(id, v);\n"
                      "INSERT INTO t VALUES(1, 'a' || char(10) || 'go' || char(10) || 'b');\n"
                      "INSERT INTO t VALUES(2, char(10) || '/' || char(10) || 'GO' || char(10));\n"
                      "INSERT INTO t VALUES(3, CAST(x'61006200' AS TEXT));\n"
                      "INSERT INTO t VALUES(4, 'a' || char(13, 10) || 'go' || char(13, 10));\n"
                      "INSERT INTO t VALUES(5, x'00676f0a00');\n"
                      "INSERT INTO t VALUES(6, 'go' || char(10) || 'it''s');\n");
  ASSERT_EQ(r.out, "");
  auto dump = dir.run({"src.db"});
  ASSERT_EQ(dump.status, 0);
  // The line breaks stay raw inside the literal, so the dump has a line that reads just go. The
  // replay has to see that it lies within an open quote and must not end the statement there.
  EXPECT_NE(dump.out.find("INSERT INTO t VALUES(1,'a\ngo\nb');\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("INSERT INTO t VALUES(3,CAST(X'61006200' AS TEXT));\n"), std::string::npos) << dump.out;
  // The line reader drops the CR of a CR LF pair, so a raw literal would lose it; the hex bytes
  // under a cast to TEXT keep both the bytes and the type.
  EXPECT_NE(dump.out.find("INSERT INTO t VALUES(4,CAST(X'610d0a676f0d0a' AS TEXT));\n"), std::string::npos);
  dir.write("dump.sql", dump.out);
  auto replay = dir.run({"copy.db", "dump.sql"});
  EXPECT_EQ(replay.out, "");
  EXPECT_EQ(replay.err, kNewDatabase);
  EXPECT_EQ(replay.status, 0);
  EXPECT_EQ(database_content(dir.file("copy.db")), database_content(dir.file("src.db")));
  // The length of 7 counts the two NUL bytes, which would otherwise cut the string short. Finding
  // them in the content shows that the comparison above did not merely match two texts cut at the
  // first NUL.
  EXPECT_NE(database_content(dir.file("copy.db")).find(std::string("3:a\0b\0;", 7)), std::string::npos);
  EXPECT_EQ(dir.run({"copy.db"}).out, dump.out);
}

// A database made by the access layer with the full schema, a few rows in.
TEST(ZektDump, ProgramDatabaseReplays) {
  ZektDir dir;
  // The base name has no extension; the access layer's database is then found as prog.db.
  std::string base = dir.file("prog");
  ASSERT_EQ(txm::progdb::db_open(base), 0);
  txm::progdb::db_insert("routines", "1, 'MAIN', 1, 2, NULL, 10");
  txm::progdb::db_insert("vars", "1, 'it''s', 1, 'REAL', 0");
  // Number-like text goes into the program schema too, so the replay must keep whatever type each
  // column gave it.
  txm::progdb::db_insert("vars", "2, '007', 1, '1.50', 2");
  txm::progdb::db_close();
  auto dump = dir.run({"prog.db"});
  ASSERT_EQ(dump.status, 0);
  EXPECT_EQ(dump.err, "");
  EXPECT_NE(dump.out.find("CREATE TABLE routines"), std::string::npos);
  dir.write("prog.sql", dump.out);
  auto replay = dir.run({"copy.db", "prog.sql"});
  EXPECT_EQ(replay.out, "");
  EXPECT_EQ(database_content(dir.file("copy.db")), database_content(dir.file("prog.db")));
}

TEST(ZektDump, FailingQueryLeavesOutCommit) {
  ZektDir dir;
  // The page size is set before the first table, while it can still take effect. The schema then
  // fills the first 4096 bytes and the table t has its root in the next 4096.
  dir.script("f.db", "PRAGMA page_size=4096;\nCREATE TABLE t(a);\nINSERT INTO t VALUES(1);\n");
  // Spoil the table's own page; the schema on the first page stays readable.
  std::string bytes = dir.read("f.db");
  ASSERT_GE(bytes.size(), 8192u);
  // Overwrites bytes 4096 to 8191, the second page, and leaves the length of the file unchanged.
  bytes.replace(4096, 4096, std::string(4096, '\xff'));
  dir.write("f.db", bytes);
  auto r = dir.run({"f.db"});
  // The CREATE line comes from the readable schema, and the rows fail after it. Without COMMIT, a
  // replay of this partial dump leaves its transaction open, and SQLite rolls it back when the
  // connection closes.
  EXPECT_EQ(r.out, "BEGIN TRANSACTION;\nCREATE TABLE t(a);\n");
  EXPECT_EQ(r.err, "Error: database disk image is malformed\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
