// Processor grids (virtual machines) with their network parameters.
#pragma once

#include <vector>

#include "predlib/space.h"

namespace txm::predlib {

// Network types of a machine.
enum NetType { kEthernet = 0, kTransputer = 1, kMyrinet = 2 };

// A processor grid of rank 1 to 4 with the network parameters of its machine.
class VM : public Space {
 public:
  // Times in seconds; powers are indexed by processor number.
  VM(const std::vector<int>& sizes, int net_type, int channels, double time_scale,
     double tstart, double tbyte, double further, const std::vector<double>& powers);
  VM(const std::vector<int>& sizes, int net_type, int channels, double time_scale,
     double tstart, double tbyte, const std::vector<double>& powers);
  // A sub-grid of parent starting at the offsets.
  VM(const std::vector<int>& offsets, const std::vector<int>& sizes, VM* parent);
  // A grid of other sizes keeping the parent's numbering.
  VM(const std::vector<int>& sizes, VM* parent);
  ~VM();

  int ProcCount();
  int GetProcCount() const { return proc_count_; }
  int GetProcNumber(int i) const { return numbering_[i]; }
  double GetProcPower(int i) const { return powers_[GetProcNumber(i)]; }
  int GetNetType() const { return net_type_; }
  double GetTStart() const { return tstart_; }
  double GetTByte() const { return tbyte_; }
  int GetChannelCount() const { return channels_; }
  double GetTimeScale() const { return time_scale_; }
  VM* GetParent() const { return parent_; }
  const std::vector<double>& GetWeights() const { return weight_; }
  void SetWeights(const std::vector<double>& weights);

 private:
  void CheckRank() const;
  void CopyMachine(const VM& parent);

  VM* parent_ = nullptr;
  int net_type_ = kEthernet;
  int channels_ = 0;
  double time_scale_ = 0.0;
  double tstart_ = 0.0;
  double tbyte_ = 0.0;
  double further_ = 0.0;
  int proc_count_ = 0;
  std::vector<int> numbering_;
  std::vector<double> weight_;
  std::vector<double> weight2_;
  std::vector<double> powers_;
};

// Processor count of currentVM.
int GetCurrentProcCount();

}  // namespace txm::predlib
