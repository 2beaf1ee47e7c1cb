#include "predlib/par_loop.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "numtext/decimal.h"
#include "predlib/amview.h"
#include "predlib/darray.h"
#include "predlib/stop.h"

namespace txm::predlib {

namespace {

[[noreturn]] void WrongMap() { PredictorStop("Wrong call MapPL", 3); }

// A trace line of texts between numbers, as printf prints them by "%d": one
// per dimension of every parallel loop mapped. The line's room is kept.
void print_numbers_line(std::initializer_list<const char*> texts, std::initializer_list<int> numbers) {
  static thread_local std::string line;
  line.clear();
  auto t = texts.begin();
  for (int n : numbers) {
    line += *t++;
    numtext::append_decimal(line, n);
  }
  for (; t != texts.end(); ++t) line += *t;
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

ParLoop::ParLoop(int rank)
    : Lower(rank, 0), Upper(rank, 0), Step(rank, 0), Invers(rank, 0), Rank(rank) {}

long long ParLoop::GetIterCount() const {
  long long count = 1;
  for (int i = 0; i < Rank; ++i) {
    // As Fortran's DO: a dimension whose bounds cross runs no iteration.
    const int n = Step[i] > 0 ? (Upper[i] + Step[i] - Lower[i]) / Step[i] : 0;
    count *= n > 0 ? n : 0;
  }
  return count;
}

void ParLoop::SetAcrossGroup(CommCost* group, int elem_size) {
  AcrossGroup = group;
  AcrossElemSize = elem_size;
}

void ParLoop::SaveLoopLimits(const std::vector<int>& init, const std::vector<int>& last,
                             const std::vector<int>& step) {
  Lower.clear();
  Upper.clear();
  Step.clear();
  Invers.clear();
  for (int i = 0; i < Rank; ++i) {
    // A loop without bounds or with a step of 0 has no iterations to model.
    if (i >= static_cast<int>(init.size()) || i >= static_cast<int>(last.size()) ||
        i >= static_cast<int>(step.size()) || step[i] == 0)
      WrongMap();
    if (step[i] > 0) {
      Lower.push_back(init[i]);
      Upper.push_back(last[i]);
      Step.push_back(step[i]);
      Invers.push_back(0);
    } else {
      // The same iterations ascending: from the smallest value the loop takes.
      const int a = (init[i] - last[i]) % step[i];
      Lower.push_back(last[i] + a);
      Upper.push_back(init[i]);
      Step.push_back(-step[i]);
      Invers.push_back(1);
    }
    print_numbers_line({"Save ", " ", " ", "\n"}, {Lower.back(), Upper.back(), Step.back()});
  }
}

void ParLoop::MakeAlignRules(int t, const std::vector<int>& axis, const std::vector<int>& coef,
                             const std::vector<int>& cons, std::vector<AlignRule>& rules) const {
  const int r = Rank;
  rules.clear();
  for (int i = 1; i <= r; ++i) rules.emplace_back(kAlignWhole, i, 0, 0, 0, 0);
  for (int j = 1; j <= t; ++j) rules.emplace_back(kAlignTemplate, 0, j, 0, 0, 0);
  auto at = [](const std::vector<int>& v, int i, int none) {
    return i < static_cast<int>(v.size()) ? v[i] : none;
  };
  for (int j = 1; j <= t; ++j) {
    const int a = at(axis, j - 1, -1);
    const int A = at(coef, j - 1, 0);
    print_numbers_line({"Rank=", "   IRSize=", "   i= ", "    AAxisArray[i]=", " \n"}, {r, r + t, j - 1, a});
    if (a == -1 || (A != 0 && (a < 1 || a > r))) {
      // Also an axis that names no loop dimension: replicated along j.
      rules[r + j - 1] = AlignRule(kAlignReplicated, 0, j, 0, 0, 0);
    } else if (A != 0) {
      // B refers to the index counted from Lower: position = A x (i - Lower) + B.
      const int B = A * Lower[a - 1] + at(cons, j - 1, 0);
      rules[r + j - 1] = AlignRule(kAlignTemplate, a, j, A, B, 0);
      rules[a - 1] = AlignRule(kAlignAligned, a, j, A, B, 0);
    } else {
      rules[r + j - 1] = AlignRule(kAlignSingle, 0, j, 0, at(cons, j - 1, 0), 0);
    }
  }
}

void ParLoop::MapPL(AMView* view, const std::vector<int>& axis, const std::vector<int>& coef,
                    const std::vector<int>& cons, const std::vector<int>& init,
                    const std::vector<int>& last, const std::vector<int>& step) {
  if (!view || !view->IsDistributed()) WrongMap();
  AM_Dis = view;
  SaveLoopLimits(init, last, step);
  MakeAlignRules(view->Rank(), axis, coef, cons, AlignRules);
}

void ParLoop::MapPL(const DArray* D, const std::vector<int>& axis, const std::vector<int>& coef,
                    const std::vector<int>& cons, const std::vector<int>& init,
                    const std::vector<int>& last, const std::vector<int>& step) {
  if (!D || !D->IsAligned() || !D->GetAMView()->IsDistributed()) WrongMap();
  AM_Dis = D->GetAMView();
  SaveLoopLimits(init, last, step);
  const int r = Rank;
  const int rD = D->Rank();
  const int t = AM_Dis->Rank();
  std::vector<AlignRule> q;
  MakeAlignRules(rD, axis, coef, cons, q);
  const std::vector<AlignRule>& S = D->GetAlignRules();

  // The template entries are the array's; own dimensions start as against D.
  std::vector<AlignRule> rules(q.begin(), q.begin() + r);
  for (int j = 1; j <= t; ++j) {
    const size_t from = static_cast<size_t>(rD) + j - 1;
    rules.push_back(from < S.size() ? S[from] : AlignRule(kAlignReplicated, 0, j, 0, 0, 0));
  }

  // Loop dimensions aligned on a dimension of D follow D's rule for it.
  for (int i = 1; i <= r; ++i) {
    AlignRule u = q[i - 1];
    if (u.kind != kAlignAligned || u.taxis < 1 || u.taxis > rD ||
        u.taxis > static_cast<int>(S.size()))
      continue;
    const AlignRule& s = S[u.taxis - 1];
    if (s.kind == kAlignAligned) {
      u.taxis = s.taxis;
      u.B = u.B * s.A + s.B;
      u.A = u.A * s.A;
      rules[i - 1] = u;
      AlignRule& entry = rules[r + u.taxis - 1];
      entry.axis = i;
      entry.A = u.A;
      entry.B = u.B;
    } else if (s.kind == kAlignWhole) {
      u.kind = kAlignWhole;
      u.taxis = 0;
      rules[i - 1] = u;
    }
  }

  // Replication and single positions along a dimension of D move to the
  // template dimension that D's dimension lies on.
  for (int c = 1; c <= rD && c <= static_cast<int>(S.size()); ++c) {
    AlignRule u = q[r + c - 1];
    const AlignRule& s = S[c - 1];
    if (s.kind != kAlignAligned || s.taxis < 1 || s.taxis > t) continue;
    if (u.kind == kAlignReplicated) {
      // Covers the positions of all of D's indices along c.
      rules[r + s.taxis - 1] = AlignRule(kAlignCovers, u.axis, s.taxis, s.A, s.B, D->GetDimSize(c));
    } else if (u.kind == kAlignSingle) {
      u.taxis = s.taxis;
      u.B = s.A * u.B + s.B;
      rules[r + s.taxis - 1] = u;
    }
  }
  AlignRules = rules;
}

}  // namespace txm::predlib
