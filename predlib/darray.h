// Distributed arrays: shape, shadow widths and alignment on a template.
#pragma once

#include <vector>

#include "predlib/align_rule.h"
#include "predlib/space.h"

namespace txm::predlib {

class AMView;

// One distributed array of the scheme: its shape, shadow widths, element
// size and its alignment on a view, directly or through another array.
class DArray : public Space {
 public:
  DArray() = default;
  DArray(const std::vector<int>& sizes, const std::vector<int>& low_widths,
         const std::vector<int>& high_widths, int elem_size);
  // Copies shape, element size, view, rules and the replicated flag; the
  // copy has no shadow widths.
  DArray(const DArray& other);
  DArray& operator=(const DArray& other);
  // A copy of the array's state that points at another view (the old state
  // of a redistributed view).
  DArray(const DArray& other, AMView* view);
  ~DArray() = default;

  bool IsAligned() const { return view_ != nullptr; }
  AMView* GetAMView() const { return view_; }
  const std::vector<AlignRule>& GetAlignRules() const { return rules_; }
  bool IsReplicated() const { return replicated_ != 0; }
  int GetElemSize() const { return elem_size_; }
  const std::vector<int>& GetLowShadow() const { return low_; }
  const std::vector<int>& GetHighShadow() const { return high_; }

  // The r + t rules of this array (rank r) against an object of rank t.
  void MakeAlignRules(int t, const std::vector<int>& axis, const std::vector<int>& coef,
                      const std::vector<int>& cons, std::vector<AlignRule>& rules) const;
  void AlnDA(AMView* view, const std::vector<int>& axis, const std::vector<int>& coef,
             const std::vector<int>& cons);
  void AlnDA(const DArray* target, const std::vector<int>& axis, const std::vector<int>& coef,
             const std::vector<int>& cons);
  // The machine dimension over which array dimension d (from 1) is
  // block-distributed, 0 when none; direction -1 when it runs against it.
  int GetMapDim(int d, int& direction) const;
  // Realignment; the redistribution time in seconds, 0 for a new array.
  double RAlnDA(AMView* view, const std::vector<int>& axis, const std::vector<int>& coef,
                const std::vector<int>& cons, int new_array);
  double RAlnDA(const DArray* target, const std::vector<int>& axis, const std::vector<int>& coef,
                const std::vector<int>& cons, int new_array);
  // Time of copying a section of one array into a section of another, and of
  // a section between the array and memory that is not distributed; init -1
  // takes the whole dimension.
  static double ArrayCopy(const DArray* src, std::vector<int> src_init, std::vector<int> src_last,
                          std::vector<int> src_step, const DArray* dst, std::vector<int> dst_init,
                          std::vector<int> dst_last, std::vector<int> dst_step);
  double ArrayCopy(std::vector<int> init, std::vector<int> last, std::vector<int> step,
                   int buffer) const;
  // Redistributes the view the array is aligned on.
  double RDisAM(const std::vector<int>& axis, const std::vector<int>& params, int new_view);
  long long GetSectionSize(const std::vector<int>& init, const std::vector<int>& last,
                           const std::vector<int>& step) const;

 private:
  void TakeView(AMView* view);
  void CompleteTemplateEntries(const DArray& target, std::vector<AlignRule>& rules) const;

  std::vector<int> low_;
  std::vector<int> high_;
  int elem_size_ = 0;
  AMView* view_ = nullptr;
  std::vector<AlignRule> rules_;
  int replicated_ = 0;
};

}  // namespace txm::predlib
