// One machine of a machine file (*.cms): the cost model of a cluster.
#pragma once

#include <string>

namespace txm::expert {

// A machine's network, by the predictor's numbers for it (the expert proper
// does not see the predictor; expert/predict holds the two equal).
enum MachineNet : int { NET_ETHERNET = 0, NET_MYRINET = 2 };

struct Machine {
  int id = 0;
  std::string name;
  int comm_type = NET_ETHERNET;
  double TStart = 0.0;
  double TByte = 0.0;
  int proc_num = 0;
  int proc_perf = 0;
};

}  // namespace txm::expert
