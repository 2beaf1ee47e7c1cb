// Why a loop nest stays sequential under a version: the rows loop_info,
// loop_info_type, loop_info_schemes, loop_info_usages and loop_info_depends.
// They are gathered while the loops are distributed and written once the
// versions that stay are known, so every row names a stored version.
#pragma once

#include <string>
#include <vector>

#include "expert/loops/loop_graph.h"
#include "expert/loops/nest_tests.h"
#include "model/records.h"

namespace txm::expert::loops {

// Fixed reason types that the analyser writes.
enum FixedReasonType : int {
  TYPE_IO_STATEMENTS = 2,
  TYPE_NO_LINEAR_INDEX = 4,
  TYPE_UNDISTRIBUTED_WRITE = 5,
  TYPE_UNDISTRIBUTED_READS = 6,
  TYPE_WRITES_APART = 7,
  TYPE_DEPENDENCE = 8,
};

// One loop_info row with what goes with it.
struct ReasonRecord {
  const model::Loop* loop = nullptr;
  int fixed_type = 0;         // a fixed type; 0: a new type row of text
  std::string text;           // Windows-1251
  bool same_type_as_previous = false;  // the loops of one input/output reason share a type row
  const model::VarAccess* usage = nullptr;  // loop_info_usages, and the access's usage row
  const model::Loop* usage_loop = nullptr;
  int depend_id = -1;  // loop_info_depends
};

// The usage text of an access: name(i1,i2) appended to text.
void usage_text(std::string& text, const model::VarAccess& access);

// The records of one nest's verdict, with their trace lines. A nest of
// several loops gets each row on every loop, its head first; a nest that
// passes the tests with no loop indexing a distributed dimension stays
// sequential and gets the rows of that reason too.
void reasons_of_nest(const LoopNode& nest, const NestResult& result, std::vector<ReasonRecord>& out);

// The records of a nest that passed the tests but whose directive could not
// carry a dependence that its verdict excuses (no ACROSS for it).
void reasons_of_unclaused_nest(const LoopNode& nest, const NestResult& result, std::vector<ReasonRecord>& out);

// Writes the records for the version with the given pvers id; the
// database is opened and closed around them. A record of a loop and text
// (or fixed type) already written for the version is left out.
void write_reason_rows(const std::vector<ReasonRecord>& records, int version_id);

}  // namespace txm::expert::loops
