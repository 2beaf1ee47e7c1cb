// Clusters of the machine description and their processors' powers.
#pragma once

#include <vector>

namespace txm::predlib {

// One processor of a cluster with its relative power.
struct ProcEntry {
  unsigned cluster = 0;
  int proc = 0;
  double power = 1.0;
};

// A cluster of the machine description; its number comes first. Entry i of
// procs describes processor i.
struct ClusterInfo {
  unsigned number = 0;
  std::vector<ProcEntry> procs;

  ClusterInfo() = default;
  explicit ClusterInfo(unsigned n) : number(n) {}

  ClusterInfo& SetNumber(unsigned n);
  // Sets processor p's power, first adding processors of power 1.0 up to p.
  void AddProc(int p, double power);
};

// Reports a fault of the cluster description and ends the program.
[[noreturn]] void ClusterError(int code);

}  // namespace txm::predlib
