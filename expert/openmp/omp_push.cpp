#include "expert/openmp/omp_push.h"

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "expert/openmp/omp_pipeline.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/units.h"

namespace txm::expert::openmp {

using model::Depend;
using model::Loop;

namespace {

// The scheme directive's own loop; by its file and line when it has none.
const Loop* loop_of(const versions::SchemeDir& sd) { return sd.loop() ? sd.loop() : find_loop_by_line(sd.file, sd.line); }

void add_list(OmpDir& dir, int kind, model::Var* v) {
  auto c = std::make_unique<OmpListClause>(kind);
  c->vars.push_back(v);
  dir.add_clause(std::move(c));
}

void add_reductions(OmpReduction& red, const Loop& loop) {
  for (const Depend& d : loop.depends)
    if (d.kind == model::DEP_RED && d.var) red.add(d.sub, d.var);
}

}  // namespace

const Loop* find_loop_by_line(int file, int line) {
  // A unit's root is no loop: the search starts below it.
  for (const model::Routine& r : model::routines())
    if (r.root)
      for (const Loop* c : r.root->children)
        if (const Loop* l = model::find_loop_in_tree(c, file, line)) return l;
  return nullptr;
}

void add_dep_clauses(OmpDir& dir, const Loop& loop) {
  // Every reduction of the loop is kept, not only the last one found: a
  // reduction left out would give a wrong result.
  auto red = std::make_unique<OmpReduction>();
  for (const Depend& d : loop.depends) {
    if (!d.var || (d.kind != model::DEP_RED && d.sub != model::RED_NONE)) continue;
    if (d.kind == model::DEP_PRIV) add_list(dir, CL_PRIVATE, d.var);
    if (d.kind == model::DEP_F_PRIV) add_list(dir, CL_FIRSTPRIVATE, d.var);
    if (d.kind == model::DEP_L_PRIV) add_list(dir, CL_LASTPRIVATE, d.var);
  }
  add_reductions(*red, loop);
  for (const Loop* c = loop.children.empty() ? nullptr : loop.children.front(); c && c->tightly;
       c = c->children.empty() ? nullptr : c->children.front())
    add_reductions(*red, *c);
  if (!red->groups.empty()) dir.add_clause(std::move(red));
}

void push_into_loops(versions::OmpDirectives& store, int unit) {
  std::printf("Start push OpenMP directives into loops\n");
  if (unit < 0 || static_cast<size_t>(unit) >= store.dirs_vector.size()) return;
  std::vector<versions::LineDirectives>& list = store.dirs_vector[static_cast<size_t>(unit)];
  for (size_t s = 0; s < list.size(); ++s) {
    std::printf("Variant %d\n", static_cast<int>(s));
    std::printf("routine name=%s\n", model::routines()[static_cast<size_t>(unit)].name.c_str());
    // Made first and filed afterwards: the lists are not changed while read.
    std::vector<std::unique_ptr<OmpDir>> made;
    std::vector<const versions::SchemeDir*> pipelined;
    for (const auto& [line, dirs] : list[s].lines())
      for (const auto& d : dirs) {
        const auto* sd = dynamic_cast<const versions::SchemeDir*>(d.get());
        if (!sd || sd->kind != versions::SD_PARALLEL) continue;
        std::printf("\tProcessing loop in line %d\n", line);
        const std::vector<int>& code = sd->code().data;
        if (code.size() > 3 && code[3] != 0) {
          pipelined.push_back(sd);
          continue;
        }
        std::printf("\t\tPush directive !$OMP DO\n");
        auto omp = std::make_unique<OmpDir>(OMP_PARALLEL_DO);
        omp->file = sd->file;
        omp->line = sd->line;
        omp->oper = sd->oper;
        omp->pver = sd->pver;
        const Loop* loop = loop_of(*sd);
        if (!loop) {
          std::printf("Error: can't find loop in line %d\n", sd->line);
          std::fflush(stdout);
          model::fatal_error("");
        }
        add_dep_clauses(*omp, *loop);
        omp->build_text();
        made.push_back(std::move(omp));
      }
    for (auto& d : made) {
      const int line = d->line;
      list[s].add(std::move(d), line, 1);
    }
    // The declarations once per version in each unit that holds a pipeline.
    std::set<int> declared;
    for (const versions::SchemeDir* sd : pipelined) {
      const Loop* loop = loop_of(*sd);
      if (!loop) continue;
      push_pipeline(list[s], *sd, *loop, unit, declared.insert(loop->routine).second);
    }
  }
}

}  // namespace txm::expert::openmp
