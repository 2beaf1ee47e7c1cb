// Variables that can share storage: members of one EQUIVALENCE or
// association group, and variables of one COMMON block laid out differently
// by two declarations whose byte ranges meet.
#pragma once

#include <vector>

#include "model/records.h"

namespace txm::analyser {

// Notes the EQUIVALENCE groups: run when the loader has seeded the
// association groups with them, before COMMON and calls add theirs.
void note_equivalences();

// Reads the COMMON layouts (comdecl, comvars) over the open database.
void read_common_layouts();

// Byte ranges of the layouts, from the model as it stands
// (bounds evaluated in the default task variant); run before the analysis.
void build_storage_map();

// True when a and b are two variables whose elements can be one storage.
bool may_share_storage(const model::Var* a, const model::Var* b);

// Two variables of one COMMON block that start at one byte with one shape
// and element size, so that their elements coincide index by index.
bool same_place(const model::Var* a, const model::Var* b);

// Where the COMMON layouts tell it, b's element j is a's element j + shift:
// two arrays of one dimension, one element size and known places.
bool element_shift(const model::Var* a, const model::Var* b, long& shift);

// The variables that may share storage with v (may_share_storage).
const std::vector<const model::Var*>& storage_partners(const model::Var* v);

// A variable that shares storage with another one.
bool shares_storage(const model::Var* v);

// A variable of a COMMON block.
bool in_common(const model::Var* v);

void reset_storage();

}  // namespace txm::analyser
