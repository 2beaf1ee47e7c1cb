#include "frontend/db_writer.h"

#include <cstdio>
#include <map>
#include <vector>
#include <sys/stat.h>

#include "frontend/error.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm::frontend {

using namespace progdb;

namespace {

std::string id_or_null(int id) { return id > 0 ? sql_int(id) : std::string("NULL"); }

// Rows of one table go out in batches of one multi-row INSERT each: parsing
// one statement per row would cost most of the run on a large program.
class Batches {
 public:
  static constexpr size_t kRows = 200;
  void add(const std::string& table, const std::string& values) {
    std::vector<std::string>& rows = pending_[table];
    rows.push_back(values);
    if (rows.size() >= kRows) flush(table, rows);
  }
  void flush_all() {
    for (auto& t : pending_) flush(t.first, t.second);
  }

 private:
  static void flush(const std::string& table, std::vector<std::string>& rows) {
    db_insert_rows(table, rows);
    rows.clear();
  }
  std::map<std::string, std::vector<std::string>> pending_;
};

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
    rows_.flush_all();
  }

 private:
  int var_id(const LinkedUnit& lu, int local) const { return local < 0 ? 0 : lu.var_base + local + 1; }
  int expr_id(const LinkedUnit& lu, int local) const { return local < 0 ? 0 : lu.expr_base + local + 1; }
  int oper_id(const LinkedUnit& lu, int local) const { return lu.oper_base + local + 1; }
  int usage_id(const LinkedUnit& lu, int local) const { return lu.usage_base + local + 1; }
  int call_id(const LinkedUnit& lu, int local) const { return lu.call_base + local + 1; }

  void files() {
    for (size_t f = 0; f < p_.files.size(); ++f)
      db_insert("files", sql_int(static_cast<long long>(f) + 1) + ", " + sql_text(p_.files[f]));
  }

  void routines() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      db_insert("routines", sql_int(lu.routine_id) + ", " + sql_text(u.name) + ", " + sql_int(lu.file_id) + ", " +
                                sql_int(u.line) + ", " + sql_int(u.last_var_line) + ", " + sql_int(lu.routine_id));
    }
    int id = static_cast<int>(p_.units.size());
    for (const std::string& name : p_.library)
      db_insert("routines", sql_int(++id) + ", " + sql_text(name) + ", NULL, NULL, NULL, NULL");
    if (p_.has_main) db_insert("program_atr", "1, 'MAIN'");
  }

  void vars_and_exprs() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t v = 0; v < u.vars.size(); ++v) {
        const VarRec& r = u.vars[v];
        db_insert("vars", sql_int(var_id(lu, static_cast<int>(v))) + ", " + sql_text(r.name) + ", " +
                              sql_int(lu.routine_id) + ", " + sql_text(r.type) + ", " + sql_int(r.dims));
      }
    }
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t e = 0; e < u.exprs.size(); ++e) {
        const ExprRec& x = u.exprs[e];
        int id = expr_id(lu, static_cast<int>(e));
        db_insert("expressions", sql_int(id) + ", " + sql_text(x.text));
        if (!x.postfix.empty()) db_insert("postfix", sql_int(id) + ", " + sql_text(x.postfix));
        if (!x.linear) continue;
        for (const Monom& m : x.monoms) {
          ++monom_id_;
          db_insert("monoms", sql_int(monom_id_) + ", " + sql_int(m.coeff) + ", " + id_or_null(var_id(lu, m.var)));
          db_insert("linexpr", sql_int(id) + ", " + sql_int(monom_id_));
        }
      }
    }
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      std::map<int, int> dim_no;
      for (const DimRec& d : u.dims) {
        int n = ++dim_no[d.var];
        db_insert("dims", sql_int(var_id(lu, d.var)) + ", " + sql_int(n) + ", " + sql_int(expr_id(lu, d.low)) + ", " +
                              sql_int(expr_id(lu, d.high)));
      }
    }
  }

  void loops() {
    for (const auto& row : p_.loop_rows) {
      const LinkedUnit& lu = p_.units[row.first];
      const LoopRec& l = lu.unit->loops[row.second];
      int id = lu.loop_ids[row.second];
      if (row.second == 0) {
        db_insert("loops", sql_int(id) + ", " + sql_int(l.line) + ", " + sql_int(l.last_line) + ", " +
                               sql_int(l.time) + ", NULL, NULL, NULL, NULL");
      } else {
        db_insert("loops", sql_int(id) + ", " + sql_int(l.line) + ", " + sql_int(l.last_line) + ", " +
                               sql_int(l.time) + ", " + id_or_null(var_id(lu, l.var)) + ", " +
                               id_or_null(expr_id(lu, l.first)) + ", " + id_or_null(expr_id(lu, l.last)) + ", " +
                               id_or_null(expr_id(lu, l.step)));
      }
    }
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t l = 0; l < u.loops.size(); ++l) {
        const LoopRec& r = u.loops[l];
        std::string parent = l == 0 ? std::string("NULL") : sql_int(lu.loop_ids[r.parent]);
        db_insert("looptree", sql_int(lu.loop_ids[l]) + ", " + parent + ", " + sql_int(r.tightly ? 1 : 0));
      }
      for (size_t l = 1; l < u.loops.size(); ++l) {
        if (u.loops[l].is_while) db_insert("loop_type", sql_int(lu.loop_ids[l]) + ", 'WHILE'");
      }
    }
  }

  void operators() {
    for (const auto& row : p_.oper_rows) {
      const LinkedUnit& lu = p_.units[row.first];
      const OperRec& o = lu.unit->opers[row.second];
      db_insert("operators", sql_int(oper_id(lu, row.second)) + ", " + sql_int(lu.loop_ids[o.loop]) + ", " +
                                 sql_int(o.line));
    }
    for (const LinkedUnit& lu : p_.units) {
      for (const BranchRec& b : lu.unit->branches)
        db_insert("branches", sql_int(oper_id(lu, b.from)) + ", " + sql_int(oper_id(lu, b.to)) + ", NULL");
    }
  }

  void accesses() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t i = 0; i < u.usages.size(); ++i) {
        const UsageRec& us = u.usages[i];
        int id = usage_id(lu, static_cast<int>(i));
        std::string mode = us.mode == 'W' ? "'WRITE'" : us.mode == 'R' ? "'READ'" : "NULL";
        db_insert("usage", sql_int(id) + ", " + sql_int(oper_id(lu, us.oper)) + ", " + sql_int(var_id(lu, us.var)) +
                               ", " + mode);
        for (size_t k = 0; k < us.indexes.size(); ++k)
          db_insert("indexes", sql_int(id) + ", " + sql_int(static_cast<long long>(k) + 1) + ", " +
                                   sql_int(expr_id(lu, us.indexes[k])));
      }
    }
  }

  void calls() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t c = 0; c < u.calls.size(); ++c) {
        int id = call_id(lu, static_cast<int>(c));
        db_insert("calls", sql_int(id) + ", " + sql_int(oper_id(lu, u.calls[c].oper)) + ", " +
                               sql_int(lu.callee_ids[c]));
        for (size_t a = 0; a < u.calls[c].args.size(); ++a)
          db_insert("arguments", sql_int(id) + ", " + sql_int(static_cast<long long>(a) + 1) + ", " +
                                     sql_int(expr_id(lu, u.calls[c].args[a])));
      }
      for (const ExprUseRec& e : u.expr_uses)
        db_insert("expr_usage", sql_int(expr_id(lu, e.expr)) + ", " + sql_int(usage_id(lu, e.usage)));
    }
  }

  void dummies() {
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t d = 0; d < u.dummies.size(); ++d) {
        if (u.dummies[d] < 0) continue;  // a procedure passed as argument has no variable
        db_insert("dummies", sql_int(lu.routine_id) + ", " + sql_int(var_id(lu, u.dummies[d])) + ", " +
                                 sql_int(static_cast<long long>(d) + 1));
      }
    }
  }

  void commons() {
    std::map<std::string, int> block_ids;
    int def = 0;
    for (const LinkedUnit& lu : p_.units) {
      for (const CommonRec& c : lu.unit->commons) {
        auto it = block_ids.find(c.block);
        if (it == block_ids.end()) {
          int id = static_cast<int>(block_ids.size()) + 1;
          it = block_ids.emplace(c.block, id).first;
          db_insert("comid", sql_int(id) + ", " + sql_text(c.block));
        }
        ++def;
        db_insert("comdef", sql_int(def));
        db_insert("comdecl", sql_int(lu.routine_id) + ", " + sql_int(it->second) + ", " + sql_int(def));
        for (int v : c.vars) db_insert("comvars", sql_int(def) + ", " + sql_int(var_id(lu, v)));
      }
    }
  }

  void attributes() {
    // The equivalence tables are not in the schema; their readers take the
    // cells by position.
    db_exec_raw("CREATE TABLE equid(id INT PRIMARY KEY);");
    db_exec_raw("CREATE TABLE equvars(equ, var);");
    int group = 0;
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (const AtrRec& a : u.atrs) db_insert("atr", sql_int(var_id(lu, a.var)) + ", " + sql_text(a.mode));
      for (const auto& g : u.equivs) {
        ++group;
        db_insert("equid", sql_int(group));
        for (int v : g) db_insert("equvars", sql_int(group) + ", " + sql_int(var_id(lu, v)));
      }
    }
  }

  void io_and_directives() {
    for (const LinkedUnit& lu : p_.units) {
      for (const IoRec& i : lu.unit->ios) db_insert("io", sql_int(oper_id(lu, i.oper)) + ", " + sql_int(i.mode));
      for (const UserDirRec& d : lu.unit->userdirs)
        db_insert("userdir", sql_int(oper_id(lu, d.oper)) + ", " + sql_int(d.line) + ", " + sql_text(d.text));
    }
  }

  void depends() {
    int id = 0;
    for (const LinkedUnit& lu : p_.units) {
      for (const DependRec& d : lu.unit->depends) {
        ++id;
        db_insert("depends", sql_int(id) + ", " + sql_int(lu.loop_ids[d.loop]) + ", " + sql_text(d.type) + ", " +
                                 id_or_null(var_id(lu, d.var)) + ", NULL");
        if (d.type == "RED") db_insert("dep_redop", sql_int(id) + ", " + sql_text(d.redop));
        // The location is one scalar: one element for its index.
        if (d.type == "RED" && d.loc >= 0)
          db_insert("dep_redloc", sql_int(id) + ", " + sql_int(var_id(lu, d.loc)) + ", 1");
      }
    }
  }

  void classes() {
    db_insert("classes", "1, 'default', " + sql_text("values of the integer PARAMETER constants"));
    for (const LinkedUnit& lu : p_.units) {
      const UnitModel& u = *lu.unit;
      for (size_t v = 0; v < u.vars.size(); ++v) {
        if (u.vars[v].is_param && u.vars[v].has_value)
          db_insert("classizes", "1, " + sql_int(var_id(lu, static_cast<int>(v))) + ", " + sql_int(u.vars[v].value));
      }
    }
  }

  void db_insert(const std::string& table, const std::string& values) { rows_.add(table, values); }

  const LinkedProgram& p_;
  long long monom_id_ = 0;
  Batches rows_;
};

}  // namespace

void write_database(const LinkedProgram& program, const std::string& base) {
  std::string name = base + ".db";
  struct stat st;
  if (stat(name.c_str(), &st) == 0 && std::remove(name.c_str()) != 0)
    throw FrontError("Merrow", 0, "cannot remove the old database " + name);
  if (db_run_begin(base) != 0 || !db_is_open()) {
    std::string reason = db_error_text();
    std::remove(name.c_str());
    throw FrontError("Merrow", 0, "cannot create the database " + name + ": " + reason);
  }
  // A row the database refuses ends the build, and no file that looks
  // whole is left behind.
  db_set_failure_handler([](const DbFailure& f) {
    std::string text = db_failure_message(f);
    text.pop_back();  // the line end
    throw FrontError("Merrow", 0, text);
  });
  try {
    Writer(program).run();
    if (db_run_commit() != 0) throw FrontError("Merrow", 0, "cannot commit the database " + name + ": " + db_error_text());
  } catch (...) {
    db_set_failure_handler(nullptr);
    db_run_abandon();
    std::remove(name.c_str());
    throw;
  }
  db_set_failure_handler(nullptr);
}

}  // namespace txm::frontend
