#include "expert/loops/reason_rows.h"

#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <string>

#include "expert/loader.h"
#include "expert/loops/cp1251.h"
#include "model/expressions.h"
#include "model/globals.h"
#include "model/text_line.h"
#include "model/usage_print.h"
#include "progdb/access.h"

namespace txm::expert::loops {

using namespace model;

void usage_text(std::string& text, const VarAccess& access) {
  text += access.var ? access.var->name : "";
  text += "(";
  for (size_t i = 0; i < access.index.size(); ++i) {
    if (i) text += ",";
    if (access.index[i]) text += access.index[i]->text;
  }
  text += ")";
}

namespace {

const std::string kPartOfNest = cp1251("часть гнезда, ");

const VarAccess* access_at(const Loop& l, int pos) {
  if (pos < 0 || static_cast<size_t>(pos) >= l.var_access.size()) return nullptr;
  return &l.var_access[static_cast<size_t>(pos)];
}

Flag local_dim(const Var* v, size_t d) { return v && d < v->dim_local.size() ? v->dim_local[d] : 1; }

std::string not_distributed(int dim, const Var* var) {
  return cp1251("измерение ") + std::to_string(dim + 1) + cp1251(" массива ") + var->name + cp1251(" не распределено");
}

struct NestReasons {
  const LoopNode& nest;
  const NestResult& r;
  std::vector<ReasonRecord>& out;
  const Loop& g;
  bool many;

  NestReasons(const LoopNode& n, const NestResult& res, std::vector<ReasonRecord>& o)
      : nest(n), r(res), out(o), g(*n.loops.back()), many(n.loops.size() > 1) {}

  const Loop& usage_loop() const {
    const size_t k = static_cast<size_t>(r.usage_loop);
    return k < nest.loops.size() ? *nest.loops[k] : g;
  }

  // The first usage, and " и " with the second when it is another access.
  std::string usage_list() const {
    std::string s;
    const Loop& l = usage_loop();
    const VarAccess* a = access_at(l, r.first_usage);
    if ((r.usage_count == 1 || r.usage_count == 2) && a) usage_text(s, *a);
    const VarAccess* b = access_at(l, r.second_usage);
    if (r.usage_count == 2 && b && b != a) {
      s += cp1251(" и ");
      usage_text(s, *b);
    }
    return s;
  }

  void trace(const std::string& tail) const { trace(tail.c_str()); }
  void trace(const char* tail) const {
    if (many)
      TextLine().text("loop_nest ").number(nest.loops.front()->line).ch('-').number(g.line)
          .text(" cannot be paralleled by ").text(tail).write();
    else
      TextLine().text("loop ").number(nest.loops.front()->line).text(" cannot be paralleled by ").text(tail)
          .write();
  }
  void trace_reason(int reason) const { trace(("reason " + std::to_string(reason) + " \n").c_str()); }

  // A row of the text on every loop of the nest, head first.
  void add_text(const std::string& text) {
    for (const Loop* l : nest.loops) add(l, text);
  }
  void add(const Loop* loop, const std::string& text) {
    ReasonRecord rec;
    rec.loop = loop;
    rec.text = text;
    out.push_back(rec);
  }
  // A row of the fixed type on every loop of the nest, head first; a usage
  // named is one of the innermost loop's accesses.
  void add_fixed(int type, const VarAccess* usage = nullptr, int depend_id = -1) {
    for (const Loop* l : nest.loops) {
      ReasonRecord rec;
      rec.loop = l;
      rec.fixed_type = type;
      rec.usage = usage;
      rec.usage_loop = usage ? &g : nullptr;
      rec.depend_id = depend_id;
      out.push_back(rec);
    }
  }
  // One text row shared by every loop of the nest.
  void add_shared(const std::string& text) {
    bool first = true;
    for (const Loop* l : nest.loops) {
      ReasonRecord rec;
      rec.loop = l;
      rec.text = text;
      rec.same_type_as_previous = !first;
      out.push_back(rec);
      first = false;
    }
  }
  std::string unknown() const {
    return cp1251(many ? "часть гнезда, неизвестная причина" : "неизвестная причина") + " " + std::to_string(r.reason);
  }
  // The dependence's usages, or its variable when no access of the loop is
  // one of them (the usages of a callee's access, copied up under new ids).
  std::string output_list() const {
    const VarAccess* a = access_at(usage_loop(), r.first_usage);
    const bool named = a && r.usage_count >= 1 && (!r.dep || !r.dep->var || a->var == r.dep->var ||
                                                   (a->var && a->var->assoc_group == r.dep->var->assoc_group));
    if (named) return usage_list();
    return r.dep && r.dep->var ? r.dep->var->name : usage_list();
  }
  // "need to change the input/output statement on line N" of a write.
  std::string io_text(int& line) const {
    const VarAccess* w = access_at(g, r.write_pos);
    line = w && w->var && !w->var->io_lines.empty() ? w->var->io_lines.back() : 0;
    return cp1251("надо изменить оператор ввода-вывода на строке") + " " + std::to_string(line);
  }

  void sequential() {
    const std::string prefix = many ? kPartOfNest : "";
    switch (r.reason) {
      case REASON_WRITE_OFFSET:
        trace_reason(r.reason);
        add_text(prefix + cp1251("данные для записи витка ") + usage_list() + cp1251(" находятся на разных процессорах"));
        break;
      case REASON_UNDISTRIBUTED_WRITE:
      case REASON_UNDISTRIBUTED_READS: {
        trace_reason(r.reason);
        if (r.reason == REASON_UNDISTRIBUTED_WRITE && r.scalar_write >= 0) {
          // A scalar written in every iteration: the dependence type, with
          // the write named.
          TextLine().text("txt=type ").number(TYPE_DEPENDENCE).ch('\n').write();
          add_fixed(TYPE_DEPENDENCE, access_at(g, r.scalar_write));
          break;
        }
        std::string txt = cp1251(r.reason == REASON_UNDISTRIBUTED_WRITE ? "есть запись в нераспределенный массив "
                                                                          : "запись в копии, все чтения из нераспределенных массивов ");
        const VarAccess* a = access_at(usage_loop(), r.first_usage);
        if (r.usage_count == 1 && a && a->var) txt += a->var->name + " ";
        TextLine().text("txt=").text(txt).ch('\n').write();
        add_text(txt);
        break;
      }
      case REASON_ONE_PROCESSOR:
        trace_reason(r.reason);
        add_text(prefix + cp1251("данные для записи всех витков находятся на одном процессоре "));
        break;
      case REASON_EXIT:
        trace_reason(r.reason);
        add_text(cp1251("есть дополнительный выход из цикла"));
        break;
      case REASON_TWO_WRITES:
        trace_reason(r.reason);
        add_text(cp1251("данные для записи витка ") + usage_list() + cp1251("находятся на разных процессорах"));
        break;
      case REASON_OUTPUT:
        trace_reason(r.reason);
        TextLine().text("bad case=15 save_var_access_count=").number(r.usage_count).ch('\n').write();
        add_text(prefix + cp1251("есть OUTPUT ") + output_list());
        break;
      case REASON_NO_READS: {
        const VarAccess* w = nullptr;
        for (const VarAccess& a : g.var_access)
          if (a.mode == 'W' && a.var && a.var->rank >= 1) {
            w = &a;
            break;
          }
        if (w)
          print_usage(*w);
        else
          std::printf("--");
        std::printf("\n");
        if (w) {
          trace_reason(REASON_UNDISTRIBUTED_READS);
        } else if (many) {
          trace_reason(REASON_NO_READS);
        } else {
          TextLine().text("loop ").number(nest.loops.front()->line).text(" cannot be paralleled by reason 6\n")
              .write();
        }
        add_fixed(w ? TYPE_UNDISTRIBUTED_WRITE : TYPE_UNDISTRIBUTED_READS, w);
        break;
      }
      case REASON_DEPENDENCE:
        trace("reason 8 usage ");
        add_fixed(TYPE_DEPENDENCE, nullptr, r.dep ? r.dep->id : -1);
        break;
      case REASON_IO:
        trace("reason 12 usage ");
        add_fixed(TYPE_IO_STATEMENTS);
        break;
      case REASON_CALL:
        trace("reason 18 \n");
        add_text(call_gap_text(r.call));
        break;
      // The reasons the fixed types or the input/output text tell truly.
      case REASON_NO_INDEX:
        trace("reason ## \n");
        if (r.unreadable)
          add_text(unknown());
        else if (r.dep)
          add_fixed(TYPE_DEPENDENCE, nullptr, r.dep->id);
        else
          add_fixed(TYPE_NO_LINEAR_INDEX);
        break;
      case REASON_WHOLE_DIM:
        trace("reason ## \n");
        add_fixed(TYPE_WRITES_APART);
        break;
      case REASON_NO_PRIV:
        trace("reason ## \n");
        add_fixed(TYPE_DEPENDENCE, nullptr, r.dep ? r.dep->id : -1);
        break;
      case REASON_IO_RESTRICT: {
        trace("reason ## \n");
        int line = 0;
        const std::string text = io_text(line);
        if (line)
          add_shared(text);
        else
          add_fixed(TYPE_IO_STATEMENTS);
        break;
      }
      default:
        trace("reason ## \n");
        add_text(unknown());
        break;
    }
  }

  void io_lines() {
    int line = 0;
    const std::string text = io_text(line);
    if (many)
      TextLine().text("loop_nest ").number(nest.loops.front()->line).ch('-').number(g.line)
          .text(" cannot be paralleled by io oper at line ").number(line).ch('\n').write();
    else
      TextLine().text("loop ").number(nest.loops.front()->line)
          .text(" cannot be paralleled by io oper at line ").number(line).text(" \n").write();
    add_shared(text);
  }

  // A nest that passes the tests while no loop's variable indexes a
  // distributed dimension of the deciding accesses runs sequentially: the
  // writes of all its iterations are on one processor.
  void no_distributed_index() {
    for (std::int8_t f : r.flags)
      if (f == 1) return;
    if (!nest.loops.front()->parent) return;
    trace("reason 13 \n");
    add_text((many ? kPartOfNest : "") + cp1251("данные для записи всех витков находятся на одном процессоре "));
  }

  // Passed the tests, but the directive cannot carry a dependence that the
  // verdict excuses by ACROSS.
  void unclaused() {
    if (!nest.loops.front()->parent) return;
    int dep = -1;
    for (const ExcusedDepend& e : r.excused)
      if (e.verdict.by == Excuse::across && e.dep) {
        dep = e.dep->id;
        break;
      }
    trace("reason 8 usage \n");
    add_fixed(TYPE_DEPENDENCE, nullptr, dep);
  }

  void read_notes() {
    for (const LoopNote& n : r.read_notes) {
      const std::string text = kPartOfNest + cp1251("при чтении ") + not_distributed(n.dim, n.var);
      TextLine().text("reason=").text(text).ch('\n').write();
      add(n.loop, text);
    }
  }

  // Loops of a parallel nest whose variable indexes only undistributed
  // dimensions of the writes.
  void parallel_notes() {
    for (size_t h = 0; h < nest.loops.size() && h < r.flags.size(); ++h) {
      const Loop* lh = nest.loops[h];
      if (r.flags[h] != 0 || lh->var_name.empty()) continue;
      bool found = false;
      for (const VarAccess& p : g.var_access) {
        if (p.mode == 'R' || !p.var) continue;
        for (size_t d = 0; d < p.index.size() && !found; ++d) {
          const char* v = expr_first_var_name(p.index[d]);
          if (local_dim(p.var, d) != 1 || !v || lh->var_name != v) continue;
          add(lh, (many ? kPartOfNest : "") + not_distributed(static_cast<int>(d), p.var));
          found = true;
        }
        if (found) break;
      }
    }
  }

  void run() {
    read_notes();
    if (r.reason == REASON_NONE) {
      parallel_notes();
      no_distributed_index();
      return;
    }
    if (r.reason == REASON_IO_LINES) {
      io_lines();
      return;
    }
    if (!nest.loops.front()->parent) return;  // the main unit's body
    sequential();
  }
};

void insert_schemes_row(long info_id, int version_id) {
  progdb::db_insert_values("loop_info_schemes", {info_id, version_id});
}

}  // namespace

void reasons_of_nest(const LoopNode& nest, const NestResult& result, std::vector<ReasonRecord>& out) {
  if (nest.loops.empty()) return;
  NestReasons(nest, result, out).run();
}

void reasons_of_unclaused_nest(const LoopNode& nest, const NestResult& result, std::vector<ReasonRecord>& out) {
  if (nest.loops.empty()) return;
  NestReasons(nest, result, out).unclaused();
}

void write_reason_rows(const std::vector<ReasonRecord>& records, int version_id) {
  if (records.empty()) return;
  // The largest ids, read once and followed as rows are written: reading
  // the table per record grows with the square of the program. The SQL log
  // alone reads nothing, so there every lookup goes to the database.
  std::map<std::string, long> largest;
  const auto next_id = [&largest](const std::string& table) {
    if (progdb::db_log_only()) return progdb::db_max_id(table) + 1;
    auto it = largest.find(table);
    if (it == largest.end()) it = largest.emplace(table, progdb::db_max_id(table)).first;
    return it->second + 1;
  };
  // Rows go through each table's insert prepared once: a program of many
  // loops writes them by the ten thousand.
  const auto note_id_row = [&largest](const std::string& table, long id, long long inserted) {
    if (inserted == -1) return;
    auto it = largest.find(table);
    if (it != largest.end() && id > it->second) it->second = id;
  };
  long type_id = -1;
  // One row per loop and text (or fixed type) in a version: copies of a
  // called unit's loop and the rows of its several nests would repeat it.
  std::set<std::pair<int, std::string>> written;
  for (const ReasonRecord& rec : records) {
    if (!rec.loop) continue;
    const std::string what = rec.fixed_type ? "#" + std::to_string(rec.fixed_type) : rec.text;
    if (!written.emplace(rec.loop->id, what).second) {
      if (!rec.same_type_as_previous) type_id = -1;  // the rows that share its type make their own
      continue;
    }
    long type = rec.fixed_type;
    if (!rec.fixed_type) {
      if (!rec.same_type_as_previous || type_id < 0) {
        type_id = next_id("loop_info_type");
        note_id_row("loop_info_type", type_id, progdb::db_insert_values("loop_info_type", {type_id, rec.text}));
        std::printf("BD>loop_info_type.id=%ld\n", type_id);
      }
      type = type_id;
    }
    const long info = next_id("loop_info");
    note_id_row("loop_info", info, progdb::db_insert_values("loop_info", {info, rec.loop->id, type}));
    if (!rec.fixed_type) std::printf("BD>loop_info.id=%ld  loop.id==%d\n", info, rec.loop->id);
    if (rec.usage) {
      progdb::db_insert_values("loop_info_usages", {info, rec.usage->id});
      TextLine().text("put usage in loop ").number(rec.usage_loop ? rec.usage_loop->line : rec.loop->line)
          .ch('\n').write();
      db_write_var_access(*rec.usage, rec.usage_loop ? *rec.usage_loop : *rec.loop);
    }
    if (rec.depend_id >= 0) progdb::db_insert_values("loop_info_depends", {info, rec.depend_id});
    insert_schemes_row(info, version_id);
  }
}

}  // namespace txm::expert::loops
