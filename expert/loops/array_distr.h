// The array distribution of one version: which dimensions of every array
// its codes distribute (dim_local), and the alignment arcs through which
// offsets between different arrays are found (scheme_arcs).
#pragma once

#include "expert/schemes/par_version.h"

namespace txm::expert::loops {

// Sets dim_local of every variable but the loader's last one from the
// version's codes and fills scheme_arcs with its ALIGN and INHERIT arcs.
void array_distribution(const schemes::ParVersion& version, int position);

// Drops the arcs of the previous version (scheme_arcs is emptied too).
void reset_version_arcs();

}  // namespace txm::expert::loops
