// One machine of a machine file (*.cms): the cost model of a cluster.
#pragma once

#include <string>

namespace txm::expert {

struct Machine {
  int id = 0;
  std::string name;
  int comm_type = 0;  // 2 Myrinet, 0 Ethernet
  double TStart = 0.0;
  double TByte = 0.0;
  int proc_num = 0;
  int proc_perf = 0;
};

}  // namespace txm::expert
