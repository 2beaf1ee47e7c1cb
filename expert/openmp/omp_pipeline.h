// A pipelined parallel loop (one with ACROSS) as an OpenMP parallel region
// whose threads wait for each other through a flag array.
#pragma once

#include "expert/versions/directive_store.h"
#include "model/records.h"

namespace txm::expert::openmp {

// The lines around the nest of p and its tightly nested inner loop, filed
// in map with the scheme directive's file, operator and version; nothing
// when p has no such inner loop. declare: the declarations of p's unit are
// still to be made in this version.
void push_pipeline(versions::LineDirectives& map, const versions::SchemeDir& sd, const model::Loop& p, int unit,
                   bool declare);

// The four generated variables, made once: ids after the largest of vars,
// names made unique with "_" and a number.
struct PipelineVars {
  model::Var* iam;
  model::Var* numt;
  model::Var* isync;
  model::Var* ilimit;
};
const PipelineVars& pipeline_vars();
void reset_pipeline_vars();

}  // namespace txm::expert::openmp
