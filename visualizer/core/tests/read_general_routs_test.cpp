/*
 * Covers the record array that joins files, units, calls and loops of a program, and the walks
 * over it that build the call and loop trees. Read fills the array and closes the database, after
 * which everything is answered from memory. The window chosen by SetWindow decides whether a walk
 * sees calls, loops or both. Record 0 is a header, so 0 can also mean that nothing was found.
 */
#include "visualizer/core/read_general_routs.h"

#include <gtest/gtest.h>

#include <functional>

#include "fixture_db.h"

using txm::viscore::CReadGeneralRouts;
using txm::viscore::tests::make_db;
using txm::viscore::tests::make_fixture_db;
using txm::viscore::tests::Messages;

namespace {

struct VisGeneralRoutsTest : ::testing::Test {
  txm::testsupport::ScratchDir dir{txm::testsupport::ScratchDir::enter};

  // GetRecord hands out the third and fourth fields before the first two; the text puts them back
  // in order.
  static std::string record(const CReadGeneralRouts& g, int index) {
    int f0, f1, f2, f3;
    g.GetRecord(index, f2, f3, f0, f1);
    return std::to_string(f0) + "," + std::to_string(f1) + "," + std::to_string(f2) + "," + std::to_string(f3);
  }

  // The tree a depth-first walk of a window gives: one line per record,
  // indented by depth, named by the unit of its own key.
  static std::string walk(CReadGeneralRouts& g, int window) {
    // Must come before the first GetNextChild, since the window decides which records count as
    // children.
    g.SetWindow(window);
    std::string out;
    // A std::function, because the lambda has to call itself by name. The recursion ends only
    // because GetNextChild refuses children to a unit that already stands above.
    std::function<void(int, int)> visit = [&](int rec, int depth) {
      int f0, f1, f2, f3, is_loop = 0;
      g.GetRecordEx(rec, f2, f3, f0, f1, is_loop);
      std::string name;
      int line = 0, r = 0;
      g.GetPUById(f0, name, line, r);
      out += std::string(static_cast<size_t>(depth) * 2, ' ') + (is_loop ? "loop " + std::to_string(f2) : name) +
             "@" + std::to_string(rec) + "\n";
      int child = 0;
      if (!g.GetNextChild(0, 0, rec, is_loop, child)) return;
      for (;;) {
        visit(child, depth + 1);
        int next = 0;
        // Asks for another item on the same line before moving to a later line. The other order
        // would skip the second of two calls that share a line.
        if (!g.GetNextChild(1, 1, child, is_loop, next) && !g.GetNextChild(0, 1, child, is_loop, next)) break;
        child = next;
      }
    };
    // The header, record 0, serves as the parent of the root.
    int is_loop = 0, first = 0;
    if (g.GetNextChild(0, 0, 0, is_loop, first)) visit(first, 0);
    return out;
  }
};

TEST_F(VisGeneralRoutsTest, RecordArrayOfFilesUnitsMainCallsAndLoops) {
  make_fixture_db("prog", "units.sql");
  CReadGeneralRouts g;
  EXPECT_EQ(record(g, 0), "0,0,0,0");  // before loading
  // The result is the number of units, 5, not the number of records.
  ASSERT_EQ(g.Read("prog"), 5);
  EXPECT_FALSE(txm::progdb::db_is_open());
  const char* expected[] = {
      "0,0,0,0",                                                       // header
      "1,1,0,0",    "2,1,0,0",                                         // files
      "1,1,0,18",   "2,20,0,38", "3,40,0,58", "4,-1,0,0", "5,60,0,0",  // units
      "1,1,1,1",                                                       // MAIN
      "2,20,1,3",   "2,20,1,7",  "3,40,1,7",  "3,40,2,26", "2,20,3,45",  // calls; EXT's is left out
      "1,5,10,2",   "1,6,11,3",  "2,25,12,2",                          // loops with their depth
  };
  // One header, 2 files, 5 units, MAIN, 5 calls and 3 loops make 17, so the loops start at 14.
  ASSERT_EQ(g.record_count(), 17);
  EXPECT_EQ(g.first_loop_record(), 14);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(record(g, i), expected[i]) << i;
  // An index past the end gives zeros, the same as the header.
  EXPECT_EQ(record(g, 17), "0,0,0,0");
  EXPECT_EQ(g.FindRoutineRecord(1), 3);
  EXPECT_EQ(g.FindRoutineRecord(99), 0);
  EXPECT_EQ(g.FindLoopRecord(11), 15);
  EXPECT_EQ(g.FindLoopRecord(1), 0);  // root loops have no record
  g.Clear();
  EXPECT_EQ(record(g, 3), "0,0,0,0");
}

TEST_F(VisGeneralRoutsTest, FileAndUnitIterations) {
  make_fixture_db("prog", "units.sql");
  CReadGeneralRouts g;
  g.Read("prog");
  std::string out;
  int file_id = 0, record = 0;
  std::string file;
  // GetFirstFile and GetNextFile also choose the file whose units GetNextPU goes through, so the
  // inner loop has to finish before the file is changed.
  for (int more = g.GetFirstFile(file_id, file, record); more; more = g.GetNextFile(file_id, file, record)) {
    out += file + "@" + std::to_string(record) + ":";
    int id, line, last, root, rec;
    std::string name;
    while (g.GetNextPU(id, name, line, last, root, rec))
      out += " " + name + "(" + std::to_string(line) + "-" + std::to_string(last) + ")@" + std::to_string(rec);
    out += ";";
  }
  EXPECT_EQ(out, "a.f@1: MAIN(1-18)@3 SUB(20-38)@4;b.f@2: XSUB(40-58)@5;");  // NOROOT has no root loop

  std::string routines;
  int id, line, last, root, fid;
  std::string name;
  // Starts over at the first file. GetNextRoutine then crosses from a.f to b.f by itself and
  // includes NOROOT, which GetNextPU passes over.
  g.GetFirstFile(file_id, file, record);
  while (g.GetNextRoutine(id, name, line, last, root, file, fid)) routines += name + "/" + file + ",";
  EXPECT_EQ(routines, "MAIN/a.f,SUB/a.f,XSUB/b.f,NOROOT/b.f,");  // EXT has no line

  EXPECT_EQ(g.GetFileNameOfPU(3), "b.f");
  EXPECT_EQ(g.GetFileNameOfPU(4), "");
  EXPECT_EQ(g.GetFileNameOfPU(42), "");
  // Takes a position counted from 0, not a file id: 1 is the second file.
  g.SelectFile(1, file);
  EXPECT_EQ(file, "b.f");
}

TEST_F(VisGeneralRoutsTest, UnknownUnitIdGivesNone) {
  make_fixture_db("prog", "units.sql");
  CReadGeneralRouts g;
  g.Read("prog");
  // An unknown id clears the name and the record, so no value from an earlier lookup remains.
  for (int id : {0, -1, 99}) {
    std::string name = "x";
    int line = 5, record = 5;
    EXPECT_EQ(g.GetPUById(id, name, line, record), 0) << id;
    EXPECT_EQ(name, "");
    EXPECT_EQ(record, 0);
  }
  std::string name;
  int line = 0, record = 0;
  // XSUB is the third unit, after the header and two files, hence record 5.
  EXPECT_EQ(g.GetPUById(3, name, line, record), 1);
  EXPECT_EQ(name + "," + std::to_string(line) + "," + std::to_string(record), "XSUB,40,5");
}

TEST_F(VisGeneralRoutsTest, WalksEndAtRecursionAndAtASecondCallOfAUnit) {
  make_fixture_db("prog", "units.sql");
  CReadGeneralRouts g;
  g.Read("prog");
  // SUB calls XSUB, which calls SUB again: a unit that already stands
  // above gets no children. The second call of SUB from MAIN is not
  // expanded again.
  EXPECT_EQ(walk(g, 0),
            "MAIN@8\n"
            "  SUB@9\n"
            "    XSUB@12\n"
            "      SUB@13\n"
            "  SUB@10\n"
            "  XSUB@11\n"
            "    SUB@13\n"
            "      XSUB@12\n");
  // In the whole window the first child of a record is the unit's next
  // item by line, a loop or a call.
  g.SetWindow(2);
  int is_loop = 0, found = 0;
  std::string steps;
  for (int rec : {0, 8, 9, 16, 14, 15}) {
    found = 0;
    int ok = g.GetNextChild(0, 0, rec, is_loop, found);
    steps += std::to_string(rec) + ">" + (ok ? std::to_string(found) + (is_loop ? "L" : "") : "-") + " ";
  }
  EXPECT_EQ(steps, "0>8 8>9 9>16L 16>12 14>15L 15>10 ");

  // With loops only, the header's first child is the first loop record instead of MAIN.
  g.SetWindow(1);
  ASSERT_EQ(g.GetNextChild(0, 0, 0, is_loop, found), 1);
  EXPECT_EQ(found, 14);
  EXPECT_EQ(is_loop, 1);
  ASSERT_EQ(g.GetNextChild(0, 1, found, is_loop, found), 1);
  EXPECT_EQ(found, 15);
}

TEST_F(VisGeneralRoutsTest, TwoCallsOnOneLineAreBothChildrenInTableOrder) {
  make_fixture_db("prog", "units.sql");
  CReadGeneralRouts g;
  g.Read("prog");
  g.SetWindow(0);
  int is_loop = 0, rec = 0;
  ASSERT_EQ(g.GetNextChild(0, 0, 0, is_loop, rec), 1);  // MAIN
  ASSERT_EQ(g.GetNextChild(0, 0, rec, is_loop, rec), 1);
  EXPECT_EQ(rec, 9);
  ASSERT_EQ(g.GetNextChild(0, 1, rec, is_loop, rec), 1);
  EXPECT_EQ(rec, 10);
  ASSERT_EQ(g.GetNextChild(1, 1, rec, is_loop, rec), 1);  // same line
  EXPECT_EQ(rec, 11);
  EXPECT_EQ(g.GetNextChild(0, 1, rec, is_loop, rec), 0);
}

TEST_F(VisGeneralRoutsTest, DatabaseWithoutMainOrCalls) {
  make_db("nomain",
          "INSERT INTO files VALUES (1, 'a.f');"
          "INSERT INTO routines VALUES (1, 'SUB', 1, 3, NULL, 1);"
          "INSERT INTO loops VALUES (1, 3, 9, 1, NULL, NULL, NULL, NULL);");
  Messages m;
  CReadGeneralRouts g;
  EXPECT_EQ(g.Read("nomain"), 1);
  EXPECT_EQ(m.seen, std::vector<std::string>{"Incorrect data base"});
  EXPECT_EQ(g.main_id(), -1);
  // One header, one file and one unit come first, so record 3 is the place kept for MAIN, filled
  // with zeros. The walk still starts there, and unit id 0 gives it an empty name.
  EXPECT_EQ(record(g, 3), "0,0,0,0");
  EXPECT_EQ(walk(g, 0), "@3\n");  // an empty root, and nothing below it

  CReadGeneralRouts empty;
  make_db("empty", "");
  EXPECT_EQ(empty.Read("empty"), 0);
  int id = 0, record = 0;
  std::string name;
  EXPECT_EQ(empty.GetFirstFile(id, name, record), 0);
  // Even without rows the header and the place for MAIN exist.
  EXPECT_EQ(empty.record_count(), 2);
}

}  // namespace
