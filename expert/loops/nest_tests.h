// The tests that decide whether a loop nest runs in parallel under the array
// distribution of the version under work (dim_local of every variable).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "expert/loops/call_judge.h"
#include "expert/loops/dependence_distance.h"
#include "expert/loops/excuse.h"
#include "expert/loops/loop_graph.h"
#include "model/records.h"

namespace txm::expert::loops {

// Offset in one dimension between two accesses: ok clear when unknown.
struct Offset {
  bool ok = false;
  int value = 0;
};
using OffsetFn = std::function<Offset(const model::VarAccess& read, const model::VarAccess& write, int dim)>;

// The array graph's offset (the alignment arcs of the version under work).
Offset nest_offset(const model::VarAccess& read, const model::VarAccess& write, int dim);

struct NestContext {
  OffsetFn offset = nest_offset;
  ExcuseContext excuse{dependence_distance};
  // What the calls of the model do; one judge serves every nest and version.
  std::shared_ptr<CallJudge> calls = std::make_shared<CallJudge>();
};

// A dependence of a loop of the nest that its excuse lets through.
struct ExcusedDepend {
  const model::Loop* loop = nullptr;
  const model::Depend* dep = nullptr;
  ExcuseVerdict verdict;
};

// A single loop of the nest whose variable indexes an undistributed dimension.
struct LoopNote {
  const model::Loop* loop = nullptr;
  int dim = 0;  // 0-based
  const model::Var* var = nullptr;
};

// Reasons the tests give.
enum Reason : int {
  REASON_NONE = 0,  // the nest may run in parallel
  REASON_NO_INDEX = 1,
  REASON_WRITE_OFFSET = 2,
  REASON_IO_RESTRICT = 3,
  REASON_UNDISTRIBUTED_WRITE = 4,
  REASON_UNDISTRIBUTED_READS = 5,
  REASON_NO_READS = 6,
  REASON_NO_PRIV = 7,
  REASON_DEPENDENCE = 8,
  REASON_WHOLE_DIM = 9,
  REASON_ARRAY_REDUCTION = 11,
  REASON_IO = 12,
  REASON_ONE_PROCESSOR = 13,
  REASON_IO_LINES = 14,
  REASON_OUTPUT = 15,
  REASON_TWO_WRITES = 16,
  REASON_EXIT = 17,
  REASON_CALL = 18,  // a call of the nest does what the merged tree does not show
};

struct NestResult {
  int reason = REASON_NO_INDEX;  // until a loop variable indexes an access
  int usage_count = 0;
  int usage_loop = 0;  // position in the nest
  int first_usage = 0;
  int second_usage = 0;
  const model::Depend* dep = nullptr;  // the dependence that decided (reasons 1, 7, 8, 15)
  int write_pos = -1;  // reasons 14 and 3: the write of the array with input/output lines
  int scalar_write = -1;  // reason 4 without an array write: the scalar's write in g
  const model::VarAccess* unreadable = nullptr;  // reason 1: an access of no statement the tests read
  model::Flag no_write = 0;
  std::vector<std::int8_t> flags;  // per loop: -1, 0 or 1
  std::vector<LoopNote> read_notes;
  std::vector<ExcusedDepend> excused;
  CallVerdict call;  // reason REASON_CALL: the call whose effect is not merged
};

// The number of the dependence's usages, and the positions in loop's
// accesses of the first two; a usage that no access has leaves its position.
void find_dep_usages(const model::Loop& loop, const model::Depend& dep, int& count, int& first, int& second);

NestResult test_nest(const LoopNode& nest, const NestContext& ctx);

}  // namespace txm::expert::loops
