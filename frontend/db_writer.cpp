/*
 * Turns a linked program into database rows and puts the new database in place only after its
 * commit. write_database() opens a run on a staged file and hands the work to Writer, which goes
 * through the units once or more for each group of tables. Records that count from 0 within their
 * unit get program-wide ids from per-unit bases. Rows gather in one batch per table and are
 * flushed before the commit; a refused row becomes an exception that abandons the run.
 */
#include "frontend/db_writer.h"

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "frontend/error.h"
#include "frontend/staged_database.h"
#include "progdb/access.h"

namespace txm::frontend {

using namespace progdb;

namespace {

// Ids start at 1, so the 0 that var_id() and expr_id() give for "none" becomes a null cell.
DbValue id_or_null(int id) { return id > 0 ? DbValue(id) : DbValue(); }

// Keeps a reference to the program, which must outlive it. The monom counter and the batches are
// not reset, so one Writer serves one run().
class Writer {
 public:
  explicit Writer(const LinkedProgram& p) : p_(p) {}

  void run() {
    files();
    routines();
    vars_and_exprs();
    loops();
    operators();
    accesses();
    calls();
    dummies();
    commons();
    attributes();
    io_and_directives();
    depends();
    classes();
    // Comes last, so that rows still held in a batch are sent before write_database() commits.
    flush_rows();
  }

 private:
  // Local indexes count from 0 within a unit, ids from 1 over the program: with var_base 40, local
  // 0 becomes 41 and local 2 becomes 43. A negative index means none and gives 0.
  int var_id(const LinkedUnit& lu, int local) const { return local < 0 ? 0 : lu.var_base + local + 1; }
  int expr_id(const LinkedUnit& lu, int local) const { return local < 0 ? 0 : lu.expr_base + local + 1; }
  // This and the next two take a real index only: -1 would give the bare base, with no sign that
  // the record is absent.
  int oper_id(const LinkedUnit& lu, int local) const { return lu.oper_base + local + 1; }
  int usage_id(const LinkedUnit& lu, int local) const { return lu.usage_base + local + 1; }
  int call_id(const LinkedUnit& lu, int local) const { return lu.call_base + local + 1; }

  // Rows go to their table's batch, sent many to a prepared statement:
  // parsing, or even running, a statement per row would cost most of the
  // run on a large program.
  void row(const char* table, std::initializer_list<DbValue> values) { batch(table, values.size()).add(values); }
  // The batch of a table, found by the name's address first: each writer
  // step names its tables by literals.
  DbRowBatch& batch(const char* table, size_t width) {
    for (const auto& seen : names_)
      if (seen.first == table) return batches_[seen.second];
    // The address is new, but the table may already have a batch from another step. One is opened
    // only when the search finds none, with the width of the table's first row.
    size_t b = 0;
    while (b < batches_.size() && batches_[b].table() != table) ++b;
    if (b == batches_.size()) batches_.emplace_back(table, width);
    // Holds the position, not a pointer, because batches_ may move its elements when it grows. For
    // the same reason the returned reference is meant for use at once.
    names_.emplace_back(table, b);
    return batches_[b];
  }
  void flush_rows() {
    for (DbRowBatch& b : batches_) b.flush();
  }

  void files() {
    for (size_t f = 0; f < p_.files.size(); ++f) row("files", {static_cast<long long>(f) + 1, p_.files[f]});
  }

  void routines() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      row("routines", {lu.routine_id, u.name, lu.file_id, u.line, u.last_var_line, lu.routine_id});
    }
    // Library routines have no unit, so their ids go on from the number of units: with 3 units the
    // first one gets 4. Their file and line cells stay null.
    int id = static_cast<int>(p_.units.size());
    for (const std::string& name : p_.library) row("routines", {++id, name, DbValue(), DbValue(), DbValue(), DbValue()});
    if (p_.has_main) row("program_atr", {1, "MAIN"});
  }

  void vars_and_exprs() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t v = 0; v < u.vars.size(); ++v) {
        const VarRec& r = u.vars[v];
        row("vars", {var_id(lu, static_cast<int>(v)), r.name, lu.routine_id, r.type, r.dims});
      }
    }
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t e = 0; e < u.exprs.size(); ++e) {
        const ExprRec& x = u.exprs[e];
        int id = expr_id(lu, static_cast<int>(e));
        row("expressions", {id, x.text});
        if (!x.postfix.empty()) row("postfix", {id, x.postfix});
        // An expression that is not linear is stored by its text and postfix form only, without
        // monoms.
        if (!x.linear) continue;
        for (const Monom& m : x.monoms) {
          ++monom_id_;
          // Monom ids run on through the whole program, and linexpr ties them to their expression.
          // A monom with var -1 gets a null variable, as fits a constant term.
          row("monoms", {monom_id_, m.coeff, id_or_null(var_id(lu, m.var))});
          row("linexpr", {id, monom_id_});
        }
      }
    }
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      std::map<int, int> dim_no;
      for (const DimRec& d : u.dims) {
        // Dimensions are numbered from 1 per variable, in the order of u.dims. Records of
        // different variables may mix: variables 5, 5, 8, 5 get the numbers 1, 2, 1, 3.
        int n = ++dim_no[d.var];
        row("dims", {var_id(lu, d.var), n, expr_id(lu, d.low), expr_id(lu, d.high)});
      }
    }
  }

  void loops() {
    // Each entry is a unit's position and a loop's position in that unit; the rows keep the order
    // of this list, not that of the units.
    for (const auto& r : p_.loop_rows) {
      const LinkedUnit& lu = p_.units[r.first];
      const LoopRec& l = lu.unit->loops[r.second];
      // Loop ids are looked up, not computed from a base like the other ids, so every reference to
      // a loop has to go through loop_ids.
      int id = lu.loop_ids[r.second];
      // Entry 0 is the root of the unit's loop tree: it has no variable, bounds or step here, and
      // no parent in looptree below.
      if (r.second == 0) {
        row("loops", {id, l.line, l.last_line, l.time, DbValue(), DbValue(), DbValue(), DbValue()});
      } else {
        row("loops", {id, l.line, l.last_line, l.time, id_or_null(var_id(lu, l.var)), id_or_null(expr_id(lu, l.first)),
                      id_or_null(expr_id(lu, l.last)), id_or_null(expr_id(lu, l.step))});
      }
    }
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t l = 0; l < u.loops.size(); ++l) {
        const LoopRec& r = u.loops[l];
        DbValue parent = l == 0 ? DbValue() : DbValue(lu.loop_ids[r.parent]);
        row("looptree", {lu.loop_ids[l], parent, r.tightly ? 1 : 0});
      }
      for (size_t l = 1; l < u.loops.size(); ++l) {
        if (u.loops[l].is_while) row("loop_type", {lu.loop_ids[l], "WHILE"});
      }
    }
  }

  void operators() {
    for (const auto& r : p_.oper_rows) {
      const LinkedUnit& lu = p_.units[r.first];
      const OperRec& o = lu.unit->opers[r.second];
      row("operators", {oper_id(lu, r.second), lu.loop_ids[o.loop], o.line});
    }
    for (const LinkedUnit& lu : p_.units) {
      for (const BranchRec& b : lu.unit->branches) row("branches", {oper_id(lu, b.from), oper_id(lu, b.to), DbValue()});
    }
  }

  void accesses() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t i = 0; i < u.usages.size(); ++i) {
        const UsageRec& us = u.usages[i];
        int id = usage_id(lu, static_cast<int>(i));
        // A mode other than W or R still gets its usage row, with a null mode.
        DbValue mode = us.mode == 'W' ? DbValue("WRITE") : us.mode == 'R' ? DbValue("READ") : DbValue();
        row("usage", {id, oper_id(lu, us.oper), var_id(lu, us.var), mode});
        for (size_t k = 0; k < us.indexes.size(); ++k)
          row("indexes", {id, static_cast<long long>(k) + 1, expr_id(lu, us.indexes[k])});
      }
    }
  }

  void calls() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t c = 0; c < u.calls.size(); ++c) {
        int id = call_id(lu, static_cast<int>(c));
        // callee_ids runs parallel to u.calls, so the same c finds the routine called.
        row("calls", {id, oper_id(lu, u.calls[c].oper), lu.callee_ids[c]});
        for (size_t a = 0; a < u.calls[c].args.size(); ++a)
          row("arguments", {id, static_cast<long long>(a) + 1, expr_id(lu, u.calls[c].args[a])});
      }
      for (const ExprUseRec& e : u.expr_uses) row("expr_usage", {expr_id(lu, e.expr), usage_id(lu, e.usage)});
    }
  }

  void dummies() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t d = 0; d < u.dummies.size(); ++d) {
        if (u.dummies[d] < 0) continue;  // a procedure passed as argument has no variable
        // The number is the argument's position, so an entry passed over still counts: dummies 4,
        // -1, 6 give rows numbered 1 and 3.
        row("dummies", {lu.routine_id, var_id(lu, u.dummies[d]), static_cast<long long>(d) + 1});
      }
    }
  }

  void commons() {
    // Declared outside the loop over the units, so a block has one id in the whole program, while
    // each declaration gets a number of its own. Two units that declare block "b" share id 1 and
    // get the declarations 1 and 2.
    std::map<std::string, int> block_ids;
    int def = 0;
    for (const LinkedUnit& lu : p_.units) {
      for (const CommonRec& c : lu.unit->commons) {
        auto it = block_ids.find(c.block);
        if (it == block_ids.end()) {
          int id = static_cast<int>(block_ids.size()) + 1;
          it = block_ids.emplace(c.block, id).first;
          row("comid", {id, c.block});
        }
        ++def;
        row("comdef", {def});
        row("comdecl", {lu.routine_id, it->second, def});
        for (int v : c.vars) row("comvars", {def, var_id(lu, v)});
      }
    }
  }

  void attributes() {
    // The equivalence tables are not in the schema; their readers take the
    // cells by position.
    db_exec_raw("CREATE TABLE equid(id INT PRIMARY KEY);");
    db_exec_raw("CREATE TABLE equvars(equ, var);");
    // Groups are numbered through all units, so that equal positions in two units do not meet
    // under one id.
    int group = 0;
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (const AtrRec& a : u.atrs) row("atr", {var_id(lu, a.var), a.mode});
      for (const auto& g : u.equivs) {
        ++group;
        row("equid", {group});
        for (int v : g) row("equvars", {group, var_id(lu, v)});
      }
    }
  }

  void io_and_directives() {
    for (const LinkedUnit& lu : p_.units) {
      for (const IoRec& i : lu.unit->ios) row("io", {oper_id(lu, i.oper), i.mode});
      for (const UserDirRec& d : lu.unit->userdirs) row("userdir", {oper_id(lu, d.oper), d.line, d.text});
    }
  }

  void depends() {
    int id = 0;
    for (const LinkedUnit& lu : p_.units) {
      for (const DependRec& d : lu.unit->depends) {
        // Counts over all units; dep_redop and dep_redloc refer to the dependence by this id, so
        // it must not change until their rows are made.
        ++id;
        row("depends", {id, lu.loop_ids[d.loop], d.type, id_or_null(var_id(lu, d.var)), DbValue()});
        if (d.type == "RED") row("dep_redop", {id, d.redop});
        // The location is one scalar: one element for its index.
        if (d.type == "RED" && d.loc >= 0) row("dep_redloc", {id, var_id(lu, d.loc), 1});
      }
    }
  }

  void classes() {
    row("classes", {1, "default", "values of the integer PARAMETER constants"});
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t v = 0; v < u.vars.size(); ++v) {
        // A constant whose value is not known gets no row, so its absence from classizes means "no
        // value" rather than 0.
        if (u.vars[v].is_param && u.vars[v].has_value)
          row("classizes", {1, var_id(lu, static_cast<int>(v)), u.vars[v].value});
      }
    }
  }

  const LinkedProgram& p_;
  long long monom_id_ = 0;
  std::vector<DbRowBatch> batches_;  // in the order the tables first get a row
  std::vector<std::pair<const char*, size_t>> names_;  // a name's address, its batch
};

}  // namespace

void write_database(const LinkedProgram& program, const std::string& base) {
  const std::string name = base + ".db";
  StagedDatabase staged(base);
  std::string why;
  if (!staged.create(why)) throw FrontError("Merrow", 0, "cannot create the database " + name + ": " + why);
  // Nothing is waited for until the whole file is written: a new file that
  // is not yet in place is of no use after a crash anyway.
  const DbOptions saved = db_options();
  DbOptions quick = saved;
  quick.synchronous_off = true;
  db_set_options(quick);
  int rc = db_run_begin(staged.base());
  // The caller's options come back before the result is tested, so the throw below cannot leave
  // synchronous writing off.
  db_set_options(saved);
  if (rc != 0 || !db_is_open()) throw FrontError("Merrow", 0, "cannot create the database " + name + ": " + db_error_text());
  // A row the database refuses ends the build, and the earlier database stays.
  db_set_failure_handler([](const DbFailure& f) {
    std::string text = db_failure_message(f);
    text.pop_back();  // the line end
    throw FrontError("Merrow", 0, text);
  });
  try {
    Writer(program).run();
    if (db_run_commit() != 0) throw FrontError("Merrow", 0, "cannot commit the database " + name + ": " + db_error_text());
  } catch (...) {
    // Removed before the run is abandoned: a failure during the abandon would otherwise throw from
    // here and hide the first error.
    db_set_failure_handler(nullptr);
    db_run_abandon();
    throw;
  }
  db_set_failure_handler(nullptr);
  // Reached only after a successful commit, so an incomplete database is never installed.
  if (!staged.install(why)) throw FrontError("Merrow", 0, "cannot replace the database " + name + ": " + why);
}

}  // namespace txm::frontend
