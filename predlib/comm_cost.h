// Communication matrices and their time on the machine's network.
#pragma once

#include <vector>

namespace txm::predlib {

class Block;
class DArray;
class LoopBlock;
class ShadowDim;
class VM;

// When set, GetCost leaves each processor's share of the time here.
extern std::vector<double>* CommProcTimes;

// Bytes every processor sends to every other one in one communication step,
// and the time of that step on the machine's network. Rows and columns are
// machine processor numbers; the matrix is sized by RootVM.
class CommCost {
 public:
  CommCost() = default;
  explicit CommCost(VM* vm);
  virtual ~CommCost() = default;
  CommCost(const CommCost&) = default;
  CommCost& operator=(const CommCost&) = default;

  bool IsEmpty() const { return vm_ == nullptr; }
  VM* GetVM() const { return vm_; }
  int ProcCount() const;
  // Seconds; on Myrinet the lower triangle is first made symmetric.
  double GetCost();

  // Shadow renewal of the array's blocks along the given dimensions.
  void BoundUpdate(const DArray& da, const std::vector<ShadowDim>& dims, bool corners);
  // Each holder of a part of the section sends it to every processor holding none of it.
  void CopyUpdate(const DArray& da, const Block& section);
  // Processor proc sends every other processor the part of the section it holds.
  void CopyUpdateDistr(const DArray& da, const Block& section, int proc);
  // A change of distribution from the old to the new state of an array.
  void Update(const DArray& old_state, const DArray& new_state);

  // The pipelined execution of an ACROSS loop over the processors' blocks,
  // booked on CurrInterval; this matrix is the loop's ACROSS group's. False
  // when the loop cannot be modelled and nothing was booked.
  bool ModelAcross(double loop_time, long long iter_count, std::vector<LoopBlock>& blocks,
                   int elem_size, bool exchange_booked = false);

  std::vector<std::vector<int>> Transfer;

 private:
  void Add(int from, int to, long long bytes);
  double EthernetCost() const;
  double TransputerCost() const;
  double MyrinetCost();

  VM* vm_ = nullptr;
};

}  // namespace txm::predlib
