/*
 * Records which reaches each scheme distributes, and later turns that record into database rows
 * for the main unit's versions. The two halves meet in last_grouping, which must be filled before
 * write_grouping_rows runs. Each version's scheme number selects its row in the record, so the
 * record must keep the order of the schemes it was made from.
 */
#include "expert/schemes/grouping_rows.h"

#include <string>

#include "expert/schemes/par_version.h"
#include "model/globals.h"
#include "model/run_state.h"
#include "progdb/access.h"

namespace txm::expert::schemes {

using namespace model;
using namespace progdb;

namespace {

struct LastGroupingPart {
  GroupingRecord value;
};

}  // namespace

GroupingRecord& last_grouping() { return model::run_state().part<LastGroupingPart>().value; }

namespace {

std::string values(int x, int y) { return std::to_string(x) + ", " + std::to_string(y); }
std::string values(int x, int y, int z) { return values(x, y) + ", " + std::to_string(z); }

int next_id(const char* table) { return static_cast<int>(db_max_id(table)) + 1; }

}  // namespace

// The result holds ids and dimensions instead of node pointers, so it does not depend on the graph
// staying alive.
GroupingRecord record_grouping(const Reaches& reaches, const DistrSchemes& schemes, int user_group) {
  GroupingRecord g;
  g.user_group = user_group;
  for (const Reach& r : reaches) {
    GroupRows rows;
    if (r.main && r.main->var) {
      rows.has_main = true;
      rows.main = {r.main->var->id, r.main->dim};
    }
    for (const GraphNode* n : r.nodes)
      if (n->var) rows.members.emplace_back(n->var->id, n->dim);
    g.groups.push_back(rows);
  }
  for (const DistrScheme& s : schemes) {
    std::vector<int> d;
    for (const Reach& r : reaches) {
      int value = 0;
      // A reach without a main node, or whose main array the scheme does not hold, keeps a
      // negative index and is recorded as -2.
      int a = r.main ? scheme_array(s, r.main->var) : -1;
      if (a >= 0 && r.main->dim >= 0 && static_cast<size_t>(r.main->dim) < s.dims[static_cast<size_t>(a)].size())
        value = s.dims[static_cast<size_t>(a)][static_cast<size_t>(r.main->dim)];
      d.push_back(a >= 0 && value != 0 ? -1 : -2);
    }
    g.distr.push_back(d);
  }
  return g;
}

void write_grouping_rows() {
  std::vector<ParVersion>& list = versions()[static_cast<size_t>(main_routine())];
  const GroupingRecord& g = last_grouping();
  int s0 = next_id("var_gr_set");
  // With -1 each version gets its own grouping set; any other value is the id of an existing set
  // that all versions share.
  if (g.user_group == -1) {
    int gr = next_id("var_gr");
    for (size_t e = 0; e < list.size(); ++e) {
      int s = s0 + static_cast<int>(e);
      db_insert("var_gr_set", values(s, 0));
      size_t scheme = static_cast<size_t>(list[e].scheme);
      for (size_t r = 0; r < g.groups.size(); ++r) {
        // A version whose scheme or reach lies outside the record counts as not distributed.
        int distr = scheme < g.distr.size() && r < g.distr[scheme].size() ? g.distr[scheme][r] : -2;
        db_insert("var_gr", values(gr, s, distr));
        const GroupRows& rows = g.groups[r];
        if (rows.has_main) db_insert("var_g", values(gr, rows.main.first, rows.main.second));
        for (const std::pair<int, int>& m : rows.members) db_insert("var_g", values(gr, m.first, m.second));
        // Group ids run on across versions: two versions with three groups each take six
        // consecutive ids.
        ++gr;
      }
    }
  }
  int o = next_id("expert_out");
  db_insert("expert_out", values(o, list.empty() ? 0 : 1));
  int p0 = next_id("pvers");
  for (size_t c = 0; c < list.size(); ++c) {
    // Ids follow list order: if the next free id is 7, three versions get 7, 8 and 9. The set id
    // below uses the same index, so the list must keep its order between the two loops.
    list[c].id = p0 + static_cast<int>(c);
    db_insert("expert_out_info",
              values(o, list[c].id, g.user_group == -1 ? s0 + static_cast<int>(c) : g.user_group));
  }
}

}  // namespace txm::expert::schemes
