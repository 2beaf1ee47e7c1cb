// Handlers of the abstract-machine-view calls.
#include "predlib/model_amview.h"

#include <cmath>
#include <memory>

#include "predlib/rts_call.h"
#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::predlib {

// The current abstract machine and processor system, with 0 for none. AMStack holds the outer
// machines' IDs while PushAM has an inner one current.
int CurrAMID = 0;
std::vector<int> AMStack;
int CurrPSID = 0;

namespace {

// The machines of the processor systems; the table entries only point at them.
std::vector<std::unique_ptr<VM>> SystemMachines;

// Takes ownership and returns a plain pointer for the table. The pointer survives growth of the
// vector, since only the owning pointers move, and stays valid until ResetProcSystems.
VM* Keep(std::unique_ptr<VM> vm) {
  SystemMachines.push_back(std::move(vm));
  return SystemMachines.back().get();
}

// The machine of an abstract machine's processor system, or null.
VM* MachineOfAM(int am_id) {
  AMInfoEntry* am = AMInfo.Find(am_id);
  PSInfoEntry* ps = am ? PSInfo.Find(am->PS_ID) : nullptr;
  return ps ? ps->vm : nullptr;
}

}  // namespace

// Destroys the kept machines, so pointers obtained from Keep must not be used afterwards.
void ResetProcSystems() {
  CurrAMID = 0;
  AMStack.clear();
  CurrPSID = 0;
  SystemMachines.clear();
}

PSInfoEntry* FindProcSystem(int id) { return PSInfo.Find(id); }

AMViewEntry* FindAMView(int id) { return AMViews.Find(id); }

namespace {

// System 0 and unknown systems fall back to the current machine. A known system without a machine
// yields null, which callers have to check.
const VM* MachineOfSystem(int ps_id) {
  PSInfoEntry* ps = ps_id != 0 ? FindProcSystem(ps_id) : nullptr;
  return ps ? ps->vm : currentVM;
}

// Per coordinate of every machine dimension, the power of the processors
// in that plane relative to the weakest processor.
std::vector<double> PowerFactors(const VM& M) {
  // The factors of all dimensions lie end to end. The root spreads a processor's power over the
  // dimensions: on a 2x2 grid with powers 1, 1, 1 and 4, the planes holding the strong processor
  // get (1 + 2) / 2 = 1.5 and the others 1.
  const int n = M.GetProcCount();
  const int rank = M.Rank();
  double minPower = 100000.0;
  for (int i = 0; i < n; ++i)
    if (M.GetProcPower(i) < minPower) minPower = M.GetProcPower(i);
  std::vector<double> out;
  std::vector<int> coords;
  for (int k = 1; k <= rank; ++k) {
    const int nk = M.GetDimSize(k);
    const int perPlane = n / nk;
    for (int c = 0; c < nk; ++c) {
      double s = 0.0;
      for (int r = 0; r < n; ++r) {
        M.MultiIndexOf(r, coords);
        if (coords[k - 1] == c) s += std::pow(M.GetProcPower(r) / minPower, 1.0 / rank);
      }
      out.push_back(s / perPlane);
    }
  }
  return out;
}

}  // namespace

// The weights use the same end-to-end layout as PowerFactors, and missing ones count as 1. Each
// dimension is scaled by its own smallest weight, so 2 and 4 on equal processors become 1 and 2.
// An unknown view or missing machine leaves everything unchanged.
void SetProcWeights(int ps_id, int view_id, const std::vector<double>& w) {
  const VM* M = MachineOfSystem(ps_id);
  AMViewEntry* view = FindAMView(view_id);
  if (!M || !view) return;
  const std::vector<double> factor = PowerFactors(*M);
  std::vector<double> out;
  int o = 0;
  for (int k = 1; k <= M->Rank(); ++k) {
    const int nk = M->GetDimSize(k);
    auto given = [&](int c) { return o + c < static_cast<int>(w.size()) ? w[o + c] : 1.0; };
    double m = 10000000.0;
    for (int c = 0; c < nk; ++c)
      if (given(c) < m) m = given(c);
    // A weight of 0 (a processor without a block) must not divide the rest.
    if (m <= 0.0) m = 1.0;
    for (int c = 0; c < nk; ++c) out.push_back(factor[o + c] * (given(c) / m));
    o += nk;
  }
  view->view->SetWeights(DistWeights(ps_id, out));
}

void RtsCall::CreateAMView() {
  const auto& p = Get<CreateAMViewParams>();
  auto view = std::make_unique<AMView>(p.SizeArray);
  AMViewEntry& e = AMViews.Add(p.AMViewID);
  e.AM_ID = p.AMID;
  e.view = std::move(view);
}

// Weights set earlier, for instance by SetGenBlock, are kept. A view without any gets equal ones,
// which SetProcWeights turns into shares by processor power before DissAM runs.
void RtsCall::DistributeAMView() {
  const auto& p = Get<DistributeAMViewParams>();
  if (!FindAMView(p.AMViewID)) return;
  PSInfoEntry* ps = FindProcSystem(p.PSID);
  VM* machine = ps ? ps->vm : currentVM;
  if (FindAMView(p.AMViewID)->view->GetWeights().IsEmpty()) {
    // One weight per coordinate of each dimension, not per processor: a 2x3 grid needs 5.
    int count = 0;
    for (int s : machine->GetSizes()) count += s;
    SetProcWeights(ps ? p.PSID : 0, p.AMViewID, std::vector<double>(count, 1.0));
  }
  FindAMView(p.AMViewID)->view->DissAM(machine, p.AxisArray, p.DistrParamArray);
}

void RtsCall::DeleteAMView() { AMViews.Remove(Get<IdParams>().ID); }

void RtsCall::SetMultiples() {
  const auto& p = Get<MultiplesParams>();
  if (AMViewEntry* e = FindAMView(p.AMViewID)) e->view->SetMultiples(p.Multiples);
}

// Weights under which the blocks come out at the given sizes: each block
// size over the power that SetProcWeights will multiply it by.
void RtsCall::SetGenBlock() {
  const auto& p = Get<GenBlockParams>();
  if (p.DoubleSign == 0)
    PredictorPrintStop("ERROR: genblk in this version of Predictor not support DoubleSign=0 \n");
  const VM* M = MachineOfSystem(p.PSID);
  PredictorAssert(M != nullptr, "vm != NULL", "modelmps_am");
  const std::vector<double> factor = PowerFactors(*M);
  std::vector<double> w;
  int o = 0;
  for (int k = 1; k <= M->Rank(); ++k) {
    const int nk = M->GetDimSize(k);
    const std::vector<int>* sizes =
        k - 1 < static_cast<int>(p.BlockSizes.size()) && !p.BlockSizes[k - 1].empty()
            ? &p.BlockSizes[k - 1]
            : nullptr;
    // Sizes 10 and 30 on powers 1 and 2 give weights 10 and 15; SetProcWeights then makes 1 x 1
    // and 2 x 1.5, the wanted ratio 1 to 3. Processors beyond a given list get 0, and a dimension
    // without a list gets equal blocks.
    for (int c = 0; c < nk; ++c) {
      const double b = sizes ? (c < static_cast<int>(sizes->size()) ? (*sizes)[c] : 0) : 1.0;
      w.push_back(b / factor[o + c]);
    }
    o += nk;
  }
  SetProcWeights(p.PSID, p.AMViewID, w);
}

void RtsCall::CreatePSByRanges() {
  const auto& p = Get<CreatePSParams>();
  std::vector<int> sizes;
  // Both ends belong to the range, so 2..5 gives size 4.
  for (size_t i = 0; i < p.InitIndexArray.size() && i < p.LastIndexArray.size(); ++i)
    sizes.push_back(p.LastIndexArray[i] - p.InitIndexArray[i] + 1);
  VM* vm = Keep(std::make_unique<VM>(p.InitIndexArray, sizes, currentVM));
  PSInfo.Add(p.PSID).vm = vm;
}

// Unlike CreatePSByRanges, this also copies the new machine over the one currentVM points to, so
// holders of that pointer see the new shape. The table refers to the kept object.
void RtsCall::CreatePSBySizes() {
  const auto& p = Get<CreatePSParams>();
  VM* vm = Keep(std::make_unique<VM>(p.SizeArray, currentVM));
  *currentVM = *vm;
  PSInfo.Add(p.PSID).vm = vm;
}

// Only the table entry goes; the machine stays in SystemMachines, so currentVM may still point to
// it.
void RtsCall::DeletePS() { PSInfo.Remove(Get<IdParams>().ID); }

// Only a machine created while none is current becomes current; later calls just make sure the
// entry exists.
void RtsCall::CreateAM() {
  const int id = Get<AMParams>().AMID;
  if (!AMInfo.Find(id)) AMInfo.Add(id);
  if (CurrAMID != 0) return;
  CurrAMID = id;
  if (CurrPSID == 0) return;
  AMInfo.Find(id)->PS_ID = CurrPSID;
  if (!PSInfo.Find(CurrPSID)) PSInfo.Add(CurrPSID);
  PSInfo.Find(CurrPSID)->vm = currentVM;
}

void RtsCall::CreateAMEntry() { AMInfo.Add(Get<AMParams>().AMID); }

// Applies to the current abstract machine, so CreateAM has to come first. A system already in the
// table keeps its own machine.
void RtsCall::MapAM() {
  const int ps = Get<AMParams>().PSID;
  AMInfoEntry* am = AMInfo.Find(CurrAMID);
  PredictorAssert(am != nullptr, "am != NULL", "modelmps_am");
  PredictorAssert(currentVM != nullptr, "currentVM != NULL", "modelmps_am");
  am->PS_ID = ps;
  if (!PSInfo.Find(ps)) PSInfo.Add(ps).vm = currentVM;
  CurrPSID = ps;
}

// Records the link only; currentVM follows when PushAM enters this abstract machine.
void RtsCall::SetAMProcSystem() {
  const auto& p = Get<AMParams>();
  AMInfoEntry* am = AMInfo.Find(p.AMID);
  PredictorAssert(am != nullptr, "am != NULL", "modelmps_am");
  am->PS_ID = p.PSID;
}

// The abstract machine must already be tied to a system that has a machine, or the assertion
// fails.
void RtsCall::PushAM() {
  AMStack.push_back(CurrAMID);
  CurrAMID = Get<AMParams>().AMID;
  currentVM = MachineOfAM(CurrAMID);
  PredictorAssert(currentVM != nullptr, "currentVM != NULL", "modelmps_am");
}

void RtsCall::PopAM() {
  if (AMStack.empty()) return;
  CurrAMID = AMStack.back();
  AMStack.pop_back();
  // Back at the bottom, the machine of the candidate grid.
  VM* vm = MachineOfAM(CurrAMID);
  // An outer abstract machine without a system of its own falls back to RootVM.
  currentVM = vm ? vm : RootVM;
}

// Code 42 is accepted without effect, while codes not listed go to ModelDefaultCall.
void RtsCall::ModelAMCall() {
  switch (code) {
    case 11: CreateAMView(); break;
    case 27: DistributeAMView(); break;
    case 26: DeleteAMView(); break;
    case 3: SetMultiples(); break;
    case 10: CreateAM(); break;
    case 13: MapAM(); break;
    case 77: CreatePSByRanges(); break;
    case 78: CreatePSBySizes(); break;
    case 79: DeletePS(); break;
    case 80: SetGenBlock(); break;
    case 82: SetAMProcSystem(); break;
    case 83: PushAM(); break;
    case 84: PopAM(); break;
    case 85: CreateAMEntry(); break;
    case 42: break;
    default: ModelDefaultCall(); break;
  }
}

}  // namespace txm::predlib
