// The model of the view and processor-system calls: the look-ups and the current machine.
#pragma once

#include <vector>

#include "predlib/object_tables.h"

namespace txm::predlib {

// The current abstract machine (0: none yet), the ones pushed before it,
// and the current processor system.
extern int CurrAMID;
extern std::vector<int> AMStack;
extern int CurrPSID;

// Forgets the processor systems and abstract machines and frees the
// machines cut for them.
void ResetProcSystems();

PSInfoEntry* FindProcSystem(int id);
AMViewEntry* FindAMView(int id);

// The view's weights from the powers of the processor system's machine
// (currentVM for 0): one per coordinate of every machine dimension, scaling
// the given ones.
void SetProcWeights(int ps_id, int view_id, const std::vector<double>& weights);

}  // namespace txm::predlib
