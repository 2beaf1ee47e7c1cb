#pragma once

#include <memory>
#include <vector>

#include "predlib/interval.h"
#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::predlib::tests {

// One Ethernet machine of the given grid made current, zeroed clocks and a
// fresh root interval, as the grid search sets them up per candidate.
class Machine {
 public:
  explicit Machine(const std::vector<int>& sizes, int net_type = txm::predlib::kEthernet) {
    using namespace txm::predlib;
    int n = 1;
    for (int s : sizes) n *= s;
    vm = std::make_unique<VM>(sizes, net_type, 4, 1.0, 1e-4, 1e-8, 1.0,
                              std::vector<double>(n, 1.0));
    currentVM = RootVM = vm.get();
    GlobalProcCount = vm->GetProcCount();
    ProcClocks.assign(GlobalProcCount, 0.0);
    IntervalCounter = 0;
    IntervalLevel = 0;
    root = std::make_unique<Interval>(0);
    CurrInterval = root.get();
  }
  ~Machine() {
    using namespace txm::predlib;
    CurrInterval = nullptr;
    currentVM = RootVM = nullptr;
  }

  std::unique_ptr<txm::predlib::VM> vm;
  std::unique_ptr<txm::predlib::Interval> root;
};

}  // namespace txm::predlib::tests
