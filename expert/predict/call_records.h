// What the replay reads from one directive code and hands to the call
// builders. Dimensions run in the code's order unless a field says otherwise.
#pragma once

#include <vector>

#include "model/records.h"

namespace txm::expert::predict {

struct DistrInfo {  // DISTRIBUTE
  int n = 0;
  std::vector<int> flags;  // 1 BLOCK, 0 *
  std::vector<int> low;
  std::vector<int> high;
};

struct AlignTriple {
  int axis = -1;
  int coeff = 0;
  int cons = 0;
};

struct AlignInfo {  // ALIGN: one triple per target dimension
  int rank = 0;
  std::vector<AlignTriple> dims;
};

struct ShadowInfo {  // ALIGN: widths of the aligned array
  int rank = 0;
  std::vector<int> low;
  std::vector<int> high;
};

struct MapInfo {  // parallel loop: the mapping on its array
  int R = 0;
  std::vector<AlignTriple> dims;
};

struct LoopRangeInfo {
  int first = 0;
  int last = 0;
  int step = 1;
};

struct LoopInfo {
  int L = 0;
  double time = 0.0;  // seconds, the whole loop
  std::vector<LoopRangeInfo> dims;
};

struct RedEntry {
  int values[3] = {0, 0, 0};
};

// Widths of shadow and ACROSS entries are held last dimension first.
struct ShadowEntry {
  const model::Var* var = nullptr;
  bool widths_given = false;
  bool corner = false;
  std::vector<int> low;
  std::vector<int> high;
};

struct AcrossEntry {
  const model::Var* var = nullptr;
  std::vector<int> low;
  std::vector<int> high;
};

struct RemoteInfo {
  int loop_id = 0;
  const model::Var* var = nullptr;
  std::vector<int> values;  // three per dimension
};

// The entries of the parallel loop under replay; the current run's.
std::vector<RedEntry>& red_entries();
std::vector<ShadowEntry>& shadow_entries();
std::vector<AcrossEntry>& across_entries();

}  // namespace txm::expert::predict
