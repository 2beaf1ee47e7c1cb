/*
 * Builds OpenMP directives as objects and writes them as table rows. Clauses are filled first,
 * add_clause sorts them into the directive, build_text makes the text once all are in, and
 * write_row stores that text. A clause added after build_text stays out of the row until
 * build_text runs again. Raw Fortran lines keep the text given to the constructor.
 */
#include "expert/openmp/omp_directive.h"

#include <algorithm>

#include "expert/versions/directive_text.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm::expert::openmp {

using model::Var;

namespace {

std::string joined(const std::vector<Var*>& vars, const std::vector<std::string>& extra = {}) {
  std::string s;
  for (const Var* v : vars) s += (s.empty() ? "" : ", ") + v->name;
  for (const std::string& e : extra) s += (s.empty() ? "" : ", ") + e;
  return s;
}

const char* kind_word(int kind) {
  switch (kind) {
    case OMP_PARALLEL: return "PARALLEL";
    case OMP_PARALLEL_DO: return "PARALLEL DO";
    case OMP_END_PARALLEL: return "END PARALLEL";
    case OMP_DO: return "DO";
    case OMP_END_DO: return "END DO";
    case OMP_BARRIER: return "BARRIER";
    case OMP_FLUSH: return "FLUSH";
    default: return "";
  }
}

bool merges(int kind) { return kind == CL_FIRSTPRIVATE || kind == CL_LASTPRIVATE || kind == CL_PRIVATE; }

// The length in characters past which build_text breaks ahead of the next clause; a single clause
// longer than this is not split.
constexpr size_t line_limit = 793;

}  // namespace

// Spells the operations for stored directives, apart from omp_reduction_symbol: here code 8 is
// MAXLOC, there it gives null.
const char* omp_store_symbol(int op) {
  static const char* const symbols[] = {"+", "*", "MAX", "MIN", "AND", "OR", "EQV", "NEQV", "MAXLOC", "MINLOC"};
  if (op < 0 || op >= static_cast<int>(sizeof symbols / sizeof symbols[0])) return "";
  return symbols[op];
}

std::string OmpListClause::text() const {
  const char* word = kind == CL_FIRSTPRIVATE ? "FIRSTPRIVATE"
                     : kind == CL_LASTPRIVATE ? "LASTPRIVATE"
                     : kind == CL_SHARED      ? "SHARED"
                                              : "PRIVATE";
  return std::string(word) + "(" + joined(vars) + ")";
}

void OmpReduction::add(int op, Var* v) {
  auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == op; });
  if (g == groups.end()) {
    groups.push_back({op, {}});
    g = groups.end() - 1;
  }
  if (std::find(g->second.begin(), g->second.end(), v) == g->second.end()) g->second.push_back(v);
  if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
}

std::string OmpReduction::text() const {
  std::string s;
  for (const auto& g : groups)
    s += (s.empty() ? "" : ", ") + std::string("REDUCTION(") + omp_store_symbol(g.first) + ": " + joined(g.second) + ")";
  return s;
}

std::string OmpSimpleClause::text() const { return kind == CL_NOWAIT ? "NOWAIT" : "SCHEDULE(STATIC)"; }

std::string OmpNameList::text() const { return "(" + joined(vars, extra) + ")"; }

OmpDir::OmpDir(int dir_kind, std::string raw) : text_(std::move(raw)) {
  family = 0;
  kind = dir_kind;
}

void OmpDir::add_clause(std::unique_ptr<OmpClause> c) {
  // Finds the first clause of the same or a higher kind, which keeps the list sorted: with kinds 4
  // and 10 present, kind 9 goes between them.
  auto at = std::find_if(clauses_.begin(), clauses_.end(), [&](const auto& x) { return x->kind >= c->kind; });
  if (at != clauses_.end() && (*at)->kind == c->kind) {
    // A second reduction clause is dropped here, so all reductions of a directive must be gathered
    // in one OmpReduction before it is added.
    if (!merges(c->kind)) return;
    for (Var* v : c->vars)
      if (std::find((*at)->vars.begin(), (*at)->vars.end(), v) == (*at)->vars.end()) (*at)->vars.push_back(v);
    return;
  }
  clauses_.insert(at, std::move(c));
}

void OmpDir::build_text() {
  if (kind == OMP_RAW) return;
  text_ = kind_word(kind);
  // A clause list too long for one line goes on under a free-form
  // continuation.
  size_t line_start = 0;
  for (size_t k = 0; k < clauses_.size(); ++k) {
    const std::string c = clauses_[k]->text();
    text_ += k == 0 ? " " : ", ";
    // The separator is already counted: 700 characters on the line and a clause of 94 make 794,
    // over 793, so the clause starts a new line.
    if (k > 0 && text_.size() - line_start + c.size() > line_limit) {
      text_ += "&\n& ";
      line_start = text_.size();
    }
    text_ += c;
  }
}

std::string OmpDir::write_row(const std::string& table) const {
  // Raw lines get the conditional compilation sentinel, so a compiler run without OpenMP takes
  // them as comments.
  const char* first = kind == OMP_RAW ? "!$    " : "!$OMP ";
  std::string values = std::to_string(file) + ", " + std::to_string(line) + ", " + std::to_string(oper) + ",  " +
                       std::to_string(pver) + ", " +
                       progdb::sql_text(versions::cut_directive_text(text_, first, "!$OMP*"));
  progdb::db_insert(table, values);
  return values;
}

}  // namespace txm::expert::openmp
