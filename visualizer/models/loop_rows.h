// What the loop lists share: a loop's label, the merging of dependence
// entries of one kind, and a unit's loops in the order of their lines.
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/read_general_routs.h"
#include "visualizer/core/read_loops.h"

namespace txm::vismodels {

// I=1,N or J=N,1,-1 from the current loop; its type text replaces it, its
// iteration text follows after a blank.
std::string loop_label(const viscore::CReadLoops& loops);

// FLOW(A);RED(S);FLOW(B); gives FLOW(A,B);RED(S);.
std::string MergeDependences(const std::string& text);

struct UnitLoop {
  int record = 0;
  int loop_id = -1;
  int line = -1;
};
// Every loop record of the unit, all depths, each next the one with the
// smallest line above the previous.
std::vector<UnitLoop> unit_loops_by_line(const viscore::CReadGeneralRouts& routs, int unit_id);

// "<file> (<line>)"
std::string file_and_line(const std::string& file, int line);

}  // namespace txm::vismodels
