/*
 * Explains, array by array, why the main unit has nothing distributed. undistributed_causes walks
 * the variables, leaves out scalars, other routines' variables and arrays that are the main of a
 * reach, and asks cause for one reason for each of the rest. print_no_version_lines prints
 * whatever list last_undistributed holds for the current run, so that list has to be filled before
 * it is called.
 */
#include "expert/schemes/undistributed.h"

#include <cstdio>

#include "expert/schemes/graph_nodes.h"
#include "expert/schemes/par_version.h"
#include "model/globals.h"
#include "model/run_state.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

struct LastUndistributedPart {
  std::vector<std::string> value;
};

}  // namespace

std::vector<std::string>& last_undistributed() { return model::run_state().part<LastUndistributedPart>().value; }

namespace {

// Only the array of a reach's main node counts. Being a mere member is not enough, and a reach
// without a main distributes nothing.
bool distributed_by(const Reaches& reaches, const Var* v) {
  for (const Reach& r : reaches)
    if (r.main && r.main->var == v) return true;
  return false;
}

bool in_reach(const Reaches& reaches, const Var* v) {
  for (const Reach& r : reaches)
    for (const GraphNode* n : r.nodes)
      if (n->var == v) return true;
  return false;
}

bool has_node(const Var* v) {
  for (const GraphNode& n : array_graph().nodes)
    if (!n.is_loop && n.var == v) return true;
  return false;
}

// One overlaid variable marks its whole association group, v itself included.
bool storage_overlaid(const Var& v) {
  for (const Var& u : vars())
    if (u.overlaid && u.assoc_group == v.assoc_group) return true;
  return false;
}

std::string lines_of(const std::vector<int>& lines) {
  std::string s;
  for (int l : lines) s += (s.empty() ? "" : ", ") + std::to_string(l);
  return s;
}

// Causes in the order the expert meets them.
std::string cause(const Reaches& reaches, const Var& v, const Loop* root) {
  // The first match wins, so an array with several causes reports only the earliest in this order.
  if (v.io_restrict) return "input/output restricts it (io_restrict, line " + lines_of(v.io_lines) + ")";
  if (v.call_restrict) return "a call of a routine without a body passes it (call_restrict)";
  if (v.reduction) return "it is used in a reduction";
  if (association_restricted(&v)) return "an array associated with it is restricted";
  // Without a node there are two explanations: if a loop does index some dimension, the nodes
  // existed and were deleted; otherwise there was nothing to build them from.
  if (!has_node(&v)) {
    bool used = false;
    for (int d = 0; d < v.rank && !used; ++d) used = dim_used_in_loops(root, &v, d, root);
    return used ? "its nodes were deleted because of a strict arc (\"Delete node\" above)"
                : "no loop indexes its dimensions by a loop variable";
  }
  if (storage_overlaid(v)) return "it shares storage with an array laid out otherwise - made replicated";
  if (v.has_priv_depend) return "it is private in one loop - made replicated";
  if (in_reach(reaches, &v)) return "its reach has no distributed array";
  return "no reach holds it";
}

}  // namespace

std::vector<std::string> undistributed_causes(const Reaches& reaches) {
  std::vector<std::string> out;
  if (main_routine() < 0 || static_cast<size_t>(main_routine()) >= routines().size()) return out;
  const Routine& unit = routines()[static_cast<size_t>(main_routine())];
  for (const Var& v : vars()) {
    if (v.rank <= 0 || v.routine != unit.id || distributed_by(reaches, &v)) continue;
    out.push_back("  array " + std::to_string(v.routine) + "." + v.name + ": " + cause(reaches, v, unit.root));
  }
  return out;
}

void print_no_version_lines() {
  // A negative main_routine() turns into a huge index here, fails the bound test and leads on to
  // the printing, without versions() being indexed.
  if (static_cast<size_t>(main_routine()) < versions().size() && !versions()[static_cast<size_t>(main_routine())].empty())
    return;
  std::printf("No version was written: no array of the main unit is distributed\n");
  if (last_undistributed().empty()) std::printf("  the main unit has no array\n");
  for (const std::string& line : last_undistributed()) std::printf("%s\n", line.c_str());
}

}  // namespace txm::expert::schemes
