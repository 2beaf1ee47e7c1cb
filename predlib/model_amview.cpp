// Handlers of the abstract-machine-view calls.
#include "predlib/model_amview.h"

#include <cmath>

#include "predlib/rts_call.h"
#include "predlib/state.h"
#include "predlib/vm.h"

namespace txm::predlib {

PSInfoEntry* FindProcSystem(int id) { return PSInfo.Find(id); }

AMViewEntry* FindAMView(int id) { return AMViews.Find(id); }

void SetProcWeights(int ps_id, int view_id, const std::vector<double>& w) {
  PSInfoEntry* ps = ps_id != 0 ? FindProcSystem(ps_id) : nullptr;
  const VM* M = ps ? ps->vm : currentVM;
  AMViewEntry* view = FindAMView(view_id);
  if (!M || !view) return;
  const int n = M->GetProcCount();
  const int rank = M->Rank();
  double minPower = 100000.0;
  for (int i = 0; i < n; ++i)
    if (M->GetProcPower(i) < minPower) minPower = M->GetProcPower(i);

  std::vector<double> out;
  std::vector<int> coords;
  int o = 0;
  for (int k = 1; k <= rank; ++k) {
    const int nk = M->GetDimSize(k);
    auto given = [&](int c) { return o + c < static_cast<int>(w.size()) ? w[o + c] : 1.0; };
    double m = 10000000.0;
    for (int c = 0; c < nk; ++c)
      if (given(c) < m) m = given(c);
    const int perPlane = n / nk;
    for (int c = 0; c < nk; ++c) {
      double s = 0.0;
      for (int r = 0; r < n; ++r) {
        M->MultiIndexOf(r, coords);
        if (coords[k - 1] == c) s += std::pow(M->GetProcPower(r) / minPower, 1.0 / rank);
      }
      s = s / perPlane;
      out.push_back(s * (given(c) / m));
    }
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

void RtsCall::DistributeAMView() {
  const auto& p = Get<DistributeAMViewParams>();
  if (!FindAMView(p.AMViewID)) return;
  PSInfoEntry* ps = FindProcSystem(p.PSID);
  VM* machine = ps ? ps->vm : currentVM;
  if (FindAMView(p.AMViewID)->view->GetWeights().IsEmpty()) {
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

void RtsCall::ModelAMCall() {
  switch (code) {
    case 11: CreateAMView(); break;
    case 27: DistributeAMView(); break;
    case 26: DeleteAMView(); break;
    case 3: SetMultiples(); break;
    case 42: break;
    default: ModelDefaultCall(); break;
  }
}

}  // namespace txm::predlib
