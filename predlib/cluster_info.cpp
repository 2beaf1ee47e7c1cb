/*
 * Grows a cluster's processor table on demand and ends the run with a numbered message when the
 * cluster description is faulty.
 */
#include "predlib/cluster_info.h"

#include <string>

#include "predlib/stop.h"

namespace txm::predlib {

ClusterInfo& ClusterInfo::SetNumber(unsigned n) {
  // Entries already in procs keep the cluster number they were created with.
  number = n;
  return *this;
}

void ClusterInfo::AddProc(int p, double power) {
  // ClusterError does not return, so a negative p is not used as an index below.
  if (p < 0) ClusterError(1);
  if (p < static_cast<int>(procs.size())) {
    procs[p].proc = p;
    procs[p].power = power;
    return;
  }
  // Filling the gap keeps entry i describing processor i: with two entries, p = 5 first adds 2, 3
  // and 4.
  for (int i = static_cast<int>(procs.size()); i < p; ++i) procs.push_back({number, i, 1.0});
  procs.push_back({number, p, power});
}

void ClusterError(int code) {
  const char* text = "smthg wrong ";
  switch (code) {
    case 1: text = "in ClusterInfo proc num cannot be less the 0 \n"; break;
    case 2: text = "Enable to add a cluster - cluster with this number already exists \n"; break;
    case 4: text = " Wrong range for mapping processors \n"; break;
    case 6:
      text = "wrong parameter for system topology:  size of mapped peocessors less then modelling "
             "proccessor's system (from command line) \n";
      break;
    default: break;
  }
  // The description is unusable: its caller hears of it.
  PredictorPrintStop("Error " + std::to_string(code) + " :" + text);
}

}  // namespace txm::predlib
