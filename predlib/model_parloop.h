// The model of the parallel-loop calls: the current parallel loop.
#pragma once

#include <memory>
#include <vector>

#include "predlib/par_loop.h"

namespace txm::predlib {

class ShdGroup;

// The current parallel loop. Its mapping stays after the loop ends, for
// the reduction that follows it.
struct ParLoopRecord {
  int ID = 0;
  int Rank = 0;
  // An exchange to be finished by the end of the loop.
  bool PendingExchange = false;
  int PendingGroupID = 0;
  // A group renewed inside the loop beside its ACROSS group.
  bool InLoopExchange = false;
  int InLoopGroupID = 0;
  // The estimate of the loop's ACROSS exchange is booked.
  bool AcrossEstimated = false;
  int MapKind = 0;  // 0 not mapped, 1 on a view, 2 on an array
  int MapObjID = 0;
  ShdGroup* AcrossGroup = nullptr;  // owned by its ShdGroups entry
  ShdGroup* RenewGroup = nullptr;
  std::vector<int> AxisArray;
  std::unique_ptr<ParLoop> Loop;
};

extern ParLoopRecord ParLoopInfo;

}  // namespace txm::predlib
