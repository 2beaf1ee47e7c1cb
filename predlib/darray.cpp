/*
 * Records how an array lies on a template and tells which machine dimension cuts each of its
 * dimensions. Alignment fills rules_ with one entry per own dimension, followed by one per
 * template dimension. Aligning on another array composes its rules with the new ones, so the
 * result refers straight to the target's view and the target must be aligned beforehand. GetMapDim
 * then follows an own dimension's rule through the view to the machine.
 */
#include "predlib/darray.h"

#include <cstdio>
#include <cstdlib>

#include "predlib/amview.h"
#include "predlib/state.h"
#include "predlib/stop.h"

namespace txm::predlib {

DArray::DArray(const std::vector<int>& sizes, const std::vector<int>& low_widths,
               const std::vector<int>& high_widths, int elem_size)
    : Space(sizes), low_(low_widths), high_(high_widths), elem_size_(std::abs(elem_size)) {}

// The copy has empty shadow widths and is not added to the view's arrays, so it can serve as a
// passive snapshot of the alignment.
DArray::DArray(const DArray& o)
    : Space(o), elem_size_(o.elem_size_), view_(o.view_), rules_(o.rules_),
      replicated_(o.replicated_) {}

DArray::DArray(const DArray& o, AMView* view) : DArray(o) { view_ = view; }

DArray& DArray::operator=(const DArray& o) {
  // Without this test a self-assignment would lose the shadow widths cleared below.
  if (this == &o) return *this;
  Space::operator=(o);
  low_.clear();
  high_.clear();
  elem_size_ = o.elem_size_;
  view_ = o.view_;
  rules_ = o.rules_;
  replicated_ = o.replicated_;
  return *this;
}

// Both halves start with defaults, which the loop over template dimensions overwrites. With r = 2,
// axis {2, 0}, coef {1, 0} and cons {3, 5}, own dimension 2 is aligned on template dimension 1
// with A = 1 and B = 3, template dimension 2 holds single position 5, and own dimension 1 stays
// whole.
void DArray::MakeAlignRules(int t, const std::vector<int>& axis, const std::vector<int>& coef,
                            const std::vector<int>& cons, std::vector<AlignRule>& rules) const {
  const int r = Rank();
  rules.clear();
  for (int i = 1; i <= r; ++i) rules.emplace_back(kAlignWhole, i, 0, 0, 0, 0);
  for (int j = 1; j <= t; ++j) rules.emplace_back(kAlignTemplate, 0, j, 0, 0, 0);
  // Entries beyond the end of a list read as 0.
  auto at = [](const std::vector<int>& v, int i) { return i < static_cast<int>(v.size()) ? v[i] : 0; };
  for (int j = 1; j <= t; ++j) {
    const int a = at(axis, j - 1);
    // A missing or negative axis means replication, whereas axis 0 or a zero coefficient means a
    // single position.
    if (j - 1 >= static_cast<int>(axis.size()) || a < 0) {
      rules[r + j - 1] = AlignRule(kAlignReplicated, 0, j, 0, 0, 0);
    } else if (at(coef, j - 1) != 0 && a != 0) {
      PredictorAssert(a <= r, "AAxisArray[i] <= Rank()", "darray");
      rules[r + j - 1] = AlignRule(kAlignTemplate, a, j, 0, 0, 0);
      rules[a - 1] = AlignRule(kAlignAligned, a, j, at(coef, j - 1), at(cons, j - 1), 0);
    } else {
      rules[r + j - 1] = AlignRule(kAlignSingle, 0, j, 0, at(cons, j - 1), 0);
    }
  }
}

void DArray::TakeView(AMView* view) {
  view_ = view;
  view->AddDA(this);
}

void DArray::AlnDA(AMView* view, const std::vector<int>& axis, const std::vector<int>& coef,
                   const std::vector<int>& cons) {
  TakeView(view);
  const int r = Rank();
  const int t = view->Rank();
  MakeAlignRules(t, axis, coef, cons, rules_);
  // Taken as replicated until one template dimension is found along which a block distribution
  // splits the array or places it at one position.
  replicated_ = 1;
  for (int j = 1; j <= t; ++j) {
    const AlignRule& rule = rules_[r + j - 1];
    const DistRule* dist = view->TemplateRule(rule.taxis);
    int direction = 0;
    if ((rule.kind == kAlignSingle && dist && dist->kind == kDistBlock) ||
        (rule.kind == kAlignTemplate && GetMapDim(rule.axis, direction) > 0)) {
      replicated_ = 0;
      break;
    }
  }
}

void DArray::AlnDA(const DArray* target, const std::vector<int>& axis,
                   const std::vector<int>& coef, const std::vector<int>& cons) {
  if (!target || !target->IsAligned()) PredictorStop("Wrong call AlnDA");
  const int r = Rank();
  const int rT = target->Rank();
  std::vector<AlignRule> q;
  MakeAlignRules(rT, axis, coef, cons, q);
  TakeView(target->view_);
  replicated_ = target->replicated_;
  const int t = view_->Rank();
  const std::vector<AlignRule>& T = target->rules_;

  std::vector<AlignRule> rules(q.begin(), q.begin() + r);
  // Room for the larger of both ranks while the rules are composed; the end of the method cuts it
  // back to the view's rank.
  rules.resize(r + (t > rT ? t : rT));
  // Has to come before the loops below, which overwrite these inherited entries where this array
  // has its own alignment.
  CompleteTemplateEntries(*target, rules);

  // Own dimensions aligned on a dimension of the target follow its rule.
  for (int i = 1; i <= r; ++i) {
    AlignRule u = q[i - 1];
    if (u.kind == kAlignAligned && u.taxis >= 1 && u.taxis <= rT) {
      const AlignRule& s = T[u.taxis - 1];
      if (s.kind == kAlignAligned) {
        u.taxis = s.taxis;
        // Substitutes one linear map into the other: index i at 2i + 1 of the target, whose index
        // j lies at 3j + 4, lands at 3(2i + 1) + 4 = 6i + 7.
        u.B = u.B * s.A + s.B;
        u.A = u.A * s.A;
        if (r + u.taxis - 1 < static_cast<int>(rules.size()))
          rules[r + u.taxis - 1] = AlignRule(kAlignTemplate, i, u.taxis, 0, 0, 0);
      } else if (s.kind == kAlignWhole) {
        // The target's dimension is not tied to the template, so this one is not either.
        u.kind = kAlignWhole;
        u.taxis = 0;
      }
    }
    rules[i - 1] = u;
  }

  // Replication and single positions along a dimension of the target move
  // to the template dimension that the target's dimension is aligned on.
  for (int c = 1; c <= rT && c <= static_cast<int>(T.size()); ++c) {
    AlignRule u = q[r + c - 1];
    const AlignRule& s = T[c - 1];
    if (s.kind != kAlignAligned || s.taxis < 1 || r + s.taxis - 1 >= static_cast<int>(rules.size()))
      continue;
    if (u.kind == kAlignReplicated) {
      // Covers the positions of all of the target's indices along c.
      rules[r + s.taxis - 1] =
          AlignRule(kAlignCovers, u.axis, s.taxis, s.A, s.B, target->GetDimSize(c));
    } else if (u.kind == kAlignSingle) {
      u.taxis = s.taxis;
      // The position is an index of the target and becomes a template position: index 2 with A = 3
      // and B = 4 gives 10.
      u.B = s.A * u.B + s.B;
      rules[r + s.taxis - 1] = u;
    }
  }
  rules.resize(r + t);
  rules_ = rules;
}

// Template entries that no own dimension writes describe the array as its
// target lies there: replicated, at a single position, or covering positions.
void DArray::CompleteTemplateEntries(const DArray& target, std::vector<AlignRule>& rules) const {
  const int r = Rank();
  const int rT = target.Rank();
  const std::vector<AlignRule>& T = target.rules_;
  for (size_t j = 1; r + j - 1 < rules.size(); ++j) {
    // The target's template entries start after its own rT dimensions.
    size_t from = rT + j - 1;
    AlignRule rule(kAlignReplicated, 0, static_cast<int>(j), 0, 0, 0);
    // A kAlignTemplate entry names one of the target's own dimensions, which means nothing for
    // this array, so replication stands in its place.
    if (from < T.size() && T[from].kind != kAlignTemplate) {
      rule = T[from];
      rule.axis = 0;
    }
    rules[r + j - 1] = rule;
  }
}

// Returns the machine dimension that array dimension d is block-distributed over, or 0 for none.
// direction keeps the caller's value when d has no rule or is not aligned, so callers should set
// it beforehand.
int DArray::GetMapDim(int d, int& direction) const {
  if (d <= 0) {
    std::printf("arrDim<=0\n");
    direction = 1;
    return 0;
  }
  // Beyond the rank (or before an alignment) there is no rule to read.
  if (d > Rank() || d > static_cast<int>(rules_.size())) return 0;
  const AlignRule& rule = rules_[d - 1];
  if (rule.kind != kAlignAligned) return 0;
  // A negative coefficient makes array indices run against the template, which reverses the
  // neighbours.
  direction = rule.A <= 0 ? -1 : 1;
  const DistRule* dist = view_ ? view_->TemplateRule(rule.taxis) : nullptr;
  if (dist && dist->kind == kDistBlock) return dist->paxis;
  return 0;
}

long long DArray::GetSectionSize(const std::vector<int>& init, const std::vector<int>& last,
                                 const std::vector<int>& step) const {
  long long size = 1;
  for (int i = 0; i < Rank(); ++i) {
    const int n = sizes_[i];
    // A missing bound becomes -1 and fails the range test below, so the section size is 0.
    const int a = i < static_cast<int>(init.size()) ? init[i] : -1;
    const int b = i < static_cast<int>(last.size()) ? last[i] : -1;
    const int s = i < static_cast<int>(step.size()) ? step[i] : 0;
    if (a < 0 || a > n - 1 || b < 0 || b > n - 1) {
      PredictorLog << "i = " << i << " InitIndexArray[i] = " << a << " LastIndexArray[i] = " << b
                   << " StepArray[i] = " << s << " DimSize = " << n << std::endl;
      return 0;
    }
    // Step 0 selects one index; otherwise both ends are inclusive: 2 to 9 by 3 gives 7 / 3 + 1 = 3
    // indices, namely 2, 5 and 8.
    size *= s == 0 ? 1 : (b - a) / s + 1;
  }
  return size;
}

}  // namespace txm::predlib
