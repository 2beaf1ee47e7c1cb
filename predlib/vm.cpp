/*
 * Builds processor grids, either as a whole machine or as a grid derived from a parent machine.
 * Each constructor checks the rank, then sets the processor count that sizes the numbering, and
 * starts with neutral weights. Derived grids copy the parent's network parameters and powers, and
 * differ in how they fill the numbering that leads from a local processor to its power.
 */
#include "predlib/vm.h"

#include <cstdio>
#include <string>

#include "predlib/state.h"
#include "predlib/stop.h"

namespace txm::predlib {

namespace {

int SumOf(const std::vector<int>& sizes) {
  int sum = 0;
  for (int s : sizes) sum += s;
  return sum;
}

}  // namespace

void VM::CheckRank() const {
  if (Rank() >= 1 && Rank() <= 4) return;
  PredictorLog << "VM rank more then 4 (rank = " << Rank() << ")" << std::endl;
  PredictorPrintStop("VM rank more then 4 (rank = " + std::to_string(Rank()) + ")\n");
}

VM::VM(const std::vector<int>& sizes, int net_type, int channels, double time_scale,
       double tstart, double tbyte, double further, const std::vector<double>& powers)
    : Space(sizes), net_type_(net_type), channels_(channels), time_scale_(time_scale),
      tstart_(tstart), tbyte_(tbyte), further_(further) {
  CheckRank();
  ProcCount();
  // One weight per coordinate of each dimension, not per processor: a 2 x 3 grid has 5 weights and
  // 6 processors.
  weight_.assign(SumOf(sizes_), 1.0);
  weight2_ = weight_;
  // A machine description with fewer powers than processors leaves the rest
  // at the neutral power 1.
  powers_.assign(proc_count_, 1.0);
  for (int i = 0; i < proc_count_ && i < static_cast<int>(powers.size()); ++i) powers_[i] = powers[i];
  numbering_.resize(proc_count_);
  for (int i = 0; i < proc_count_; ++i) numbering_[i] = i;
}

VM::VM(const std::vector<int>& sizes, int net_type, int channels, double time_scale,
       double tstart, double tbyte, const std::vector<double>& powers)
    : VM(sizes, net_type, channels, time_scale, tstart, tbyte, 1.0, powers) {}

void VM::CopyMachine(const VM& parent) {
  net_type_ = parent.net_type_;
  channels_ = parent.channels_;
  time_scale_ = parent.time_scale_;
  tstart_ = parent.tstart_;
  tbyte_ = parent.tbyte_;
  further_ = parent.further_;
  // Sub-machines keep the parent's powers: their numbering holds the
  // parent's processor numbers, which index them.
  powers_ = parent.powers_;
}

// Each local coordinate is shifted by its offset, so with offsets {1, 0} local (1, 1) is parent
// (2, 1). Missing offsets count as 0, as do local coordinates in dimensions this grid lacks.
VM::VM(const std::vector<int>& offsets, const std::vector<int>& sizes, VM* parent)
    : Space(sizes), parent_(parent) {
  CheckRank();
  CopyMachine(*parent);
  ProcCount();
  weight_.assign(SumOf(sizes_), 1.0);
  weight2_ = weight_;
  numbering_.resize(proc_count_);
  std::vector<int> c, pc(parent->Rank(), 0);
  for (int i = 0; i < proc_count_; ++i) {
    MultiIndexOf(i, c);
    for (int d = 0; d < parent->Rank(); ++d)
      pc[d] = (d < static_cast<int>(offsets.size()) ? offsets[d] : 0) + (d < Rank() ? c[d] : 0);
    // Going through the parent's numbering keeps nested sub-grids on the numbers that index the
    // copied powers.
    numbering_[i] = parent->GetProcNumber(parent->GetLI(pc));
  }
}

VM::VM(const std::vector<int>& sizes, VM* parent) : Space(sizes), parent_(parent) {
  CheckRank();
  CopyMachine(*parent);
  ProcCount();
  weight_.assign(SumOf(sizes_), 1.0);
  weight2_ = weight_;
  numbering_ = parent->numbering_;
  // A smaller grid keeps the parent's first numbers; in a larger one the extra processors all get
  // number 0.
  numbering_.resize(proc_count_, 0);
}

VM::~VM() { parent_ = nullptr; }

int VM::ProcCount() {
  proc_count_ = GetTotalSize();
  return proc_count_;
}

void VM::SetWeights(const std::vector<double>& weights) {
  PredictorAssert(weights.size() == weight_.size(), "Aweight.size() == weight.size()", "vm");
  weight_ = weights;
  weight2_ = weights;
}

int GetCurrentProcCount() { return currentVM->GetProcCount(); }

}  // namespace txm::predlib
