// Loop distribution of every version: per loop nest the tests, the reason
// records of sequential nests, their markers and remote accesses; after the
// last version the remote accesses united and merged, duplicate versions
// removed, the spans of the marked nests and the count of parallel loops.
#pragma once

#include <string>
#include <vector>

#include "expert/loops/nest_tests.h"
#include "expert/loops/reason_rows.h"
#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::loops {

// What a directive's text and code do not hold: a remote access's index
// list, kept apart from its text so that an index holding "," or ")"
// survives uniting and merging. (The nest a directive belongs to is its
// code's loop.)
struct DirectiveParts {
  bool is_remote = false;
  bool lead_blank = false;  // a read inside a parallel loop
  std::string array;
  std::vector<std::string> indexes;
  // A parallel loop's mapped access, for the check of the written versions.
  const model::VarAccess* mapped = nullptr;
};

// Per version of the main unit, parallel to its codes.
std::vector<std::vector<DirectiveParts>>& directive_parts();  // the current run's

// Adds a directive of the nest (its head, which becomes the code's loop) to
// the version by the placement rule: inside the closing marker of the
// enclosing sequential nest when one is open. The enclosing nests are found
// through the merged tree.
void insert_directive(const model::Loop* nest, int routine, int version, const std::string& text, const schemes::BinDir& code,
                      const DirectiveParts& parts = DirectiveParts());

// The member of v's association group in the program unit of the loop: v
// itself when it is that unit's.
model::Var* get_var_of_routine(model::Var* v, const model::Loop& loop);

// The operator on a nest's line (its header's): -1 for a unit's body, whose
// line is no statement; "no oper id" and exit 1 for a nest whose line holds
// none.
int oper_id_of_line(const model::Loop& nest);

// Iterations of a nest (an estimate: 10 for a bound that cannot be computed
// or a step of 0), never above the largest int32.
double nest_iterations(const std::vector<model::Loop*>& nest);

void find_loop_distr();

// The remote accesses of one version after all versions are distributed:
// those of one array and operator that follow each other united into one,
// then those of one operator merged into one clause.
void unite_remote_accesses(schemes::ParVersion& version, std::vector<DirectiveParts>& parts);
void merge_remote_accesses(schemes::ParVersion& version, const std::vector<DirectiveParts>& parts);

// After the versions have their ids: the reason rows of every version.
void write_version_reasons();

}  // namespace txm::expert::loops
