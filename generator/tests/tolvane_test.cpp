// Runs of the built program on small databases and sources.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testsupport/scratch_dir.h"
#include "test_support.h"

using namespace txm::generator::tests;
namespace fs = std::filesystem;

namespace {

const std::string kUsage =
    "F-TXM programs generator :<DB name> <Parallel scheme name >[-f <FOR path>] [-d <F-TXM path>]\n"
    "<DB name> - data base fullname\n"
    "<Parallel scheme name > - version name\n"
    "<FOR path> - path to FORTRAN programs; default is DB path\n"
    "<F-TXM path> - path to F-TXM programs; default is DB path\n";

// The suffix of an output name comes from the version's name, not its id: scheme_1 makes
// main_1.ftx of main.for, while "plain" with id 7 makes a.ftx of a.for.
const std::vector<VersionRow> kVersions{{1, "scheme_1"}, {2, "scheme_2"}};

// The database of one source of that name, with a row for its line 2.
void one_source(const std::string& name) {
  // The source itself is not written here: callers put a FIFO, a directory or a link under that
  // name, or name an existing device.
  make_database("prog", {{1, name}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
}

// Each test starts in its own scratch directory, so bare names like prog.db mean files there.
// Tests whose cases need a clean directory each nest a second ScratchDir, and outputs() then reads
// that one.
class TolvaneTest : public ::testing::Test {
 protected:
  // Every file of the directory but the database and the sources given.
  std::map<std::string, std::string> outputs(const std::string& where = ".") {
    // Files are picked by the .ftx extension alone and keyed by bare name, so comparing the whole
    // map catches an extra output as well as a missing or wrong one.
    std::map<std::string, std::string> found;
    for (const auto& e : fs::directory_iterator(where))
      if (e.path().extension() == ".ftx") found[e.path().filename().string()] = read_file(e.path().string());
    return found;
  }
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};
};

struct InsertCase {
  const char* name;
  std::string source;
  std::vector<DirRow> rows;  // of file 1 unless said
  std::string expected;
};

}  // namespace

TEST_F(TolvaneTest, DirectiveInsertionByteForByte) {
  const std::string abc = "      A=1\n      B=2\n      C=3\n";
  // When file 1 has rows of version 2 only, a run for scheme_1 still writes main_1.ftx, as a plain
  // copy. A file with no row of any version gets no output, as the next test shows.
  const InsertCase cases[] = {
      {"before line 2", abc, {{1, "2", 1, "!TXM$ X"}}, "      A=1\n!TXM$ X\n      B=2\n      C=3\n"},
      {"before the last line", abc, {{1, "3", 1, "!TXM$ X"}}, "      A=1\n      B=2\n!TXM$ X\n      C=3\n"},
      {"before line 1", abc, {{1, "1", 1, "!TXM$ X"}}, "!TXM$ X\n      A=1\n      B=2\n      C=3\n"},
      {"after the last line", abc, {{1, "4", 1, "!TXM$ X"}}, abc + "!TXM$ X\n"},
      {"no final line end", "a\nb\nc", {{1, "3", 1, "!TXM$ X"}}, "a\nb\n!TXM$ X\nc"},
      {"empty first line", "\nb\nc\n", {{1, "2", 1, "!TXM$ X"}}, "\n!TXM$ X\nb\nc\n"},
      {"two on one line in table order",
       abc,
       {{1, "3", 1, "!TXM$ C"}, {1, "2", 1, "!TXM$ B1"}, {1, "2", 1, "!TXM$ B2"}},
       "      A=1\n!TXM$ B1\n!TXM$ B2\n      B=2\n!TXM$ C\n      C=3\n"},
      {"stored text of several lines",
       abc,
       {{1, "2", 1, "!TXM$ DISTRIBUTE A(BLOCK,\n*TXM$* BLOCK)\n!TXM$ ALIGN B(I) WITH A(I)"}},
       "      A=1\n!TXM$ DISTRIBUTE A(BLOCK,\n*TXM$* BLOCK)\n!TXM$ ALIGN B(I) WITH A(I)\n      B=2\n      C=3\n"},
      {"several lines before line 1", "a\n", {{1, "1", 1, "!TXM$ P\n*TXM$* Q"}}, "!TXM$ P\n*TXM$* Q\na\n"},
      {"only this file's and version's rows",
       abc,
       {{1, "2", 2, "!TXM$ OTHER VERSION"}, {2, "2", 1, "!TXM$ OTHER FILE"}, {1, "3", 1, "!TXM$ MINE"}},
       "      A=1\n      B=2\n!TXM$ MINE\n      C=3\n"},
      {"rows of another version only: unchanged copy",
       abc,
       {{1, "2", 2, "!TXM$ OTHER VERSION"}, {2, "1", 1, "!TXM$ OTHER FILE"}},
       abc},
      {"quote in a directive", abc, {{1, "2", 1, "!TXM$ REMOTE_ACCESS (A('x'))"}},
       "      A=1\n!TXM$ REMOTE_ACCESS (A('x'))\n      B=2\n      C=3\n"},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory, so each removes the previous database first and its own
    // outputs last; a leftover main_1.ftx could otherwise pass the comparison for a run that wrote
    // nothing.
    fs::remove("prog.db");
    make_database("prog", {{1, "main.for"}, {2, "sub.for"}}, kVersions, c.rows);
    write_file("main.for", c.source);
    // Two cases hold a version 1 row for file 2, so this source must exist. Its single line
    // accepts the lines they use, 1 and 2.
    write_file("sub.for", "x\n");
    RunResult r = run_tolvane({"prog.db", "scheme_1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file("main_1.ftx"), c.expected);
    fs::remove("main_1.ftx");
    fs::remove("sub_1.ftx");
  }
}

TEST_F(TolvaneTest, OnlyFilesWithRowsAreWrittenAndTheSourceStays) {
  // The name "plain" adds no suffix, hence a.ftx and c.ftx below. File 2 has no row, so b.ftx must
  // not appear.
  make_database("prog", {{1, "a.for"}, {2, "b.for"}, {3, "c.f"}}, {{7, "plain"}},
                {{1, "1", 7, "!TXM$ A"}, {3, "2", 7, "!TXM$ C"}});
  write_file("a.for", "a\n");
  write_file("b.for", "b\n");
  write_file("c.f", "c1\nc2\n");
  RunResult r = run_tolvane({"prog.db", "plain"});
  EXPECT_EQ(r.status, 0);
  std::map<std::string, std::string> expected{{"a.ftx", "!TXM$ A\na\n"}, {"c.ftx", "c1\n!TXM$ C\nc2\n"}};
  EXPECT_EQ(outputs(), expected);
  EXPECT_EQ(read_file("a.for"), "a\n");
}

TEST_F(TolvaneTest, LinesBeyond32000AreWritten) {
  std::string source;
  for (int i = 1; i <= 32001; ++i) source += "      L" + std::to_string(i) + "\n";
  // The later line comes first in the table, so the rows must be ordered by line before the source
  // is walked.
  make_database("prog", {{1, "big.for"}}, kVersions, {{1, "32001", 1, "!TXM$ LATE"}, {1, "2", 1, "!TXM$ EARLY"}});
  write_file("big.for", source);
  RunResult r = run_tolvane({"prog.db", "scheme_1"});
  EXPECT_EQ(r.status, 0);
  std::string out = read_file("big_1.ftx");
  // The 29 characters are 9 for line L1 with its line end, 12 for the directive with its own, and
  // 8 for L2 without one.
  EXPECT_EQ(out.substr(0, 29), "      L1\n!TXM$ EARLY\n      L2");
  EXPECT_NE(out.find("      L32000\n!TXM$ LATE\n      L32001\n"), std::string::npos);
}

// A row that cannot be placed would be lost or shift the others: every
// such row is reported, and nothing is written.
TEST_F(TolvaneTest, RowsNamingNoFileVersionOrLineStopTheRunBeforeAnyFile) {
  struct Case {
    const char* name;
    std::vector<DirRow> rows;
    const char* change;  // SQL run on the database after the rows
    std::string out;
  };
  const Case cases[] = {
      {"lines NULL and 0 of the version",
       {{1, "NULL", 1, "!TXM$ LOST"}, {1, "0", 1, "!TXM$ ZERO"}, {1, "3", 1, "!TXM$ THREE"}},
       "",
       "Directive without a valid line: pdir row 1, file a.for\n"
       "Directive without a valid line: pdir row 2, file a.for\n"},
      {"no line in another version's row only", {{1, "NULL", 2, "!TXM$ OTHER"}, {1, "9", 1, "!TXM$ NINE"}}, "",
       "Error read file\npdir row 2, file a.for, line 9\n"},
      {"file NULL", {{1, "2", 1, "!TXM$ A"}, {1, "3", 1, "!TXM$ B"}}, "UPDATE pdir SET file = NULL WHERE T_dir = '!TXM$ B'",
       "Directive without a valid file: pdir row 2\n"},
      {"file not in files", {{7, "2", 1, "!TXM$ A"}}, "", "Directive without a valid file: pdir row 1\n"},
      {"version NULL", {{1, "2", 1, "!TXM$ A"}}, "UPDATE pdir SET pver = NULL",
       "Directive without a valid version: pdir row 1\n"},
      {"version not in pvers", {{1, "2", 1, "!TXM$ A"}, {2, "2", 5, "!TXM$ B"}}, "",
       "Directive without a valid version: pdir row 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    txm::testsupport::ScratchDir here{txm::testsupport::ScratchDir::enter};
    make_database("prog", {{1, "a.for"}, {2, "b.for"}}, kVersions, c.rows);
    // NULL in file or pver is set by SQL once the rows exist. db_open takes the project name
    // without ".db", and the connection is closed before the program runs.
    if (*c.change) {
      txm::progdb::db_open("prog");
      ASSERT_EQ(txm::progdb::db_exec_raw(c.change), 0);
      txm::progdb::db_close();
    }
    write_file("a.for", "1\n2\n3\n4\n");
    write_file("b.for", "1\n2\n");
    RunResult r = run_tolvane({"prog.db", "scheme_1"});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(outputs().empty());
    EXPECT_TRUE(temporary_outputs().empty());
  }
}

TEST_F(TolvaneTest, Directories) {
  fs::create_directories("proj/src");
  fs::create_directories("work");
  fs::create_directories("out");
  make_database("proj/prog", {{1, "a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
  // The letters p, s and c tell which of the three a.for files was read: beside the database, in
  // proj/src or in the current directory.
  write_file("proj/a.for", "p1\np2\n");
  write_file("proj/src/a.for", "s1\ns2\n");
  write_file("a.for", "c1\nc2\n");

  // Defaults: the database's directory for both.
  EXPECT_EQ(run_tolvane({"proj/prog.db", "scheme_1"}).status, 0);
  EXPECT_EQ(read_file("proj/a_1.ftx"), "p1\n!TXM$ X\np2\n");
  // -f only: outputs still beside the database.
  EXPECT_EQ(run_tolvane({"proj/prog.db", "scheme_1", "-f", "proj/src"}).status, 0);
  EXPECT_EQ(read_file("proj/a_1.ftx"), "s1\n!TXM$ X\ns2\n");
  // Both given, value with its own slash; only the second character counts.
  EXPECT_EQ(run_tolvane({"proj/prog.db", "scheme_1", "-from", "proj/src/", "-dest", "out"}).status, 0);
  EXPECT_EQ(read_file("out/a_1.ftx"), "s1\n!TXM$ X\ns2\n");
  // Empty values: the current directory.
  EXPECT_EQ(run_tolvane({"proj/prog.db", "scheme_1", "-f", "", "-d", ""}).status, 0);
  // An empty value replaces the default rather than falling back to it, so neither path is proj
  // although the database still is.
  EXPECT_EQ(read_file("a_1.ftx"), "c1\n!TXM$ X\nc2\n");

  // Relative names with dots in their directories.
  fs::current_path("work");
  EXPECT_EQ(run_tolvane({"../proj/prog.db", "scheme_1", "-d", "."}).status, 0);
  EXPECT_EQ(read_file("a_1.ftx"), "p1\n!TXM$ X\np2\n");
  fs::current_path("../proj");
  // This file still holds the s lines of the earlier -f run; with it gone, the read below succeeds
  // only on a new output.
  fs::remove("a_1.ftx");
  EXPECT_EQ(run_tolvane({"./prog.db", "scheme_1"}).status, 0);
  EXPECT_EQ(read_file("a_1.ftx"), "p1\n!TXM$ X\np2\n");
}

// The database of project a.b is a.b.db: only the final ".db" goes.
TEST_F(TolvaneTest, DottedProjectNameOpensItsOwnDatabase) {
  fs::create_directories("my.dir");
  make_database("my.dir/a.b", {{1, "a.b.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
  // A decoy: a program that cut "a.b.db" at its first dot would open this database and insert the
  // other directive.
  make_database("my.dir/a", {{1, "a.b.for"}}, kVersions, {{1, "2", 1, "!TXM$ WRONG DATABASE"}});
  write_file("my.dir/a.b.for", "a\nb\n");
  RunResult r = run_tolvane({"my.dir/a.b.db", "scheme_1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The output name keeps the source name only up to its first dot: a.b.for gives a_1.ftx, not
  // a.b_1.ftx.
  EXPECT_EQ(read_file("my.dir/a_1.ftx"), "a\n!TXM$ X\nb\n");
  // Cutting the whole path at its first dot would leave "my", and opening that project could
  // create my.db here.
  EXPECT_FALSE(fs::exists("my.db"));
}

// Status 1 stands for unusable arguments and for an empty pdir, -1 for a database, table or file
// that fails. An empty pdir differs from one without rows of the chosen version: the first ends
// silently with 1, the second with 0.
TEST_F(TolvaneTest, ExitCodesAndMessages) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  auto standard = [] {
    make_database("prog", {{1, "a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
    write_file("a.for", "a\nb\n");
  };
  // Messages are compared whole, so the version errors have no blank before the version name.
  // Version names are case-sensitive, and a negative id counts as unknown. The database argument
  // needs its extension: "prog" is not found although prog.db exists.
  const Case cases[] = {
      {"no arguments", [] {}, {}, 1, kUsage},
      {"one argument", standard, {"prog.db"}, 1, kUsage},
      {"wrong option", standard, {"prog.db", "scheme_1", "-x", "dir"}, 1, "Incorrect parameter -x\n"},
      {"word without dash", standard, {"prog.db", "scheme_1", "f", "dir"}, 1, "Incorrect parameter f\n"},
      {"option without value", standard, {"prog.db", "scheme_1", "-f"}, 1, "Incorrect parameter -f\n"},
      {"unknown version", standard, {"prog.db", "scheme_9"}, 1, "Incorrect parameter Parallel scheme namescheme_9\n"},
      {"version in other case", standard, {"prog.db", "SCHEME_1"}, 1,
       "Incorrect parameter Parallel scheme nameSCHEME_1\n"},
      {"negative version id",
       [] { make_database("prog", {{1, "a.for"}}, {{-3, "neg"}}, {{1, "2", -3, "!TXM$ X"}}); },
       {"prog.db", "neg"}, 1, "Incorrect parameter Parallel scheme nameneg\n"},
      {"empty pdir", [] { make_database("prog", {{1, "a.for"}}, kVersions, {}); }, {"prog.db", "scheme_1"}, 1, ""},
      {"missing pdir",
       [] {
         make_database("prog", {{1, "a.for"}}, kVersions, {});
         txm::progdb::db_open("prog");
         txm::progdb::db_exec_raw("DROP TABLE pdir;");
         txm::progdb::db_close();
       },
       {"prog.db", "scheme_1"}, -1, "Tolvane::Table pdir not found\n"},
      {"no rows of the version", standard, {"prog.db", "scheme_2"}, 0, ""},
      {"empty files", [] { make_database("prog", {}, kVersions, {{1, "2", 1, "!TXM$ X"}}); },
       {"prog.db", "scheme_1"}, -1, "CRead_db::Table is empty files\n"},
      {"empty pvers", [] { make_database("prog", {{1, "a.for"}}, {}, {{1, "2", 1, "!TXM$ X"}}); },
       {"prog.db", "scheme_1"}, -1, "CRead_db::Table is empty pvers\n"},
      {"missing database", [] {}, {"nope.db", "scheme_1"}, -1, "File not found nope.db\n"},
      {"name without .db", standard, {"prog", "scheme_1"}, -1, "File not found prog\n"},
      {"other extension", [] { write_file("prog.sqlite", ""); }, {"prog.sqlite", "scheme_1"}, -1,
       "Can't open file prog.sqlite\n"},
      {"not a database", [] { write_file("prog.db", "plain text, no database\n"); }, {"prog.db", "scheme_1"}, -1,
       "Can't open file prog\n"},
      {"missing source", [] { make_database("prog", {{1, "a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}}); },
       {"prog.db", "scheme_1"}, -1, "Can't open file a.for\n"},
      {"output directory missing", standard, {"prog.db", "scheme_1", "-d", "nowhere"}, -1,
       "Can't open file nowhere/a_1.ftx\n"},
      {"source too short", [] {
         make_database("prog", {{1, "a.for"}}, kVersions, {{1, "9", 1, "!TXM$ X"}});
         write_file("a.for", "a\nb\n");
       },
       {"prog.db", "scheme_1"}, -1, "Error read file\npdir row 1, file a.for, line 9\n"},
      {"missing column",
       [] {
         // The rebuilt pdir gets a row because an empty table has an outcome of its own, status 1
         // without a message.
         make_database("prog", {{1, "a.for"}}, kVersions, {});
         txm::progdb::db_open("prog");
         txm::progdb::db_exec_raw("DROP TABLE pdir;");
         txm::progdb::db_exec_raw("CREATE TABLE pdir(file, pver, T_dir);");
         txm::progdb::db_exec_raw("INSERT INTO pdir VALUES (1, 1, '!TXM$ X');");
         txm::progdb::db_close();
         write_file("a.for", "a\nb\n");
       },
       {"prog.db", "scheme_1"}, -1, "CRead_db::Column not found pdir.line\n"},
      // Sources that are no regular files, and rows past a source's end.
      {"device as source", [] { one_source("/dev/zero"); }, {"prog.db", "scheme_1"}, -1,
       "Can't open file /dev/zero\n"},
      {"FIFO as source",
       [] {
         // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
         // the run ends only if the source's type is tested before a blocking open.
         one_source("a.for");
         ASSERT_EQ(mkfifo("a.for", 0600), 0);
       },
       {"prog.db", "scheme_1"}, -1, "Can't open file a.for\n"},
      {"directory as source",
       [] {
         // On POSIX systems a directory can be opened for reading, with only the read failing; the
         // message expected here is that of a failed open.
         one_source("a.for");
         fs::create_directory("a.for");
       },
       {"prog.db", "scheme_1"}, -1, "Can't open file a.for\n"},
      {"link to a regular source",
       [] {
         // The relative target resolves beside the link. The type is judged after following it, so
         // a link to a regular file is accepted.
         one_source("a.for");
         write_file("real.for", "a\nb\n");
         fs::create_symlink("real.for", "a.for");
       },
       {"prog.db", "scheme_1"}, 0, ""},
      {"row past the end of its source",
       [] {
         make_database("prog", {{1, "a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}, {1, "9", 1, "!TXM$ LATE"}});
         write_file("a.for", "a\nb\n");
       },
       {"prog.db", "scheme_1"}, -1, "Error read file\npdir row 2, file a.for, line 9\n"},
      {"row after a source without its last line break",
       [] {
         make_database("prog", {{1, "a.for"}}, kVersions, {{1, "3", 1, "!TXM$ X"}});
         write_file("a.for", "a\nb");
       },
       {"prog.db", "scheme_1"}, -1, "Error read file\npdir row 1, file a.for, line 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    txm::testsupport::ScratchDir here{txm::testsupport::ScratchDir::enter};
    c.prepare();
    RunResult r = run_tolvane(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    if (c.status != 0) {
      EXPECT_TRUE(outputs().empty());
    }
    EXPECT_TRUE(temporary_outputs().empty());
    if (std::string(c.name) == "other extension") {
      // db_open adds ".db" to the name it gets, so passing it the full file name could leave this
      // file behind.
      EXPECT_FALSE(fs::exists("prog.sqlite.db"));
    }
  }
}

// Output names are built from texts stored in the database. A name that holds a path, equals a
// source in the files table or is used twice ends the run with -1.
TEST_F(TolvaneTest, UnsafeOutputNamesAreRefused) {
  struct Case {
    const char* name;
    std::vector<FileRow> files;
    std::vector<VersionRow> versions;
    std::string version;
    std::string out;
  };
  const Case cases[] = {
      {"parent directory as source name", {{1, ".."}}, kVersions, "scheme_1", "Incorrect source file name ..\n"},
      {"slash in the version suffix", {{1, "a.for"}}, {{1, "v_/../../x"}}, "v_/../../x",
       "Incorrect version name for a file name _/../../x\n"},
      {"output is the source", {{1, "a.ftx"}}, {{1, "plain"}}, "plain", "Output file would replace a source file a.ftx\n"},
      {"output is a later file's source", {{1, "a.for"}, {2, "a_1.ftx"}}, kVersions, "scheme_1",
       "Output file would replace a source file a_1.ftx\n"},
      {"two sources, one output", {{1, "a.for"}, {2, "a.f"}}, kVersions, "scheme_1",
       "Two source files give one output file a_1.ftx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    txm::testsupport::ScratchDir here{txm::testsupport::ScratchDir::enter};
    std::vector<DirRow> rows{{1, "2", c.versions[0].id, "!TXM$ X"}};
    // File 2 needs a row to get an output that can clash. Both cases with two files use kVersions,
    // where 1 is the id of scheme_1.
    if (c.files.size() > 1) rows.push_back({2, "2", 1, "!TXM$ Y"});
    make_database("prog", c.files, c.versions, rows);
    write_file("a.ftx", "source\n");
    write_file("a.for", "a\nb\n");
    write_file("a.f", "c\nd\n");
    write_file("a_1.ftx", "later source\n");
    RunResult r = run_tolvane({"prog.db", c.version});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(read_file("a.ftx"), "source\n");
    // When two sources share an output name, the first is already written when the second is
    // refused, so a_1.ftx holds the result of a.for. In the other cases it keeps its old text.
    EXPECT_EQ(read_file("a_1.ftx"), c.name == std::string("two sources, one output") ? "a\n!TXM$ X\nb\n" : "later source\n");
  }
}

// parse given an absolute source name stores it so; neither the database's
// directory nor -f goes in front of it.
TEST_F(TolvaneTest, AnAbsoluteStoredNameIsReadWhereItIs) {
  fs::create_directories("proj");
  fs::create_directories("src");
  const std::string source = fs::absolute("src/a.for").string();
  make_database("proj/prog", {{1, source}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
  write_file(source, "a\nb\n");
  EXPECT_EQ(run_tolvane({"proj/prog.db", "scheme_1"}).status, 0);
  EXPECT_EQ(read_file("proj/a_1.ftx"), "a\n!TXM$ X\nb\n");
  fs::remove("proj/a_1.ftx");
  // No directory "elsewhere" exists, so success shows that -f was ignored; the first output was
  // removed, so the text read below is new.
  EXPECT_EQ(run_tolvane({"proj/prog.db", "scheme_1", "-f", "elsewhere"}).status, 0);
  EXPECT_EQ(read_file("proj/a_1.ftx"), "a\n!TXM$ X\nb\n");
}

TEST_F(TolvaneTest, DirectoriesInTheStoredNameStayOutOfTheOutputName) {
  fs::create_directories("src/sub");
  fs::create_directories("out");
  make_database("prog", {{1, "sub/a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
  // Reading uses the stored directory, src plus sub/a.for. Writing drops it, giving out/a_1.ftx,
  // so out/sub need not exist.
  write_file("src/sub/a.for", "a\nb\n");
  RunResult r = run_tolvane({"prog.db", "scheme_1", "-f", "src", "-d", "out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("out/a_1.ftx"), "a\n!TXM$ X\nb\n");
  EXPECT_FALSE(fs::exists("out/sub"));
}

TEST_F(TolvaneTest, WriteErrorIsNotReportedAsSuccess) {
  make_database("prog", {{1, "a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
  // The source has 2 + 100000 + 1 = 100003 bytes, so its copy runs far past the limit of 1000. It
  // is written before that limit is set.
  write_file("a.for", "a\n" + std::string(100000, 'b') + "\n");
  RunResult r;
  {
    // The inner block lifts the limit before the checks run; r is declared outside so that it
    // outlives the block.
    FileSizeLimit limit(1000);
    r = run_tolvane({"prog.db", "scheme_1"});
  }
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out, "Error write file a_1.ftx\n");
  EXPECT_TRUE(outputs().empty());
  EXPECT_TRUE(temporary_outputs().empty());
}

// Each file appears only when it is complete: the files before the failure
// stand whole, the failing one not at all, an older output of it unchanged.
TEST_F(TolvaneTest, FailingRunLeavesNoCutOutput) {
  make_database("prog", {{1, "a.for"}, {2, "b.for"}, {3, "c.for"}}, kVersions,
                {{1, "2", 1, "!TXM$ A"}, {2, "9", 1, "!TXM$ B"}, {3, "1", 1, "!TXM$ C"}});
  write_file("a.for", "a1\na2\n");
  write_file("b.for", "b1\nb2\n");
  write_file("c.for", "c1\n");
  write_file("b_1.ftx", "from an older run\n");
  RunResult r = run_tolvane({"prog.db", "scheme_1"});
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out, "Error read file\npdir row 2, file b.for, line 9\n");
  std::map<std::string, std::string> expected{{"a_1.ftx", "a1\n!TXM$ A\na2\n"}, {"b_1.ftx", "from an older run\n"}};
  EXPECT_EQ(outputs(), expected);
  EXPECT_TRUE(temporary_outputs().empty());
}

TEST_F(TolvaneTest, DatabaseIsOnlyRead) {
  make_database("prog", {{1, "a.for"}}, kVersions, {{1, "2", 1, "!TXM$ X"}});
  write_file("a.for", "a\nb\n");
  // Without write permission an ordinary user cannot open the database for writing. A superuser
  // can, and there the unchanged write time and the absent SQLite journal carry the check.
  fs::permissions("prog.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto before = fs::last_write_time("prog.db");
  RunResult r = run_tolvane({"prog.db", "scheme_1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(fs::last_write_time("prog.db"), before);
  EXPECT_FALSE(fs::exists("prog.db-journal"));
}
