// The machine a version is predicted on: its network, its processors
// grouped into clusters with their powers, the processors of the modelled
// run, and a queue of processor-grid topologies.
#pragma once

#include <deque>
#include <vector>

#include "predlib/cluster_info.h"
#include "predlib/vm.h"

namespace txm::expert::predict {

using predlib::ClusterInfo;
using predlib::ProcEntry;

// Clusters indexed by their number.
struct ClusterSet {
  std::vector<ClusterInfo> clusters;

  void AddCluster(int k);
  void AddProc(int k, int p, double power);
  void GetPowers(std::vector<double>& out) const;
};

// Appends the cluster's processors first, first + step, ... up to last.
void MapProcRange(std::vector<ProcEntry>& out, int first, int last, int step, const ClusterInfo& cluster);

// Receives the options' "search" value; nothing reads it.
int& search_setting();  // the current run's

// What GetMachine hands to the machine model.
struct MachineParams {
  std::vector<int> offsets;
  std::vector<int> sizes;
  int net_type = predlib::kEthernet;
  int channels = 0;
  double scale = 1.0;
  double tstart = 0.0;  // microseconds
  double tbyte = 0.0;   // microseconds
  double factor = 1.0;
  std::vector<double> powers;
};

class PredictorOptions {
 public:
  // Times in microseconds; processors 0 .. proc_count - 1 of cluster 1, all mapped.
  PredictorOptions(int net_type, int channels, double tstart, double tbyte, int proc_count);

  void AddTopology(const std::vector<int>& sizes);
  // Removes the front topology and its weights; the processor systems'
  // saved abstract machine is forgotten.
  void DropTopology();
  // Every processor of every cluster, the most powerful first.
  void MapAllByPower();
  void GetParams(int& net_type, double& tstart, double& tbyte, double& power, std::vector<double>& powers) const;
  // The front topology (its offsets leave the queue) and one power per
  // processor of it. Processors the mapping lacks get the default power, so
  // a machine of fewer processors than the grid is still predicted.
  void GetMachine(MachineParams& out);

  std::deque<std::vector<int>> Offsets;
  std::deque<std::vector<int>> Sizes;
  std::deque<std::vector<double>> Weights;
  int NetType = predlib::kEthernet;
  int ChannelCount = 0;
  double TStart = 0.0;
  double TByte = 0.0;
  double Power = 1.0;
  double Scale = 1.0;
  ClusterSet Clusters;
  std::vector<ProcEntry> Mapping;
  std::vector<double> Powers;
};

}  // namespace txm::expert::predict
