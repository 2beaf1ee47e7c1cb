// Bad input ends with "file:line: message", exit code 1 and nothing written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "chain.h"
#include "frontend/dep_format.h"
#include "frontend/error.h"
#include "frontend/file_parser.h"
#include "memory_loader.h"

namespace txm::frontend::tests {
namespace {

using tests::Chain;

// The message is the complete text of the error, place included, and is compared whole.
struct BadCase {
  const char* source;
  const char* message;
};

// Runs the parser on small sources held in memory. An unclosed DO or IF is placed at the END that
// exposes it, while the text names the line that opened it. A file without any unit has no line to
// point at, so its message carries the file name alone.
TEST(BadInput, ParseRefusesWithAPlacedMessage) {
  const BadCase cases[] = {
      {"      X = 1\n", "a.for:1: unit 'MAIN' has no END statement"},
      {"      SUBROUTINE S\n      DO 10 I = 1, 2\n      END\n", "a.for:3: DO loop of line 2 has no end"},
      {"      SUBROUTINE S\n      IF (X) THEN\n      END\n", "a.for:3: IF block of line 2 has no end"},
      {"      SUBROUTINE S\n      GOTO 99\n      END\n", "a.for:2: label 99 is not defined"},
      {"      SUBROUTINE S\n      X = 1\n      F(Y) = Y + 1\n      END\n",
       "a.for:3: statement function 'F' after the first executable statement"},
      {"      SUBROUTINE S\n      F(X) = F(X) + 1\n      END\n", "a.for:2: statement function 'F' refers to itself"},
      {"      SUBROUTINE S\n      F(X, Y) = X\n      Z = F(1.0)\n      END\n",
       "a.for:3: statement function 'F' takes 2 arguments, not 1"},
      {"      SUBROUTINE S\n      F(X, X) = X\n      END\n", "a.for:2: dummy argument 'X' given twice"},
      {"      SUBROUTINE S\n      F(X) = X*X\n      G(X) = F(F(F(F(X))))\n      H(X) = G(G(G(G(X))))\n      END\n",
       "a.for:4: statement function references expand too far"},
      {"      SUBROUTINE S\n      F(X) = X + 1\n      G(X) = F(F(F(F(F(X)))))\n      H(X) = G(G(G(G(G(X)))))\n"
       "      K(X) = H(H(H(H(H(X)))))\n      Y = K(K(Y))\n      END\n",
       "a.for:6: statement function references nested too deeply"},
      {"      SUBROUTINE S\n      F(X) = X\n      Z = F\n      END\n",
       "a.for:3: 'F' is a statement function, not a variable"},
      {"      PROGRAM P\n      ENTRY T\n      END\n", "a.for:2: ENTRY in a main program"},
      {"      SUBROUTINE S\n      DO 10 I = 1, 2\n      ENTRY T\n   10 CONTINUE\n      END\n",
       "a.for:3: ENTRY inside a DO loop or IF block"},
      {"      FUNCTION F(X)\n      ENTRY G(Y, *)\n      END\n", "a.for:2: alternate return in a FUNCTION"},
      {"      SUBROUTINE S\n      ENTRY T\n      ENTRY T(X)\n      END\n", "a.for:3: ENTRY 'T' given twice"},
      {"      SUBROUTINE S\n      GOTO K\n      END\n",
       "a.for:2: assigned GOTO without an ASSIGN of a statement label"},
      {"      SUBROUTINE S\n      ASSIGN 10 TO X\n   10 CONTINUE\n      END\n",
       "a.for:2: 'X' cannot hold a label: an integer variable is needed"},
      {"      SUBROUTINE S\n      ASSIGN 99 TO K\n      GOTO K\n      END\n", "a.for:2: label 99 is not defined"},
      {"      SUBROUTINE S\n      ASSIGN 10 TO K\n      GOTO K (10, 99)\n   10 CONTINUE\n      END\n",
       "a.for:3: label 99 is not defined"},
      {"      SUBROUTINE S\n      IMPLICIT NONE\n      X = 1\n      END\n",
       "a.for:3: 'X' has no type (IMPLICIT NONE)"},
      {"      SUBROUTINE S\n      X = (1 +\n      END\n", "a.for:2: syntax error: expression expected at \"\""},
      {"      SUBROUTINE S\n      X = 1\n      REAL Y\n      END\n",
       "a.for:3: declaration after the first executable statement"},
      {"      SUBROUTINE S\n      REAL A(10)\n      A(1,2) = 0\n      END\n", "a.for:3: 'A' has 1 dimensions, not 2"},
      {"      SUBROUTINE S\n      REAL A(10)\n      A = 0\n      END\n",
       "a.for:3: unsupported assignment to the whole array 'A'"},
      {"      SUBROUTINE S\n      REAL A(10)\n      A(1:5) = 0\n      END\n",
       "a.for:3: unsupported array section of 'A'"},
      {"      MODULE M\n      END\n", "a.for:1: unsupported statement MODULE"},
      {"      SUBROUTINE S\n      END DO\n      END\n", "a.for:2: END DO without a DO"},
      {"      SUBROUTINE S\n   10 X = 1\n   10 Y = 1\n      END\n", "a.for:3: label 10 defined twice"},
      {"      SUBROUTINE S\n      SUBROUTINE T\n      END\n", "a.for:2: missing END before this unit header"},
      {"      SUBROUTINE S\n      DO 10 I = 1, 2\n      IF (X) THEN\n   10 CONTINUE\n      END IF\n      END\n",
       "a.for:4: DO loop of line 2 ends inside a block"},
      {"      SUBROUTINE S\n      CALL T(X, *99)\n      END\n", "a.for:2: label 99 is not defined"},
      {"      SUBROUTINE S\n      READ (5, NML=X)\n      END\n", "a.for:2: unsupported NAMELIST input and output"},
      {"      SUBROUTINE S\n      PAUSE X\n      END\n", "a.for:2: malformed PAUSE statement"},
      {"C only comments\n", "a.for: no program unit in the file"},
      {"      SUBROUTINE S\n      X = 1 ; Y = 2\n      END\n", "a.for:2: syntax error: unexpected text \";Y=2\""},
  };
  for (const BadCase& c : cases) {
    tests::MemoryLoader l;
    l.files["a.for"] = c.source;
    std::vector<std::string> warnings;
    // Stays empty when the parser accepts the source, so a missing error shows up as a mismatch
    // below.
    std::string got;
    try {
      parse_source("a.for", l, warnings);
    } catch (const FrontError& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.message) << c.source;
  }
}

// Checks the parse program rather than the library call: exit code, error text and the absence of
// both the work file and the project list after a failure.
TEST(BadInput, ParseProgramWritesNothingAndEndsWith1) {
  Chain c;
  c.write("bad.for", "      PROGRAM P\n      X = 1 +\n      END\n");
  EXPECT_EQ(c.parse("bad.for"), 1);
  EXPECT_EQ(c.err.substr(0, 10), "bad.for:2:");
  EXPECT_FALSE(c.exists("bad.dep"));
  EXPECT_FALSE(c.exists("prog.proj"));
  // An INCLUDE loop, binary junk and a truncated file.
  c.write("loop.for", "      PROGRAM P\n      INCLUDE 'loop.h'\n      END\n");
  // Closes the circle: loop.for includes loop.h, which includes loop.for again. The parser has to
  // notice this itself, as the files never run out.
  c.write("loop.h", "      INCLUDE 'loop.for'\n");
  EXPECT_EQ(c.parse("loop.for"), 1);
  EXPECT_NE(c.err.find("INCLUDE loop"), std::string::npos) << c.err;
  // The length is given because the data holds zero bytes; a string made from the bare pointer
  // would end at the first of them, after 7 of the 24 bytes.
  c.write("junk.for", std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0", 24));
  EXPECT_EQ(c.parse("junk.for"), 1);
  EXPECT_EQ(c.err.substr(0, 9), "junk.for:");
  c.write("cut.for", "      PROGRAM P\n      DO 10 I = 1,");
  EXPECT_EQ(c.parse("cut.for"), 1);
  EXPECT_EQ(c.parse("missing.for"), 1);
  // The file was never opened, so the message has no line number.
  EXPECT_EQ(c.err, "missing.for: cannot read the source file\n");
}

// Include files, sources, project lists and work files are all tried with something that is not an
// ordinary file. A plain read of these could go on for ever: /dev/zero has no end, and opening a
// FIFO for reading normally waits for a writer. A regression here may therefore hang the test
// instead of failing it.
TEST(BadInput, OnlyRegularFilesOfASaneSizeAreRead) {
  Chain c;
  ASSERT_EQ(::mkfifo(c.file("pipe.h").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(c.file("dir.h").c_str(), 0700), 0);
  c.write("big.h", "");
  // One byte over the limit: 64 << 20 is 67108864, and the file is made 67108865 bytes long
  // without writing any data.
  ASSERT_EQ(::truncate(c.file("big.h").c_str(), (off_t{64} << 20) + 1), 0);  // sparse
  const struct {
    const char* include;
    const char* reason;
  } cases[] = {
      {"/dev/zero", "not a regular file"},
      {"pipe.h", "not a regular file"},
      {"dir.h", "a directory"},
      {"big.h", "larger than 64 MB"},
  };
  for (const auto& k : cases) {
    c.write("inc.for", std::string("      PROGRAM P\n      INCLUDE '") + k.include + "'\n      END\n");
    EXPECT_EQ(c.parse("inc.for"), 1) << k.include;
    EXPECT_EQ(c.err, std::string("inc.for:2: cannot open include file '") + k.include + "': " + k.reason + "\n");
  }
  // The same directory given as the source itself: no INCLUDE line is involved, so the message
  // names the file without a line.
  EXPECT_EQ(c.parse("dir.h"), 1);
  EXPECT_EQ(c.err, "dir.h: cannot read the source file: a directory\n");
  EXPECT_FALSE(c.exists("prog.proj"));
  // The project list and the work files likewise.
  EXPECT_EQ(c.run("Merrow", "/dev/zero"), 1);
  EXPECT_EQ(c.err, "Merrow: cannot read /dev/zero\n");
  c.write("p.for", "      PROGRAM P\n      END\n");
  EXPECT_EQ(c.parse("p.for", "dir.h"), 1);
  EXPECT_EQ(c.err, "parse: cannot write dir.h\n");
  // The project lists dir.for, which does not exist, yet the complaint is about dir.dep, the work
  // file derived from its name and made a directory here.
  c.write("d.proj", "dir.for\n");
  ASSERT_EQ(::mkdir(c.file("dir.dep").c_str(), 0700), 0);
  EXPECT_EQ(c.run("Merrow", "d.proj"), 1);
  EXPECT_EQ(c.err, "Merrow: cannot read dir.dep of dir.for: a directory\n");
}

// Feeds 300 random texts of up to 399 characters after a PROGRAM line. A FrontError is an
// acceptable outcome; a crash or another exception is not. Text that does parse must also survive
// the work file format.
TEST(BadInput, RandomBytesNeverCrashTheParser) {
  // A fixed seed makes the rounds the same on each run, so a failing one can be repeated.
  std::mt19937 rng(7);
  // The newline is repeated to make it more likely than the other characters, which gives many
  // short lines instead of a few long ones.
  const std::string alphabet = " \t\n\n\n\n()=,+-*/.'\"!&:CDIOX0123456789\x01\xff";
  for (int round = 0; round < 300; ++round) {
    std::string text = "      PROGRAM P\n";
    int n = static_cast<int>(rng() % 400);
    for (int i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
    tests::MemoryLoader l;
    l.files["a.for"] = text;
    std::vector<std::string> warnings;
    try {
      FileModel m = parse_source("a.for", l, warnings);
      FileModel back = read_dep(write_dep(m), "a.dep");
      // The models are compared through their written form: writing, reading and writing again
      // must give the same text.
      EXPECT_EQ(write_dep(back), write_dep(m));
    } catch (const FrontError&) {
    }
  }
}

TEST(BadInput, ParseOptions) {
  Chain c;
  c.write("p.for", "      PROGRAM P\n      END\n");
  EXPECT_EQ(c.run("parse", "-x -a prog.proj p.for"), 1);
  EXPECT_NE(c.err.find("unknown option -x"), std::string::npos);
  // Here -a stands last with no project name after it; the next two runs have no source and one
  // source too many. None of the refused runs may create the project list.
  EXPECT_EQ(c.run("parse", "-lgstd p.for -a"), 1);
  EXPECT_EQ(c.run("parse", "-lgstd -a prog.proj"), 1);
  EXPECT_EQ(c.run("parse", "-lgstd -a prog.proj p.for other.for"), 1);
  EXPECT_FALSE(c.exists("prog.proj"));
  EXPECT_EQ(c.parse("p.for"), 0);
  // Parsing a source again must not list it twice, which the exact content of prog.proj below
  // confirms.
  EXPECT_EQ(c.parse("p.for"), 0);
  EXPECT_EQ(c.read("prog.proj"), "p.for\n");
  EXPECT_TRUE(c.exists("p.dep"));
}

// --help is asked for: the usage on standard output, exit 0, nothing written.
TEST(BadInput, HelpIsTheUsageAndNoError) {
  Chain c;
  const struct {
    const char* program;
    const char* args;
    const char* out;
  } cases[] = {
      {"parse", "--help", "usage: parse [-lgstd] [-a <project>.proj] <source>\n"},
      {"parse", "-lgstd -a prog.proj --help", "usage: parse [-lgstd] [-a <project>.proj] <source>\n"},
      {"Merrow", "--help", "usage: Merrow <project>.proj\n"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.run(k.program, k.args), 0) << k.program << " " << k.args;
    EXPECT_EQ(c.out, k.out);
    EXPECT_EQ(c.err, "");
  }
  EXPECT_FALSE(c.exists("prog.proj"));
  // Without arguments the same usage line is an error: it goes to standard error and the exit code
  // is 1.
  EXPECT_EQ(c.run("Merrow", ""), 1);
  EXPECT_EQ(c.err, "usage: Merrow <project>.proj\n");
}

TEST(BadInput, ParseNeverOverwritesItsSource) {
  Chain c;
  const std::string source = "      PROGRAM P\n      END\n";
  c.write("prog.dep", source);
  // The work file takes the source's name with the extension .dep, so a source already called
  // prog.dep would be its own output. Both this clash and a project file equal to the source must
  // be refused before anything is written.
  EXPECT_EQ(c.run("parse", "-a p.proj prog.dep"), 1);
  EXPECT_EQ(c.err, "parse: the work file prog.dep of prog.dep would overwrite the source itself\n");
  c.write("p.for", source);
  EXPECT_EQ(c.run("parse", "-a p.for p.for"), 1);
  EXPECT_EQ(c.err, "parse: the project file p.for is the source itself\n");
  EXPECT_EQ(c.read("prog.dep"), source);
  EXPECT_EQ(c.read("p.for"), source);
  EXPECT_FALSE(c.exists("p.proj"));
  // A temporary name cannot meet the source either.
  c.write("q.dep.tmp", source);
  EXPECT_EQ(c.parse("q.dep.tmp"), 0) << c.err;
  EXPECT_EQ(c.read("q.dep.tmp"), source);
}

TEST(BadInput, AFailedParseLeavesNoOldModelForMerrow) {
  Chain c;
  c.write("a.for", "      PROGRAM P\n      X = 1\n      END\n");
  ASSERT_EQ(c.parse("a.for"), 0);
  ASSERT_TRUE(c.exists("a.dep"));
  // The source is edited into an error: Merrow must not join the old text.
  c.write("a.for", "      PROGRAM P\n      X = (1 +\n      END\n");
  EXPECT_EQ(c.parse("a.for"), 1);
  // The project list still names a.for, so it is the removal of a.dep that makes Merrow stop
  // instead of using the model of the earlier text.
  EXPECT_FALSE(c.exists("a.dep"));
  EXPECT_EQ(c.run("Merrow", "prog.proj"), 1);
  EXPECT_EQ(c.err, "Merrow: missing a.dep of a.for; run parse on it first\n");
  EXPECT_FALSE(c.exists("prog.db"));
  // The work file of another source of that name is not this one's to drop.
  ASSERT_EQ(::mkdir(c.file("b").c_str(), 0700), 0);
  c.write("b/a.for", "      SUBROUTINE S\n      END\n");
  ASSERT_EQ(c.parse("b/a.for"), 0);
  // a.for still has its syntax error and fails again, but a.dep now holds the model of b/a.for,
  // since the directory is not part of the work file's name. The failure must leave it in place.
  EXPECT_EQ(c.parse("a.for"), 1);
  EXPECT_TRUE(c.exists("a.dep"));
}

// a/x.for and x.f lose directory and extension and both arrive at x.dep. This is a warning and not
// an error: the second parse exits with 0, its model wins, and both sources stay in the project
// list.
TEST(BadInput, ParseWarnsWhenTwoSourcesShareAWorkFile) {
  Chain c;
  ASSERT_EQ(::mkdir(c.file("a").c_str(), 0700), 0);
  c.write("a/x.for", "      PROGRAM P\n      END\n");
  c.write("x.f", "      SUBROUTINE S\n      END\n");
  ASSERT_EQ(c.parse("a/x.for"), 0);
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(c.parse("x.f"), 0);
  EXPECT_EQ(c.err, "parse: warning: a/x.for of prog.proj has the work file x.dep too; its model is replaced by "
                   "that of x.f\n");
  EXPECT_EQ(c.read("prog.proj"), "a/x.for\nx.f\n");
}

// Goes from the outside in: no project list, an empty one, a listed source without a work file,
// two main programs, and at last work files that exist but are damaged in different ways.
TEST(BadInput, MerrowRefusals) {
  Chain c;
  EXPECT_EQ(c.run("Merrow", "none.proj"), 1);
  EXPECT_EQ(c.err, "Merrow: cannot read none.proj\n");
  c.write("empty.proj", "");
  EXPECT_EQ(c.run("Merrow", "empty.proj"), 1);
  EXPECT_EQ(c.err, "Merrow: empty.proj names no source file\n");
  EXPECT_EQ(c.run("Merrow", ""), 1);
  c.write("gone.proj", "gone.for\n");
  EXPECT_EQ(c.run("Merrow", "gone.proj"), 1);
  EXPECT_EQ(c.err, "Merrow: missing gone.dep of gone.for; run parse on it first\n");
  c.write("a.for", "      PROGRAM A\n      END\n");
  c.write("b.for", "      PROGRAM B\n      END\n");
  // Two main programs are no error for parse, which sees one source at a time; the conflict
  // appears when Merrow joins the models.
  ASSERT_EQ(c.parse("a.for", "two.proj"), 0);
  ASSERT_EQ(c.parse("b.for", "two.proj"), 0);
  EXPECT_EQ(c.run("Merrow", "two.proj"), 1);
  EXPECT_EQ(c.err, "Merrow: two main programs: 'A' in a.for and 'B' in b.for\n");
  EXPECT_FALSE(c.exists("two.db"));
  // A damaged work file is refused, not trusted.
  c.write("one.proj", "a.for\n");
  std::string dep = c.read("a.dep");
  c.write("a.dep", dep.substr(0, dep.size() / 2));
  EXPECT_EQ(c.run("Merrow", "one.proj"), 1);
  EXPECT_EQ(c.err.substr(0, 6), "a.dep:") << c.err;
  c.write("a.dep", "TXM-FRONTEND-DEP\t99\n");
  EXPECT_EQ(c.run("Merrow", "one.proj"), 1);
  EXPECT_NE(c.err.find("another format version"), std::string::npos);
  c.write("a.dep", dep);
  // Changes one value and keeps the rest, so the file still has its full length and form but
  // contradicts itself. "OPER\t0" is 6 characters, hence at + 6.
  size_t at = dep.find("OPER\t0");
  // Must stop the test here: with npos, at + 6 would wrap around to 5 and the next line would
  // quietly build some other file.
  ASSERT_NE(at, std::string::npos);
  c.write("a.dep", dep.substr(0, at) + "OPER\t7" + dep.substr(at + 6));
  EXPECT_EQ(c.run("Merrow", "one.proj"), 1);
  EXPECT_NE(c.err.find("inconsistent unit"), std::string::npos) << c.err;
}

TEST(BadInput, MerrowWarnsOfCallsThatMissTheHeadersArgumentCount) {
  Chain c;
  c.write("m.for",
          "      PROGRAM M\n"
          "      REAL Z\n"
          "      CALL TWO(Z)\n"
          "      Z = F(1.0, 2.0) + F(Z)\n"
          "      CALL ALT(Z, *9)\n"
          "    9 CALL NONE()\n"
          "      CALL LIB(Z, Z, Z)\n"
          "      END\n");
  c.write("s.for",
          "      SUBROUTINE TWO(X, Y)\n      X = 1.0\n      END\n"
          "      FUNCTION F(X)\n      F = X\n      END\n"
          "      SUBROUTINE ALT(X, *)\n      RETURN 1\n      END\n"
          "      SUBROUTINE NONE\n      END\n");
  ASSERT_TRUE(c.build({"m.for", "s.for"})) << c.err;
  // Alternate returns count on neither side; a routine without a body
  // (a library's) has no header to compare with.
  EXPECT_EQ(c.err,
            "Merrow: warning: m.for:3: 'TWO' is called with 1 argument, its header has 2\n"
            "Merrow: warning: m.for:4: 'F' is called with 2 arguments, its header has 1\n");
  // TWO, F twice, ALT, NONE and LIB make 6: calls with a wrong count and calls to routines without
  // a body are recorded as well.
  EXPECT_EQ(c.one("SELECT count(*) FROM calls"), "6");
}

TEST(BadInput, MerrowReplacesAnOldDatabase) {
  Chain c;
  c.write("a.for", "      PROGRAM A\n      X = 1\n      END\n");
  ASSERT_EQ(c.parse("a.for"), 0);
  ASSERT_EQ(c.run("Merrow", "prog.proj"), 0);
  ASSERT_EQ(c.run("Merrow", "prog.proj"), 0);
  // After two runs over the same project there is one routine and not two, so the second run did
  // not add to the first one's rows.
  EXPECT_EQ(c.one("SELECT count(*) FROM routines"), "1");
  // The count is exact, so a change that adds or drops a table has to update it.
  EXPECT_EQ(c.one("SELECT count(*) FROM sqlite_master WHERE type='table'"), "65");
}

}  // namespace
}  // namespace txm::frontend::tests
