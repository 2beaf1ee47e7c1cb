// OpenMP directives of the directive store, beside the data-parallel ones:
// a directive of a kind with its clauses, or a raw line of Fortran.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "expert/versions/directive_store.h"
#include "model/records.h"

namespace txm::expert::openmp {

enum OmpDirKind : int {
  OMP_PARALLEL = 0,
  OMP_PARALLEL_DO = 1,
  OMP_END_PARALLEL = 2,
  OMP_DO = 3,
  OMP_END_DO = 4,
  OMP_BARRIER = 5,
  OMP_FLUSH = 9,
  OMP_RAW = 23,
};

enum OmpClauseKind : int {
  CL_FIRSTPRIVATE = 4,
  CL_LASTPRIVATE = 5,
  CL_NOWAIT = 6,
  CL_PRIVATE = 9,
  CL_REDUCTION = 10,
  CL_SCHEDULE_STATIC = 11,
  CL_SHARED = 12,
  CL_NAME_LIST = 13,
};

class OmpClause {
 public:
  explicit OmpClause(int clause_kind) : kind(clause_kind) {}
  virtual ~OmpClause() = default;
  virtual std::string text() const = 0;

  int kind;
  std::vector<model::Var*> vars;
};

// FIRSTPRIVATE, LASTPRIVATE, PRIVATE or SHARED and its variables.
class OmpListClause : public OmpClause {
 public:
  using OmpClause::OmpClause;
  std::string text() const override;
};

// The reductions of a loop, grouped by operation in the order added.
class OmpReduction : public OmpClause {
 public:
  OmpReduction() : OmpClause(CL_REDUCTION) {}
  void add(int op, model::Var* v);
  std::string text() const override;

  std::vector<std::pair<int, std::vector<model::Var*>>> groups;
};

// NOWAIT or SCHEDULE(STATIC).
class OmpSimpleClause : public OmpClause {
 public:
  using OmpClause::OmpClause;
  std::string text() const override;
};

// "(a, b)": the variables, then the extra names; FLUSH's list.
class OmpNameList : public OmpClause {
 public:
  OmpNameList() : OmpClause(CL_NAME_LIST) {}
  std::string text() const override;

  std::vector<std::string> extra;
};

class OmpDir : public versions::Directive {
 public:
  explicit OmpDir(int dir_kind, std::string raw = "");
  // At most one clause per kind, in ascending kind order; the variables of
  // a second private list join the first, any other second one is dropped.
  void add_clause(std::unique_ptr<OmpClause> c);
  void build_text();
  std::string write_row(const std::string& table) const override;
  std::string text() const override { return text_; }
  const std::vector<std::unique_ptr<OmpClause>>& clauses() const { return clauses_; }

 private:
  std::vector<std::unique_ptr<OmpClause>> clauses_;
  std::string text_;
};

// The OpenMP word of a reduction operation; "" outside the table.
const char* omp_store_symbol(int op);

}  // namespace txm::expert::openmp
