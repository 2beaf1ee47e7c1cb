/*
 * Runs the distribution step as one fixed sequence over a shared list of reaches, which is built,
 * pruned, covered by arrays and given mains and ways before any scheme is counted out. The schemes
 * are then corrected, extended and turned into versions. Later stages read what earlier ones left
 * in the reaches and schemes, so the order of calls matters. A user_group() other than -1 replaces
 * the graph-based start and switches some later stages.
 */
#include "expert/schemes/find_data_distr.h"

#include <cstdio>
#include <vector>

#include "expert/schemes/align_directives.h"
#include "expert/schemes/deadlocks.h"
#include "expert/schemes/distributed_arrays.h"
#include "expert/schemes/enumeration.h"
#include "expert/schemes/graph_print.h"
#include "expert/schemes/grouping_rows.h"
#include "expert/schemes/scheme_directives.h"
#include "expert/schemes/undistributed.h"
#include "model/globals.h"
#include "progdb/access.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

Reaches grouping_reaches() {
  user_group() = read_grouping_request();
  // A user grouping leaves here, so neither deadlock deletion nor the dropping of private arrays
  // is applied to it.
  if (user_group() != -1) return user_reaches(user_group());
  Reaches reaches = first_reaches();
  print_reaches(reaches);
  print_array_graph();
  delete_deadlocks(reaches);
  print_reaches(reaches);
  // This replaces the whole list, so private arrays are dropped only afterwards; an earlier drop
  // would be lost.
  reaches = recalculated_reaches();
  drop_private_arrays(reaches);
  return reaches;
}

}  // namespace

bool find_data_distr() {
  std::printf("FIND DATA DISTR\n");
  Reaches reaches = grouping_reaches();
  drop_storage_sharing_arrays(reaches);
  Cover cover = cover_reaches(reaches);
  print_cover(reaches, cover);
  choose_mains(reaches, cover.distributed_arrays);
  apply_size_rule(reaches);
  if (user_group() == -1)
    build_self_ways(reaches);
  else if (!build_user_ways(reaches))
    return false;
  apply_no_way_rule(reaches);
  print_ways(reaches);
  last_undistributed() = undistributed_causes(reaches);

  DistrSchemes schemes;
  // A failure from here on leaves last_undistributed already set but last_grouping not yet
  // recorded.
  if (!count_down_schemes(cover.distributed_arrays, schemes)) return false;
  if (user_group() != -1) correct_by_user_group(schemes, reaches, user_group());
  std::vector<std::vector<int>> schemes_of_proc;
  if (!deal_schemes(schemes, schemes_of_proc)) return false;
  print_reaches(reaches);
  for (size_t r = 0; r < reaches.size(); ++r) {
    const GraphNode* m = reaches[r].main;
    if (!m) continue;
    std::printf(" reach=%d  main=%d.%s\n", static_cast<int>(r), m->var->routine, m->var->name.c_str());
    print_reach_ways(reaches[r]);
  }
  add_associated_arrays(schemes);
  print_first_scheme_arrays(schemes);
  add_formal_arguments(schemes, reaches);
  print_first_scheme_arrays(schemes);
  if (schemes.size() < static_cast<size_t>(max_schemes)) print_schemes_detailed(schemes);

  make_scheme_versions(schemes, schemes_of_proc, user_group());
  add_align_directives(schemes, reaches);
  print_version_directives();
  last_grouping() = record_grouping(reaches, schemes, user_group());
  return true;
}

}  // namespace txm::expert::schemes
