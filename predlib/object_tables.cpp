/*
 * Defines the tables in which the call handlers look up the modelled objects by id, and the reset
 * that empties them between grids.
 */
#include "predlib/object_tables.h"

#include "predlib/model_amview.h"
#include "predlib/model_parloop.h"
#include "predlib/model_shadow.h"

namespace txm::predlib {

IdTable<DArrayEntry> DArrays;
IdTable<DArrayFlagEntry> dArrayFlags;
IdTable<PSInfoEntry> PSInfo;
IdTable<AMInfoEntry> AMInfo;
IdTable<AMViewEntry> AMViews;
IdTable<RedVarEntry> RedVars;
IdTable<RedGroupEntry> RedGroups;
IdTable<StartedEntry> Reductions;
IdTable<StartedEntry> Shadows;
IdTable<ShdGroupEntry> ShdGroups;

void ResetPredictorTables() {
  // Users before what they point at: loops and groups, arrays, then views.
  ParLoopInfo = ParLoopRecord();
  AcrossLowGroup = AcrossHighGroup = nullptr;
  ShdElemSize = 0;
  ShdGroups.Clear();
  Shadows.Clear();
  RedGroups.Clear();
  RedVars.Clear();
  Reductions.Clear();
  dArrayFlags.Clear();
  DArrays.Clear();
  AMViews.Clear();
  AMInfo.Clear();
  PSInfo.Clear();
  // Frees the machines, so it comes last: the reduction groups and processor-system entries
  // cleared above hold pointers to them.
  ResetProcSystems();
}

}  // namespace txm::predlib
