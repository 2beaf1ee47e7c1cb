/*
 * Writes the Fortran and OpenMP lines that let threads run a loop nest as a pipeline. One parallel
 * region surrounds the outer loop p, every thread runs through p, and only the inner loop q is
 * shared out. Before its part of q a thread waits for the flag of the thread numbered one lower,
 * and afterwards it raises its own for the next. push_pipeline files the lines through Filer,
 * using variables that stay the same until reset_pipeline_vars.
 */
#include "expert/openmp/omp_pipeline.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "expert/openmp/omp_directive.h"
#include "expert/openmp/omp_push.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/units.h"

namespace txm::expert::openmp {

using model::Loop;
using model::Var;

namespace {

// A deque, because push_back leaves pointers to its earlier elements valid and make_var hands such
// pointers out.
std::deque<Var> made_vars;  // the store's own; not in vars
bool made = false;
PipelineVars pvars{};

bool name_taken(const std::string& name) {
  for (const Var& v : model::vars())
    if (v.name == name) return true;
  for (const Var& v : made_vars)
    if (v.name == name) return true;
  return false;
}

Var* make_var(const std::string& base, int id) {
  std::string name = base;
  // If OMPEXP_IAM is taken, OMPEXP_IAM_0 is tried next, then OMPEXP_IAM_1.
  for (int k = 0; name_taken(name); ++k) name = base + "_" + std::to_string(k);
  Var v(id);
  v.name = name;
  v.type = "INTEGER";
  made_vars.push_back(v);
  return &made_vars.back();
}

// Both %s and %d take the next string of args, so numbers are passed as text; a placeholder beyond
// the last argument gives nothing.
std::string fmt(const char* format, const std::vector<std::string>& args) {
  std::string out;
  size_t a = 0;
  for (const char* c = format; *c; ++c) {
    if (c[0] == '%' && c[1] == 's') {
      if (a < args.size()) out += args[a++];
      ++c;
    } else if (c[0] == '%' && c[1] == 'd') {
      if (a < args.size()) out += args[a++];
      ++c;
    } else {
      out += *c;
    }
  }
  return out;
}

class Filer {
 public:
  Filer(versions::LineDirectives& map, const versions::SchemeDir& sd) : map_(map), sd_(sd) {}
  void put(std::unique_ptr<OmpDir> d, int line, int placement) {
    d->file = sd_.file;
    d->oper = sd_.oper;
    d->pver = sd_.pver;
    d->line = line;
    d->build_text();
    map_.add(std::move(d), line, placement);
  }
  void raw(const std::string& text, int line, int placement) { put(std::make_unique<OmpDir>(OMP_RAW, text), line, placement); }
  // pipeline_vars must have run before, since pvars.isync is null until then.
  void flush(int line) {
    auto d = std::make_unique<OmpDir>(OMP_FLUSH);
    auto names = std::make_unique<OmpNameList>();
    names->vars.push_back(pvars.isync);
    d->add_clause(std::move(names));
    put(std::move(d), line, 1);
  }
  void simple(int kind, int clause, int line, int placement) {
    auto d = std::make_unique<OmpDir>(kind);
    d->add_clause(std::make_unique<OmpSimpleClause>(clause));
    put(std::move(d), line, placement);
  }

 private:
  versions::LineDirectives& map_;
  const versions::SchemeDir& sd_;
};

std::string text_of(const model::Expression* e) { return e ? e->text : ""; }

int nest_end_line(const Loop& p, const Loop& q) {
  if (p.oper_lines.size() >= 2) return q.oper_lines.empty() ? 0 : q.oper_lines.back() + 1;
  if (q.oper_lines.size() >= 2) return q.oper_lines.back();
  const Loop* c = q.children.empty() ? nullptr : q.children.front();
  return c && c->tightly && !c->oper_lines.empty() ? c->oper_lines.back() : 0;
}

}  // namespace

const PipelineVars& pipeline_vars() {
  if (!made) {
    int id = 0;
    for (const Var& v : model::vars()) id = v.id > id ? v.id : id;
    pvars.iam = make_var("OMPEXP_IAM", id + 1);
    pvars.numt = make_var("OMPEXP_NUMT", id + 2);
    pvars.isync = make_var("OMPEXP_ISYNC", id + 3);
    pvars.ilimit = make_var("OMPEXP_ILIMIT", id + 4);
    made = true;
  }
  return pvars;
}

// Destroys the variables, so pointers taken earlier, also those kept in clauses of filed
// directives, must not be followed afterwards.
void reset_pipeline_vars() {
  made_vars.clear();
  made = false;
  pvars = PipelineVars{};
}

void push_pipeline(versions::LineDirectives& map, const versions::SchemeDir& sd, const Loop& p, int unit, bool declare) {
  const Loop* q = p.children.empty() ? nullptr : p.children.front();
  if (!q || !q->tightly) return;
  const PipelineVars& v = pipeline_vars();
  const std::string iam = v.iam->name, numt = v.numt->name, isync = v.isync->name, ilimit = v.ilimit->name;
  Filer f(map, sd);

  if (declare) {
    // In the loop's own unit, whose file the directive names: a called
    // unit's loop shares no lines with the main unit's.
    const model::Routine* owner = model::find_routine(p.routine);
    const int first = owner ? owner->first_oper_line : model::routines()[static_cast<size_t>(unit)].first_oper_line;
    f.raw("INTEGER OMP_GET_NUM_THREADS, OMP_GET_THREAD_NUM", first, 1);
    // isync must come last, because the array bounds in the format belong to the fourth name.
    f.raw(fmt("INTEGER %s, %s, %s, %s (0:%d)", {iam, ilimit, numt, isync, "32"}), first, 1);
  }

  // In front of what the loop's line holds: put in reverse order.
  const float step = q->step ? model::calc_expr_or(q->step, 1.0f) : 1.0f;
  std::string limit;
  // The highest thread number that gets iterations: for q from 2 to 9, 4 threads give MIN(3,7)=3
  // and 16 threads give MIN(15,7)=7. Threads above it take no part in the flag exchange.
  if (step == 1.0f)
    limit = fmt("%s=MIN(%s-1,%s-(%s)) ", {ilimit, numt, text_of(q->last), text_of(q->first)});
  else if (step == -1.0f)
    limit = fmt("%s=MIN(%s-1,%s-(%s)) ", {ilimit, numt, text_of(q->first), text_of(q->last)});
  else
    limit = fmt("%s=MIN(%s-1,(%s-(%s))/(%s)) ", {ilimit, numt, text_of(q->last), text_of(q->first), text_of(q->step)});
  // Filed first, so it ends up last, behind the clearing of the flags: no thread may test a
  // neighbour's flag before that neighbour has set it to 0.
  f.put(std::make_unique<OmpDir>(OMP_BARRIER), p.line, 0);
  f.raw(limit, p.line, 0);
  f.raw(fmt("%s (%s) = 0 ", {isync, iam}), p.line, 0);
  f.raw(fmt("%s = omp_get_num_threads () ", {numt}), p.line, 0);
  f.raw(fmt("%s = omp_get_thread_num ()", {iam}), p.line, 0);
  auto par = std::make_unique<OmpDir>(OMP_PARALLEL);
  auto priv = std::make_unique<OmpListClause>(CL_PRIVATE);
  // isync is left out because the threads signal through it and must share it. A private list from
  // the dependences of p joins this one.
  priv->vars = {v.iam, v.numt, v.ilimit};
  par->add_clause(std::move(priv));
  add_dep_clauses(*par, p);
  f.put(std::move(par), p.line, 0);

  // Thread 0 has no predecessor and starts at once. The others spin until the flag below them is
  // 1, then set it back to 0 to show that it was taken; the flushes make both changes visible
  // between threads.
  f.raw(fmt("IF (%s .GT. 0 .AND. %s .LE. %s) THEN", {iam, iam, ilimit}), q->line, 1);
  f.raw(fmt("\tDO WHILE (%s(%s-1) .EQ. 0)", {isync, iam}), q->line, 1);
  f.flush(q->line);
  f.raw("\tENDDO", q->line, 1);
  f.raw(fmt("\t%s(%s-1)=0", {isync, iam}), q->line, 1);
  f.flush(q->line);
  f.raw("ENDIF", q->line, 1);
  // The static schedule hands out blocks in thread order, so the block before a thread's own
  // belongs to the thread whose flag it waited for.
  f.simple(OMP_DO, CL_SCHEDULE_STATIC, q->line, 1);

  const int end = nest_end_line(p, *q);
  // Without NOWAIT a thread would stop at the loop's implied barrier before raising its flag,
  // while the next thread still waits for that flag ahead of the loop.
  f.simple(OMP_END_DO, CL_NOWAIT, end, 1);
  f.raw(fmt("\tIF (%s .LT. %s) THEN ", {iam, ilimit}), end, 1);
  // A flag still at 1 was not yet taken for the previous iteration of p; raising it again now
  // would lose one signal.
  f.raw(fmt("\t\tDO WHILE (%s (%s) .EQ. 1) ", {isync, iam}), end, 1);
  f.flush(end);
  f.raw("\t\tENDDO", end, 1);
  f.raw(fmt("%s (%s)=1", {isync, iam}), end, 1);
  f.flush(end);
  f.raw("ENDIF", end, 1);
  f.put(std::make_unique<OmpDir>(OMP_END_PARALLEL), p.oper_lines.size() >= 2 ? end + 1 : end, 1);
}

}  // namespace txm::expert::openmp
