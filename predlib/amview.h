// Templates (abstract machine views) distributed in blocks over a machine.
#pragma once

#include <vector>

#include "predlib/dist_rule.h"
#include "predlib/dist_weights.h"
#include "predlib/space.h"

namespace txm::predlib {

class DArray;
class VM;

// A template (abstract machine view) on which arrays and loops are aligned,
// distributed in blocks over the dimensions of a machine.
class AMView : public Space {
 public:
  explicit AMView(const std::vector<int>& sizes);
  // Copies the shape, the rules, the machine and the idle counts; the copy
  // has no arrays, multiples or weights.
  AMView(const AMView& other);
  AMView& operator=(const AMView&) = delete;
  ~AMView() = default;

  bool IsDistributed() const { return vm_ != nullptr; }
  VM* GetVM() const { return vm_; }
  void AddDA(DArray* array);
  int DelDA(DArray* array);
  const std::vector<DArray*>& GetArrays() const { return arrays_; }
  void DissAM(VM* machine, const std::vector<int>& axis, const std::vector<int>& params);
  // Redistributes on the view's own machine; the time unless new_view is set.
  double RDisAM(const std::vector<int>& axis, const std::vector<int>& params, int new_view);

  // Rules: entries 0..t-1 for template dimensions, t..t+m-1 for the machine's.
  const std::vector<DistRule>& GetDistRules() const { return rules_; }
  // The rule of template dimension j (from 1), or null.
  const DistRule* TemplateRule(int j) const;
  // The rule of machine dimension k (from 1), or null.
  const DistRule* MachineRule(int k) const;
  const std::vector<int>& GetIdle() const { return idle_; }
  const std::vector<int>& GetMultiples() const { return multiples_; }
  void SetMultiples(const std::vector<int>& multiples) { multiples_ = multiples; }
  const DistWeights& GetWeights() const { return weights_; }
  void SetWeights(const DistWeights& weights) { weights_ = weights; }

 private:
  VM* vm_ = nullptr;
  std::vector<DArray*> arrays_;
  std::vector<DistRule> rules_;
  std::vector<int> idle_;
  std::vector<int> multiples_;
  DistWeights weights_;
};

}  // namespace txm::predlib
