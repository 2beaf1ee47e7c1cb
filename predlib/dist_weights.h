// Processor weights of a template's distribution.
#pragma once

#include <vector>

namespace txm::predlib {

// Processor weights of a view: one per coordinate of every machine
// dimension, dimension after dimension, made for one processor system.
class DistWeights {
 public:
  DistWeights() = default;
  DistWeights(int ps_id, const std::vector<double>& weights);

  int GetPSID() const { return ps_id_; }
  int GetSize() const { return static_cast<int>(weights_.size()); }
  bool IsEmpty() const { return weights_.empty(); }
  const std::vector<double>& GetWeights() const { return weights_; }
  void GetWeights(std::vector<double>& out) const { out = weights_; }

 private:
  int ps_id_ = 0;
  std::vector<double> weights_;
};

}  // namespace txm::predlib
