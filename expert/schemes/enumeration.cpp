/*
 * Builds the list of distribution schemes and extends each to further arrays. count_down_schemes
 * writes the base scheme and its variants, correct_by_user_group drops some by the stored
 * grouping, deal_schemes assigns processes and checks the limit, and the two add functions append
 * storage partners and formal arguments. In a scheme, array[a] and dims[a] belong together and are
 * appended in pairs. The reach mains must be chosen before correct_by_user_group and
 * add_formal_arguments, which read them.
 */
#include "expert/schemes/enumeration.h"

#include <cstdio>

#include "model/globals.h"
#include "progdb/access.h"
#include "progdb/cells.h"

namespace txm::expert::schemes {

using namespace model;
using namespace progdb;

namespace {

bool has_node(const Var* v, int dim) {
  for (const GraphNode& n : array_graph().nodes)
    if (!n.is_loop && n.var == v && n.dim == dim) return true;
  return false;
}

// The first `rank` values of a list, 0 where the list is shorter.
std::vector<int> leading_values(const std::vector<int>& from, int rank) {
  std::vector<int> r(static_cast<size_t>(rank < 0 ? 0 : rank), 0);
  for (size_t j = 0; j < r.size() && j < from.size(); ++j) r[j] = from[j];
  return r;
}

// The next scheme of the countdown; false when none is left.
bool count_down(DistrScheme& s) {
  // Works like a binary number whose first candidate is the lowest digit: the first 1 becomes 0
  // and the zeros before it go back to 1. From 1 1 it goes to 0 1, 1 0 and 0 0, then returns
  // false. Entries of -1 stay as they are, so n candidates give 2 to the power n schemes.
  for (size_t a = 0; a < s.dims.size(); ++a)
    for (size_t d = 0; d < s.dims[a].size(); ++d) {
      if (s.dims[a][d] != 1) continue;
      s.dims[a][d] = 0;
      for (size_t pa = 0; pa <= a; ++pa)
        for (size_t pd = 0; pd < (pa == a ? d : s.dims[pa].size()); ++pd)
          if (s.dims[pa][pd] == 0) s.dims[pa][pd] = 1;
      return true;
    }
  return false;
}

// The scheme's value for the reach main's dimension; -1 when its array is
// not in the scheme.
int main_value(const DistrScheme& s, const GraphNode* main) {
  int a = scheme_array(s, main->var);
  // A dimension outside the array's values gives -1 as well, and so does a stored -1.
  if (a < 0 || main->dim < 0 || static_cast<size_t>(main->dim) >= s.dims[static_cast<size_t>(a)].size()) return -1;
  return s.dims[static_cast<size_t>(a)][static_cast<size_t>(main->dim)];
}

// Candidate dimensions of a scheme: those with a graph node.
int candidate_dimensions(const DistrScheme& s) {
  int n = 0;
  for (const std::vector<int>& values : s.dims)
    for (int v : values)
      if (v != -1) ++n;
  return n;
}

// After a limit's message: how many candidates there are, and the way past
// the limit. A user grouping's reaches name only the arrays the user puts in
// them, so the cover distributes no other array.
void print_limit_way(const DistrScheme& base) {
  std::printf("%d candidate dimensions of the distributed arrays; a grouping stored in var_gr_set, var_gr and var_g "
              "and chosen by an expert_in row distributes only the arrays of its groups\n",
              candidate_dimensions(base));
}

}  // namespace

int scheme_array(const DistrScheme& scheme, const Var* var) {
  for (size_t a = 0; a < scheme.array.size(); ++a)
    if (scheme.array[a] == var) return static_cast<int>(a);
  return -1;
}

bool count_down_schemes(const std::vector<int>& distributed_arrays, DistrSchemes& schemes) {
  DistrScheme base;
  for (int id : distributed_arrays)
    for (Var& v : vars()) {
      // The template variable repeats the last variable's id; it is no array.
      if (v.id != id || v.routine == -1) continue;
      base.array.push_back(&v);
      std::vector<int> values;
      // Without a graph node a dimension gets -1 and takes no part in the countdown.
      for (int d = 0; d < v.rank; ++d) values.push_back(has_node(&v, d) ? 1 : -1);
      base.dims.push_back(values);
    }
  schemes.push_back(base);
  DistrScheme s = base;
  while (count_down(s)) {
    schemes.push_back(s);
    // Starting from an empty list, ten candidates give exactly 1024 schemes and pass; with eleven
    // the 1025th stops the loop. The schemes counted so far stay in the list.
    if (schemes.size() > static_cast<size_t>(max_counted_schemes)) {
      std::printf("Too many schemes (more than 1024)\n");
      print_limit_way(base);
      return false;
    }
  }
  return true;
}

void correct_by_user_group(DistrSchemes& schemes, const Reaches& reaches, int group_set) {
  // Matched to reaches by position: the first var_gr row of the group set speaks for reach 0, the
  // next for reach 1. Reaches beyond the rows are not constrained.
  std::vector<int> user_distr;
  QueryResult r;
  db_select_all("var_gr", r);
  for (int row = 0; row < r.rows; ++row)
    if (r.cell(row, 1) && cell_int(r.cell(row, 1)) == group_set) user_distr.push_back(cell_int(r.cell(row, 2)));
  print_schemes(schemes);
  for (size_t c = 0; c < schemes.size();) {
    bool contradicts = false;
    for (const Var* v : schemes[c].array)
      for (size_t b = 0; b < reaches.size() && b < user_distr.size(); ++b) {
        const GraphNode* m = reaches[b].main;
        if (!m || m->var != v) continue;
        int value = main_value(schemes[c], m);
        // A user value of -2 rules out BLOCK for the main's dimension, and -1 rules out *. A
        // scheme value of -1 contradicts nothing.
        if ((value == 1 && user_distr[b] == -2) || (value == 0 && user_distr[b] == -1)) contradicts = true;
      }
    if (contradicts)
      schemes.erase(schemes.begin() + static_cast<long>(c));
    else
      ++c;
  }
  std::printf("\nCorrect by user group distr \n");
}

bool deal_schemes(DistrSchemes& schemes, std::vector<std::vector<int>>& schemes_of_proc) {
  print_schemes(schemes);
  std::vector<int> per_proc(static_cast<size_t>(scheme_proc_count), 0);
  // Counts by remainder, but the loop below hands out unbroken runs: with 3 processes, 7 schemes
  // would be split into runs of 3, 2 and 2. With scheme_proc_count at 1 all go to process 0.
  for (size_t c = 0; c < schemes.size(); ++c) ++per_proc[c % static_cast<size_t>(scheme_proc_count)];
  size_t c = 0;
  for (int p = 0; p < scheme_proc_count; ++p)
    for (int k = 0; k < per_proc[static_cast<size_t>(p)]; ++k) schemes[c++].proc = p;
  schemes_of_proc.assign(static_cast<size_t>(scheme_proc_count), {});
  if (schemes.size() < static_cast<size_t>(max_schemes)) print_schemes_detailed(schemes);
  std::printf("Total Schemes = %d\n", static_cast<int>(schemes.size()));
  if (schemes.size() > static_cast<size_t>(max_schemes)) {
    std::printf("Too many schemes - need to reduce\n");
    print_limit_way(schemes.front());
    return false;
  }
  return true;
}

// Gives the values of a group's first array to the rest of the group, cut or padded with 0 to the
// member's rank: 1 0 1 becomes 1 0 for rank 2. The array loop runs by index because the list grows
// inside it, so arrays just added are tried as group leaders too.
void add_associated_arrays(DistrSchemes& schemes) {
  for (DistrScheme& s : schemes)
    for (size_t a = 0; a < s.array.size(); ++a)
      for (const std::vector<Var*>& group : associations()) {
        if (group.empty() || group.front() != s.array[a]) continue;
        for (size_t k = 1; k < group.size(); ++k) {
          Var* member = group[k];
          // A member met twice (a united group) is one array of the scheme.
          if (!member || scheme_array(s, member) >= 0) continue;
          std::vector<int> values = leading_values(s.dims[a], member->rank);
          s.array.push_back(member);
          s.dims.push_back(values);
        }
      }
}

// Takes as leader the front of the first group that holds the formal array behind its front. If
// the leader is in the scheme its values are copied; if not, each dimension is looked up in the
// reaches and takes the value of that reach's main. Arrays added for earlier routines can serve as
// leaders for later ones, so the order of routines matters.
void add_formal_arguments(DistrSchemes& schemes, const Reaches& reaches) {
  for (const Routine& unit : routines())
    for (Var* x : unit.dummies) {
      if (!x || x->rank == 0) continue;
      std::printf("try routine var %d.%s\n", x->routine, x->name.c_str());
      const Var* leader = nullptr;
      for (const std::vector<Var*>& group : associations()) {
        bool holds = false;
        for (size_t k = 1; k < group.size() && !holds; ++k) holds = group[k] == x;
        if (!holds) continue;
        leader = group.front();
        break;
      }
      if (!leader) {
        // A unit that nothing calls: its formal array follows no actual one.
        std::printf("routine var %d.%s is in no association - not distributed\n", x->routine, x->name.c_str());
        continue;
      }
      for (DistrScheme& s : schemes) {
        // An array that add_associated_arrays has already put in keeps its values.
        if (scheme_array(s, x) >= 0) continue;
        std::vector<int> values;
        int l = scheme_array(s, leader);
        if (l >= 0) {
          std::printf("Is associate[a][0]=%d.%s in data_distr_schemes\n", leader->routine, leader->name.c_str());
          values = leading_values(s.dims[static_cast<size_t>(l)], x->rank);
        } else {
          std::printf("No associate[a][0]=%d.%s in data_distr_schemes\n", leader->routine, leader->name.c_str());
          // The 0, meaning *, stays wherever no reach or no main within the scheme is found.
          values.assign(static_cast<size_t>(x->rank), 0);
          for (int j = 0; j < x->rank; ++j) {
            const Reach* found = nullptr;
            int number = 0;
            for (size_t r = 0; r < reaches.size() && !found; ++r)
              for (const GraphNode* n : reaches[r].nodes)
                if (n->var == leader && n->dim == j) {
                  found = &reaches[r];
                  number = static_cast<int>(r);
                  break;
                }
            if (!found) continue;
            // The leader's dimension follows no array of the scheme: it is
            // not distributed.
            if (!found->main || scheme_array(s, found->main->var) < 0) {
              std::printf("  reach[%d] has no main among the scheme's arrays - should be replicated q: new[%d]=0\n",
                          number, j);
              continue;
            }
            // Say the leader's dimension 0 lies in a reach whose main is dimension 1 of A, and the
            // scheme has 0 1 for A: then values[0] becomes 1.
            int value = main_value(s, found->main);
            std::printf("  take distr flags - found reach[%d].main in distr  new[%d]=distr[%d]\n", number, j,
                        found->main->dim);
            values[static_cast<size_t>(j)] = value;
          }
        }
        s.array.push_back(x);
        s.dims.push_back(values);
      }
    }
}

void print_schemes(const DistrSchemes& schemes) {
  for (size_t c = 0; c < schemes.size(); ++c) {
    std::printf("data_distr_schemes[%d]\n", static_cast<int>(c));
    for (size_t a = 0; a < schemes[c].array.size(); ++a) {
      std::printf("  Array %s - ", schemes[c].array[a]->name.c_str());
      for (int v : schemes[c].dims[a]) std::printf("%d ", v);
      std::printf("\n");
    }
  }
}

void print_schemes_detailed(const DistrSchemes& schemes) {
  for (size_t c = 0; c < schemes.size(); ++c) {
    std::printf("Scheme %d - proc %d\n", static_cast<int>(c), schemes[c].proc);
    for (size_t a = 0; a < schemes[c].array.size(); ++a) {
      const Var* v = schemes[c].array[a];
      std::printf("  Array %d.%s - ", v->routine, v->name.c_str());
      for (int x : schemes[c].dims[a]) std::printf("%d ", x);
      std::printf("\n");
    }
  }
}

void print_first_scheme_arrays(const DistrSchemes& schemes) {
  std::printf("data_distr_schemes[0].array\n");
  // front() needs at least one scheme. The first can stand for all, since the steps above add the
  // same arrays to each.
  if (schemes.empty()) return;
  for (const Var* v : schemes.front().array) std::printf("%d.%s  ", v->routine, v->name.c_str());
  std::printf("\n");
}

}  // namespace txm::expert::schemes
