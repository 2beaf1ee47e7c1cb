#pragma once

#include <vector>

#include "call_fixture.h"
#include "predlib/call_params.h"

namespace txm::predlib::tests {

// Run-time calls of an ACROSS loop as the scheme replay issues them.

constexpr int kAcrossView = 0xA00001, kAcrossArray = 0x100001, kAcrossLoop = 0xC00001;
constexpr int kAcrossLowGroup = 0xB00001, kAcrossHighGroup = 0xB00002;

inline void across_view(const std::vector<int>& sizes, const std::vector<int>& axis) {
  using namespace txm::predlib;
  CreateAMViewParams v;
  v.AMViewID = kAcrossView;
  v.SizeArray = sizes;
  Issue(11, v);
  DistributeAMViewParams d;
  d.AMViewID = kAcrossView;
  d.AxisArray = axis;
  Issue(27, d);
}

// An array of the view's shape, aligned on it dimension by dimension.
inline void across_array(const std::vector<int>& sizes, const std::vector<int>& widths, int elem = 8) {
  using namespace txm::predlib;
  CreateArrayParams p;
  p.ArrayPtr = kAcrossArray;
  p.ElementSize = elem;
  p.SizeArray = sizes;
  p.LowShdWidthArray = p.HiShdWidthArray = widths;
  Issue(9, p);
  AlignArrayParams a;
  a.ArrayPtr = kAcrossArray;
  a.TargetArrayPtr = a.TargetAMViewID = kAcrossView;
  a.TargetKind = 1;
  for (size_t i = 1; i <= sizes.size(); ++i) {
    a.AxisArray.push_back(static_cast<int>(i));
    a.CoeffArray.push_back(1);
    a.ConstArray.push_back(0);
  }
  Issue(12, a);
}

// A loop of the given bounds, created and mapped on the array by the axes
// (one per array dimension, -1 for none).
inline void across_loop(const std::vector<int>& axis, const std::vector<int>& first,
                 const std::vector<int>& last, const std::vector<int>& step,
                 std::vector<int> coef = {}) {
  using namespace txm::predlib;
  CreateParLoopParams c;
  c.ID = kAcrossLoop;
  c.Rank = static_cast<int>(first.size());
  Issue(32, c);
  MapParLoopParams m;
  m.ID = kAcrossLoop;
  m.ArrayPtr = kAcrossArray;
  m.TargetKind = 2;
  m.AxisArray = axis;
  if (coef.empty())
    for (int a : axis) coef.push_back(a > 0 ? 1 : 0);
  m.CoeffArray = coef;
  m.ConstArray.assign(axis.size(), 0);
  m.InitIndexArray = first;
  m.LastIndexArray = last;
  m.StepArray = step;
  Issue(33, m);
}

// The two groups of the ACROSS clause (low widths, high widths), inserted
// without corners, bound to the loop.
inline void across_groups(const std::vector<int>& low, const std::vector<int>& high) {
  using namespace txm::predlib;
  const std::vector<int> zeros(low.size(), 0);
  for (int g : {kAcrossLowGroup, kAcrossHighGroup}) {
    CreateShadowGroupParams c;
    c.ShadowGroupID = g;
    Issue(60, c);
    InsertShadowParams s;
    s.ShadowGroupID = g;
    s.ArrayPtr = kAcrossArray;
    s.DimFlag = 1;
    s.LowShdWidthArray = g == kAcrossLowGroup ? low : zeros;
    s.HiShdWidthArray = g == kAcrossLowGroup ? zeros : high;
    Issue(62, s);
  }
  ShadowInLoopParams s;
  s.AcrossGroupID = kAcrossLowGroup;
  s.RenewGroupID = kAcrossHighGroup;
  Issue(70, s);
}

inline void across_exec(int first_part, double t, double t2 = 1e-6) {
  using namespace txm::predlib;
  ExecParLoopParams e;
  e.ID = kAcrossLoop;
  e.FirstPart = first_part;
  Issue(55, e, t, t2);
}

}  // namespace txm::predlib::tests
