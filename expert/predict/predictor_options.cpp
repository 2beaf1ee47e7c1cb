/*
 * Builds the description of the machine and hands it to the model. Processors are entered into
 * clusters, then copied into Mapping in the order the modelled run uses them, with Powers
 * repeating their powers. Grid topologies wait in queues: GetMachine joins the front one with the
 * mapped powers, and DropTopology removes it.
 */
#include "expert/predict/predictor_options.h"

#include <cstddef>
#include <utility>

#include "model/run_state.h"
#include "predlib/model_amview.h"

namespace txm::expert::predict {

using std::size_t;

namespace {

struct SearchSettingPart {
  int value = 0;
};

}  // namespace

int& search_setting() { return model::run_state().part<SearchSettingPart>().value; }

// Keeps a cluster's index equal to its number by filling any gap: asking an empty set for cluster
// 3 creates clusters 0 to 3. A negative number is ignored.
void ClusterSet::AddCluster(int k) {
  if (k < 0) return;
  if (k < static_cast<int>(clusters.size())) {
    clusters[static_cast<size_t>(k)].SetNumber(static_cast<unsigned>(k));
    return;
  }
  for (int i = static_cast<int>(clusters.size()); i <= k; ++i) clusters.emplace_back(static_cast<unsigned>(i));
}

void ClusterSet::AddProc(int k, int p, double power) {
  AddCluster(k);
  clusters[static_cast<size_t>(k)].AddProc(p, power);
}

void ClusterSet::GetPowers(std::vector<double>& out) const {
  out.clear();
  for (const ClusterInfo& c : clusters)
    for (const ProcEntry& e : c.procs) out.push_back(e.power);
}

// Copies entries, so later changes to the cluster do not reach the mapping. With first 0, last 7
// and step 3 it takes 0, 3 and 6; a step below 1 counts as 1.
void MapProcRange(std::vector<ProcEntry>& out, int first, int last, int step, const ClusterInfo& cluster) {
  const int n = static_cast<int>(cluster.procs.size());
  if (first < 0 || n < last) predlib::ClusterError(4);
  if (step < 1) step = 1;
  // The bound i < n keeps the index inside the cluster even where last equals n, which the check
  // above lets through.
  for (int i = first; i <= last && i < n; i += step) out.push_back(cluster.procs[static_cast<size_t>(i)]);
}

PredictorOptions::PredictorOptions(int net_type, int channels, double tstart, double tbyte, int proc_count)
    : NetType(net_type), ChannelCount(channels), TStart(tstart), TByte(tbyte) {
  search_setting() = 0;
  // Power still has its member default of 1.0 here, as the constructor has no parameter for it.
  const double power = Power > 1e-9 ? Power : 1.0;
  Clusters.AddCluster(1);
  for (int p = 0; p < proc_count; ++p) Clusters.AddProc(1, p, power);
  if (proc_count > 0) MapProcRange(Mapping, 0, proc_count - 1, 1, Clusters.clusters[1]);
  for (const ProcEntry& e : Mapping) Powers.push_back(e.power);
}

void PredictorOptions::AddTopology(const std::vector<int>& sizes) {
  Sizes.push_back(sizes);
  Offsets.emplace_back(sizes.size(), 0);
}

void PredictorOptions::DropTopology() {
  if (!Offsets.empty()) Offsets.pop_front();
  if (!Sizes.empty()) Sizes.pop_front();
  if (!Weights.empty()) Weights.pop_front();
  predlib::CurrAMID = 0;
}

void PredictorOptions::MapAllByPower() {
  Mapping.clear();
  for (const ClusterInfo& c : Clusters.clusters)
    for (const ProcEntry& e : c.procs) Mapping.push_back(e);
  // An exchange sort: after each turn of q the largest power left stands at q, so 1, 3, 2 becomes
  // 3, 1, 2 and then 3, 2, 1.
  for (size_t q = 0; q < Mapping.size(); ++q)
    for (size_t r = q + 1; r < Mapping.size(); ++r)
      if (Mapping[q].power < Mapping[r].power) std::swap(Mapping[q], Mapping[r]);
  Powers.clear();
  for (const ProcEntry& e : Mapping) Powers.push_back(e.power);
}

void PredictorOptions::GetParams(int& net_type, double& tstart, double& tbyte, double& power,
                                 std::vector<double>& powers) const {
  net_type = NetType;
  tstart = TStart;
  tbyte = TByte;
  power = Power;
  powers.clear();
  for (const ProcEntry& e : Mapping) powers.push_back(e.power);
}

void PredictorOptions::GetMachine(MachineParams& out) {
  out.sizes = Sizes.empty() ? std::vector<int>{} : Sizes.front();
  if (!Offsets.empty()) {
    out.offsets = Offsets.front();
    Offsets.pop_front();
  } else {
    out.offsets.assign(out.sizes.size(), 0);
  }
  out.net_type = NetType;
  out.channels = ChannelCount;
  out.scale = Scale;
  out.tstart = TStart;
  out.tbyte = TByte;
  out.factor = 1.0;
  // The number of processors in the grid: sizes 2 and 3 give 6. Without a topology, or with a size
  // of zero or less, it is 0 and no powers are handed out.
  size_t n = 0;
  if (!Sizes.empty()) {
    n = 1;
    for (int s : Sizes.front()) n *= static_cast<size_t>(s > 0 ? s : 0);
  }
  out.powers.clear();
  const double fallback = Power > 1e-9 ? Power : 1.0;
  // With 4 mapped processors and a grid of 6, the last two get the fallback power.
  for (size_t i = 0; i < n; ++i) out.powers.push_back(i < Mapping.size() ? Mapping[i].power : fallback);
}

}  // namespace txm::expert::predict
