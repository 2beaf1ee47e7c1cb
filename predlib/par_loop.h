// Parallel loops of a scheme: bounds and alignment on a template.
#pragma once

#include <vector>

#include "predlib/align_rule.h"

namespace txm::predlib {

class AMView;
class CommCost;
class DArray;

// One parallel loop of the scheme: its bounds turned to a positive step and
// its alignment on a view, directly or through an array.
class ParLoop {
 public:
  explicit ParLoop(int rank);

  int GetRank() const { return Rank; }
  AMView* GetAMView() const { return AM_Dis; }
  const std::vector<AlignRule>& GetAlignRules() const { return AlignRules; }
  // Iterations in all; a dimension that runs no iteration counts 0.
  long long GetIterCount() const;

  void SetAcrossGroup(CommCost* group, int elem_size);
  CommCost* GetAcrossGroup() const { return AcrossGroup; }
  int GetAcrossElemSize() const { return AcrossElemSize; }

  void SaveLoopLimits(const std::vector<int>& init, const std::vector<int>& last,
                      const std::vector<int>& step);
  // The r + t rules of this loop (rank r) against an object of rank t.
  void MakeAlignRules(int t, const std::vector<int>& axis, const std::vector<int>& coef,
                      const std::vector<int>& cons, std::vector<AlignRule>& rules) const;
  void MapPL(AMView* view, const std::vector<int>& axis, const std::vector<int>& coef,
             const std::vector<int>& cons, const std::vector<int>& init,
             const std::vector<int>& last, const std::vector<int>& step);
  void MapPL(const DArray* array, const std::vector<int>& axis, const std::vector<int>& coef,
             const std::vector<int>& cons, const std::vector<int>& init,
             const std::vector<int>& last, const std::vector<int>& step);

  std::vector<int> Lower;
  std::vector<int> Upper;
  std::vector<int> Step;
  std::vector<int> Invers;

 private:
  int Rank = 0;
  AMView* AM_Dis = nullptr;
  std::vector<AlignRule> AlignRules;
  int AcrossElemSize = 0;
  CommCost* AcrossGroup = nullptr;
};

}  // namespace txm::predlib
