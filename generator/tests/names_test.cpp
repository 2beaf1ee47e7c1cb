/*
 * Checks the file name helpers, the command line parser and the choice of the next directive,
 * mostly through tables of inputs and expected results. The tests share no state, and failing
 * table rows are mostly identified by the input streamed after the check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/cg_exception.h"
#include "generator/command_line.h"
#include "generator/names.h"
#include "generator/pick_directive.h"

using namespace txm::generator;

// One ".db" is cut, in lower case and at the very end: "prog.db.db" keeps its first one, and dots
// in directory names don't count.
TEST(GeneratorNames, DatabaseBaseNameLosesOnlyAFinalDb) {
  struct Case {
    const char* given;
    const char* base;
  } cases[] = {
      {"prog.db", "prog"},          {"prog.ver.db", "prog.ver"},   {"a.b.db", "a.b"},
      {"./prog.db", "./prog"},      {"../p/prog.db", "../p/prog"}, {"my.dir/prog.db", "my.dir/prog"},
      {"prog", "prog"},             {"prog.dbx", "prog.dbx"},      {"prog.db.db", "prog.db"},
      {"prog.DB", "prog.DB"},       {"/abs/dir.x/prog.db", "/abs/dir.x/prog"},
  };
  for (const Case& c : cases) EXPECT_EQ(database_base_name(c.given), c.base) << c.given;
}

// The directory keeps its closing slash, so a file name can be appended to it directly.
TEST(GeneratorNames, DatabaseDirectoryIsEmptyWithoutSlashOrOnlyALeadingOne) {
  EXPECT_EQ(database_directory("prog.db"), "");
  EXPECT_EQ(database_directory("/prog.db"), "");
  EXPECT_EQ(database_directory("dir/prog.db"), "dir/");
  EXPECT_EQ(database_directory("../p/q/prog.db"), "../p/q/");
  EXPECT_EQ(database_directory("./prog.db"), "./");
}

// The underscore is part of the suffix, so "scheme_1_3" gives "_3" and a name that ends in an
// underscore gives "_".
TEST(GeneratorNames, VersionSuffixFromTheLastUnderscore) {
  EXPECT_EQ(version_suffix("scheme_1_3"), "_3");
  EXPECT_EQ(version_suffix("scheme"), "");
  EXPECT_EQ(version_suffix("x_"), "_");
}

// Directories are dropped and the name is cut at its first dot, except a leading one: "prog.a.for"
// with "_1" becomes "prog_1.ftx", while ".hidden.f" keeps ".hidden".
TEST(GeneratorNames, OutputFileName) {
  struct Case {
    const char* source;
    const char* suffix;
    const char* output;
  } cases[] = {
      {"prog.for", "_3", "prog_3.ftx"}, {"prog.for", "", "prog.ftx"},   {"prog.a.for", "_1", "prog_1.ftx"},
      {".hidden.f", "_1", ".hidden_1.ftx"}, {"noext", "_2", "noext_2.ftx"}, {"sub/dir/a.for", "_1", "a_1.ftx"},
      {"../../etc/a.for", "_1", "a_1.ftx"},
  };
  for (const Case& c : cases) EXPECT_EQ(output_file_name(c.source, c.suffix), c.output) << c.source;
}

// The first three sources leave no usable file name once directories are dropped. In the fourth
// the source is fine, but the suffix, which comes from a version name, would bring in slashes.
TEST(GeneratorNames, OutputFileNameRefusesNamesOutsideTheDirectory) {
  EXPECT_THROW(output_file_name("..", "_1"), CGException);
  EXPECT_THROW(output_file_name("dir/", "_1"), CGException);
  EXPECT_THROW(output_file_name("", "_1"), CGException);
  EXPECT_THROW(output_file_name("a.for", "_/../../x"), CGException);
}

// Both paths default to the database's directory. An option replaces its own path, gains a closing
// slash if it lacks one, and the last of two -d options wins. An empty value is kept as an empty
// path and doesn't fall back to the default.
TEST(GeneratorCommandLine, Cases) {
  struct Case {
    std::vector<std::string> args;
    bool go_on;
    int exit_code;
    const char* for_path;
    const char* ftxm_path;
  } cases[] = {
      {{}, false, EXIT_NOT_PARALLEL, "", ""},
      {{"prog.db"}, false, EXIT_NOT_PARALLEL, "", ""},
      {{"prog.db", "v_1"}, true, EXIT_OK, "", ""},
      {{"dir/prog.db", "v_1"}, true, EXIT_OK, "dir/", "dir/"},
      {{"/prog.db", "v_1"}, true, EXIT_OK, "", ""},
      {{"dir/prog.db", "v_1", "-f", "src"}, true, EXIT_OK, "src/", "dir/"},
      {{"dir/prog.db", "v_1", "-fsrc", "src/"}, true, EXIT_OK, "src/", "dir/"},
      {{"prog.db", "v_1", "-d", "out", "-d", "out2"}, true, EXIT_OK, "", "out2/"},
      {{"dir/prog.db", "v_1", "-f", "", "-d", ""}, true, EXIT_OK, "", ""},
      {{"prog.db", "v_1", "-x", "dir"}, false, EXIT_NOT_PARALLEL, "", ""},
      {{"prog.db", "v_1", "f", "dir"}, false, EXIT_NOT_PARALLEL, "", ""},
      {{"prog.db", "v_1", "-", "dir"}, false, EXIT_NOT_PARALLEL, "", ""},
      {{"prog.db", "v_1", "-f"}, false, EXIT_NOT_PARALLEL, "", ""},
      {{"prog.db", "v_1", "-f", "a", "-d"}, false, EXIT_NOT_PARALLEL, "", ""},
  };
  for (const Case& c : cases) {
    RunSettings s;
    int code = 99;
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_EQ(parse_command_line(c.args, s, code), c.go_on) << line;
    EXPECT_EQ(code, c.exit_code) << line;
    // The settings are compared just for accepted command lines; for the refused ones the result
    // and the exit code are what counts.
    if (c.go_on) {
      EXPECT_EQ(s.database_name, c.args[0]);
      EXPECT_EQ(s.version_name, c.args[1]);
      EXPECT_EQ(s.for_path, c.for_path) << line;
      EXPECT_EQ(s.ftxm_path, c.ftxm_path) << line;
    }
  }
}

TEST(PickNextDirective, AscendingLinesTiesInTableOrderNoUpperBound) {
  std::vector<int> lines{12, 5, 5, 40000, 3};
  std::vector<int> mask{1, 1, 1, 1, -1};
  std::vector<int> order;
  // Each pick masks its row, so the loop ends by itself after four picks, when the call returns
  // -1.
  for (int r; (r = pick_next_directive(lines.data(), 5, mask.data())) >= 0;) order.push_back(r);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3}));
  for (int m : mask) EXPECT_EQ(m, -1);
}

// The pointers are valid and the row is unmasked, so the unchanged mask shows that a count of zero
// or less touches no row.
TEST(PickNextDirective, NoRows) {
  int line = 1, mask = 1;
  EXPECT_EQ(pick_next_directive(&line, 0, &mask), -1);
  EXPECT_EQ(pick_next_directive(&line, -1, &mask), -1);
  EXPECT_EQ(mask, 1);
}
