// The array graph of the main program unit, built once per run from the
// merged loop tree.
#pragma once

namespace txm::expert::schemes {

// Empties array_graph, then builds its nodes and arcs for the main unit
// (routines[main_routine]) and prints them.
void make_array_graph();

}  // namespace txm::expert::schemes
