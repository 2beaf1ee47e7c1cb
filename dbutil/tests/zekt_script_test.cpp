// Scripts run by ZEKT: statements, comments, terminators and dot commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "dbutil/dot_commands.h"
#include "dbutil/script.h"
#include "progdb/quote.h"
#include "zekt_runner.h"

namespace {

using txm::dbutil::tests::ZektDir;

// One script with the whole text expected on each stream. The script and the outputs are
// std::string so that a NUL byte inside them survives; the name only labels a failure.
struct ScriptCase {
  const char* name;
  std::string script;
  std::string out;
  std::string err;
};

// Each script runs against a fresh database file that exists already.
TEST(ZektScript, Table) {
  // The two blanks before the quoted command belong to the expected text. A known command without
  // its argument gets the same message as an unknown one.
  const std::string unknown_echo = "unknown command or invalid arguments:  \"echo\". Enter \".help\" for help\n";
  // A failing statement is expected on stdout, its text first and then the SQL error, while
  // complaints about dot commands go to stderr. Some expected values need a count: the failed
  // second insert leaves one row and the later one adds another, so count(*) is 2; .nullvalue
  // keeps 19 of the 30 characters; .width 5 0 7 is shown as 5 alone, because the list ends at the
  // zero.
  const ScriptCase cases[] = {
      {"go terminator", "SELECT 1\ngo\n", "1\n", ""},
      {"slash terminator", "SELECT 2\n  /  \n", "2\n", ""},
      {"three lines one statement", "SELECT\n'a' ||\n'b';\n", "ab\n", ""},
      {"line breaks kept", "SELECT\nnosuch\n;\n", "SELECT\nnosuch\n;\nSQL error: no such column: nosuch\n", ""},
      {"crlf", "CREATE TABLE t(a);\r\nINSERT INTO t\r\nVALUES('x');\r\nSELECT a, length(a) FROM t;\r\n.mode line\r\nSELECT a FROM t;\r\n",
       "x|1\n    a = x\n", ""},
      {"incomplete at end", "SELECT 1;\nSELECT 2,\n3", "1\nIncomplete SQL: SELECT 2,\n3\n", ""},
      {"incomplete string", "SELECT 'a;\n", "Incomplete SQL: SELECT 'a;\n", ""},
      {"trailing comment pending", "SELECT 1\n-- only a note\n", "Incomplete SQL: SELECT 1\n-- only a note\n", ""},
      {"comments between statements", "-- note\n/* block */\n\nSELECT 3;\n", "3\n", ""},
      {"comment inside statement", "SELECT 4\n-- inside\n;\n", "4\n", ""},
      {"two statements on a line", "SELECT 5; SELECT 6;\n", "5\n6\n", ""},
      {"failing insert then good one",
       "CREATE TABLE t(a UNIQUE);\nINSERT INTO t VALUES(1);\nINSERT INTO t VALUES(1);\nINSERT INTO t VALUES(2);\n"
       "SELECT count(*) FROM t;\n",
       "INSERT INTO t VALUES(1);\nSQL error: UNIQUE constraint failed: t.a\n2\n", ""},
      {"dot line inside statement", "SELECT\n.5;\n", "0.5\n", ""},
      {"echo", ".echo on\nSELECT 7;\nSELECT nosuch;\n", "SELECT 7;\n7\nSELECT nosuch;\nSQL error: no such column: nosuch\n", ""},
      {"echo without argument", ".echo\nSELECT 8;\n", "8\n", unknown_echo},
      {"e alone ends the script", ".e\nSELECT 9;\n", "", ""},
      {"nullvalue cut", ".nullvalue 123456789012345678901234567890\nSELECT NULL;\n", "1234567890123456789\n", ""},
      {"separator", ".separator ' ; '\nSELECT 1, 2;\n", "1 ; 2\n", ""},
      {"header", ".header on\nSELECT 1 AS x, 2 AS y;\n.headers off\nSELECT 3;\n", "x|y\n1|2\n3\n", ""},
      {"mode l", ".mode l\nSELECT 1 AS a;\n", "    a = 1\n", ""},
      {"mode c", ".mode c\n.header on\nSELECT 1 AS a;\n", "a         \n----------\n1         \n", ""},
      {"mode x", ".mode x\nSELECT 1;\n", "1\n", "mode should be on of: column html insert line list\n"},
      {"mode html", ".mode h\nSELECT '<a&b>';\n", "<TR><TD>&lt;a&amp;b></TD>\n</TR>\n", ""},
      {"mode insert", ".mode insert my table\nSELECT 1, '007', NULL;\n.mode i\nSELECT 'q''';\n",
       "INSERT INTO my VALUES(1,'007',NULL);\nINSERT INTO 'table' VALUES('q''');\n", ""},
      {"mode insert quoted name", ".mode insert 'my table'\nSELECT 1;\n", "INSERT INTO 'my table' VALUES(1);\n", ""},
      {"width", ".mode column\n.width 3 5\nSELECT 'abcdef', 'x';\n", "abc  x    \n", ""},
      {"explain on and off", ".explain\n.show\n.explain 2\n.show\n",
       "     echo: off\n  explain: on\n  headers: on\n     mode: column\nnullvalue: \n   output: stdout\n"
       "separator: |\n    width: 4 12 10 10 35 \n\n"
       "     echo: off\n  explain: off\n  headers: off\n     mode: list\nnullvalue: \n   output: stdout\n"
       "separator: |\n    width: \n\n",
       ""},
      {"explain twice restores the first settings", ".mode html\n.header on\n.explain\n.explain on\n.explain 0\n.show\n",
       "     echo: off\n  explain: off\n  headers: on\n     mode: html\nnullvalue: \n   output: stdout\n"
       "separator: |\n    width: \n\n",
       ""},
      {"show", ".echo 1\n.nullvalue N\n.separator ,\n.width 5 0 7\n.show\n",
       ".nullvalue N\n.separator ,\n.width 5 0 7\n.show\n"
       "     echo: on\n  explain: off\n  headers: off\n     mode: list\nnullvalue: N\n   output: stdout\n"
       "separator: ,\n    width: 5 \n\n",
       ""},
      {"help", ".help\n", "", txm::dbutil::kHelpText},
      {"unknown", ".frobnicate now\n", "", "unknown command or invalid arguments:  \"frobnicate\". Enter \".help\" for help\n"},
      {"tables", "CREATE TABLE alpha(a);\nCREATE TABLE b(a);\nCREATE VIEW c_table AS SELECT 1;\n.tables\n.ta ph\n",
       "alpha    b        c_table\nalpha\n", ""},
      {"schema", "CREATE TABLE t(a);\nCREATE INDEX ti ON t(a);\n.schema\n.s t\n.schema SQLITE_MASTER\n",
       "CREATE TABLE t(a);\nCREATE INDEX ti ON t(a);\nCREATE TABLE t(a);\nCREATE INDEX ti ON t(a);\n"
       "CREATE TABLE sqlite_master (\n  type text,\n  name text,\n  tbl_name text,\n  rootpage integer,\n  sql text\n);\n",
       ""},
      {"indices", "CREATE TABLE t(a, b);\nCREATE INDEX tb ON t(b);\nCREATE INDEX ta ON t(a);\n.indices t\n", "ta\ntb\n", ""},
      {"timeout and prompt", ".timeout 100\n.prompt a b\nSELECT 1;\n", "1\n", ""},
      {"quit", "SELECT 1;\n.quit\nSELECT 2;\n", "1\n", ""},
      {"transaction", "BEGIN TRANSACTION;\nCREATE TABLE t(a);\nINSERT INTO t VALUES(1);\nCOMMIT;\nSELECT * FROM t;\n", "1\n", ""},
  };
  // A new directory per case keeps the cases apart: many of them create a table named t, which
  // would fail in a database left by an earlier case.
  for (const ScriptCase& c : cases) {
    ZektDir dir;
    // SQLite takes an empty file for an empty database. Without the file ZEKT would write its note
    // about a new database to stderr, and the comparison with an empty err would fail.
    dir.write("x.db", "");
    auto r = dir.script("x.db", c.script);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    // A failed statement, an unknown command or an incomplete end does not change the exit status.
    EXPECT_EQ(r.status, 0) << c.name;
  }
}

// Each script against a fresh database file that exists already; status 0.
template <size_t N>
void expect_scripts(const ScriptCase (&cases)[N]) {
  // The array comes in by reference, so N is deduced and a table can grow without a count to
  // maintain. The checks are EXPECT, so one failing case does not keep the later ones from
  // running.
  for (const ScriptCase& c : cases) {
    ZektDir dir;
    dir.write("x.db", "");
    auto r = dir.script("x.db", c.script);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
  }
}

// Texts hold lines "go" and "/": inside a literal they are data.
TEST(ZektScript, TerminatorLinesInsideLiteralsAreData) {
  // In the second case the literal is a line break, a slash and a line break, hence length 3. In
  // the fourth the doubled quote keeps the literal open into the next line, and the go after its
  // real end terminates the statement. In the last the apostrophe of a comment opens no literal,
  // so go still terminates.
  const ScriptCase cases[] = {
      {"go in a text", "SELECT 'a\ngo\nb';\n", "a\ngo\nb\n", ""},
      {"slash in a text", "SELECT length('\n/\n');\n", "3\n", ""},
      {"go in a quoted name", "SELECT 1 AS \"x\ngo\n\";\n", "1\n", ""},
      {"go after a closed text", "SELECT 'a''\nb'\ngo\nSELECT 2;\n", "a'\nb\n2\n", ""},
      {"go after a quote in a comment", "SELECT 3 -- it's\ngo\n", "3\n", ""},
  };
  expect_scripts(cases);
}

// A NUL byte ends SQLite's reading of a statement: the statement that holds
// it is reported by its line and not run; the other statements of its
// lines run, and a NUL outside any statement is only reported.
TEST(ZektScript, NulByteSkipsItsStatementOnly) {
  // '@' stands for the NUL byte, because a NUL written in the literal itself would end its
  // conversion to std::string. A script passed through here can therefore hold no real '@'.
  auto nul = [](std::string text) {
    std::replace(text.begin(), text.end(), '@', '\0');
    return text;
  };
  // Lines count from 1, and the file name is the default one of ZektDir::script. The outcome is
  // "ignored" for a NUL outside a statement.
  auto message = [](int line, const char* outcome = "statement skipped") {
    return "(ZEKT-utility) ERROR: NUL byte at line " + std::to_string(line) + " of \"script.sql\", " + outcome + "\n";
  };
  const ScriptCase cases[] = {
      {"in a literal", nul("SELECT 1;\nSELECT 'a@b';\nSELECT 2;\n"), "1\n2\n", message(2)},
      {"after a statement on its line", nul("SELECT 1;@\nSELECT 2;\n"), "1\n2\n", message(1, "ignored")},
      {"in the first line of three", nul("SELECT\n'@',\n3;\nSELECT 4;\n"), "4\n", message(2)},
      {"after the last line of three", nul("SELECT\n5,\n6;@\nSELECT 7;\n"), "5|6\n7\n", message(3, "ignored")},
      {"alone between statements", nul("SELECT 8;\n@@\nSELECT 9;\n"), "8\n9\n", message(2, "ignored")},
      {"two after a statement", nul("SELECT 20;@@\n"), "20\n", message(1, "ignored")},
      {"in a dot command", nul(".mode@line\nSELECT 10 AS a;\n"), "10\n", message(1)},
      {"in a statement left open", nul("SELECT 11;\nSELECT '@\n"), "11\n", message(2)},
      {"two statements", nul("SELECT @1;\nSELECT 12;\nSELECT 1@;\n"), "12\n", message(1) + message(3)},
      {"in the second statement of a line", nul("SELECT 13; SELECT 1@4; SELECT 15;\n"), "13\n15\n", message(1)},
      {"before the next statement on its line", nul("SELECT 16;@SELECT 17;\n"), "16\n17\n", message(1, "ignored")},
      {"in a terminator line", nul("SELECT 18\ngo@\nSELECT 19;\n"), "19\n", message(2)},
  };
  expect_scripts(cases);
}

// The second line of the script holds the text twice, more than 400000 characters, so a line
// buffer of fixed size would show up here.
TEST(ZektScript, LongLine) {
  ZektDir dir;
  std::string text(200000, 'x');
  std::string quoted = txm::progdb::sql_text(text);
  // The database file does not exist beforehand, so stderr holds the note about a new one; this
  // test compares stdout alone.
  auto r = dir.script("x.db", "SELECT length(" + quoted + "),\n" + quoted + " = " + quoted + ";\n");
  EXPECT_EQ(r.out, "200000|1\n");
}

TEST(ZektScript, OutputFile) {
  ZektDir dir;
  // An SQL error follows the output into the file, together with the statement that failed. The
  // incomplete statement at the end is reported after the return to stdout and so appears there.
  auto r = dir.script("x.db",
                      ".output out.txt\nSELECT 1;\nSELECT nosuch;\n.show\n.output stdout\nSELECT 2;\nSELECT 3\n");
  EXPECT_EQ(r.out, "2\nIncomplete SQL: SELECT 3\n");
  EXPECT_EQ(dir.read("out.txt"),
            "1\nSELECT nosuch;\nSQL error: no such column: nosuch\n"
            "     echo: off\n  explain: off\n  headers: off\n     mode: list\nnullvalue: \n   output: out.txt\n"
            "separator: |\n    width: \n\n");
  // The same directory is used again, with the x.db of the first run, so stderr holds the
  // complaint about the output file and nothing else.
  r = dir.script("x.db", ".output no_such_dir/out.txt\nSELECT 4;\n.show\n");
  EXPECT_EQ(r.err, "can't write to \"no_such_dir/out.txt\"\n");
  // rfind with position 0 tests for a prefix. After the failed .output the results still go to
  // stdout, and .show says so.
  EXPECT_EQ(r.out.rfind("4\n", 0), 0u);
  EXPECT_NE(r.out.find("   output: stdout\n"), std::string::npos);
}

TEST(ZektScript, NestedReadAndExit) {
  ZektDir dir;
  dir.write("x.db", "");
  // .exit ends the script it stands in: the outer script goes on with 'after'. A script that
  // cannot be opened does not stop the outer one either.
  dir.write("inner.sql", "SELECT 'inner';\n.exit\nSELECT 'not run';\n");
  auto r = dir.script("x.db", "SELECT 'outer';\n.read inner.sql\nSELECT 'after';\n.read missing.sql\nSELECT 'end';\n");
  EXPECT_EQ(r.out, "outer\ninner\nafter\nend\n");
  EXPECT_EQ(r.err, "can't open \"missing.sql\"\n");
  EXPECT_EQ(r.status, 0);
}

TEST(ZektScript, ScriptReadingItselfStops) {
  ZektDir dir;
  dir.write("x.db", "");
  // The file gets the name that its own .read asks for. Each level prints its 1 before it reads
  // the next.
  auto r = dir.script("x.db", "SELECT 1;\n.read self.sql\n", "self.sql");
  std::string ones;
  // The script given on the command line counts as the first level, so the number of lines equals
  // kMaxReadDepth. The message below spells out 32 and has to change along with the constant.
  for (int i = 0; i < txm::dbutil::kMaxReadDepth; ++i) ones += "1\n";
  EXPECT_EQ(r.out, ones);
  EXPECT_EQ(r.err, "(ZEKT-utility) ERROR: scripts nested more than 32 deep, \"self.sql\" not read\n");
  EXPECT_EQ(r.status, 0);
}

TEST(ZektScript, DatabasesListsMain) {
  ZektDir dir;
  dir.write("x.db", "");
  // The scratch directory's path is not known in advance, so the test compares the heading and the
  // start of main's row, not the file.
  auto r = dir.script("x.db", ".databases\n");
  EXPECT_EQ(r.out.rfind("seq  name             file", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("---  ---------------  ----------"), std::string::npos);
  EXPECT_NE(r.out.find("0    main"), std::string::npos);
}

}  // namespace
