// The tables of the modelled run's objects: arrays, views, machines, reductions, shadow groups.
#pragma once

#include <memory>
#include <vector>

#include "predlib/amview.h"
#include "predlib/darray.h"
#include "predlib/id_table.h"
#include "predlib/red_group.h"
#include "predlib/red_var.h"
#include "predlib/shd_group.h"

namespace txm::predlib {

class VM;

// Alignment kinds of an array entry.
enum ArrayAlignment { kNotAligned = 0, kOnAMView = 1, kOnArray = 2 };

struct DArrayEntry {
  int ID = 0;
  int AlignType = kNotAligned;
  std::unique_ptr<DArray> array;
};

// An asynchronous copy in progress.
struct DArrayFlagEntry {
  int ID = 0;
  std::vector<double> ProcessTimes;  // one per processor
  double time_start = 0.0;
  double time_end = 0.0;
};

struct PSInfoEntry {
  int ID = 0;
  VM* vm = nullptr;  // not owned
};

struct AMInfoEntry {
  int ID = 0;
  int PS_ID = 0;
};

struct AMViewEntry {
  int ID = 0;
  int AM_ID = 0;
  std::unique_ptr<AMView> view;
};

struct RedVarEntry {
  int ID = 0;
  std::unique_ptr<RedVar> var;
};

struct RedGroupEntry {
  int ID = 0;
  std::unique_ptr<RedGroup> group;
};

// A reduction or a shadow exchange between its start and its wait.
struct StartedEntry {
  int ID = 0;
  double time_start = 0.0;
  double time_end = 0.0;
};

struct ShdGroupEntry {
  int ID = 0;
  std::unique_ptr<ShdGroup> group;
  std::vector<double> ProcTimes;  // GlobalProcCount entries, never read
};

extern IdTable<DArrayEntry> DArrays;
extern IdTable<DArrayFlagEntry> dArrayFlags;
extern IdTable<PSInfoEntry> PSInfo;
extern IdTable<AMInfoEntry> AMInfo;
extern IdTable<AMViewEntry> AMViews;
extern IdTable<RedVarEntry> RedVars;
extern IdTable<RedGroupEntry> RedGroups;
extern IdTable<StartedEntry> Reductions;
extern IdTable<StartedEntry> Shadows;
extern IdTable<ShdGroupEntry> ShdGroups;

// Empties every table and forgets the current loop and the ACROSS groups.
// Called before each candidate grid: the objects of one grid point at its
// machine, which the next grid replaces.
void ResetPredictorTables();

}  // namespace txm::predlib
