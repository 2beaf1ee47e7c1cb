#include "frontend/linker.h"

#include <map>
#include <set>

#include "frontend/error.h"

namespace txm::frontend {

namespace {

using Key = std::pair<int, int>;  // (unit position, local index)

std::string arguments(size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

class Linker {
 public:
  explicit Linker(const std::deque<FileModel>& files) : files_(files) {}

  LinkedProgram run() {
    collect_units();
    choose_main();
    assign_ids();
    resolve_calls();
    order_loop_rows();
    order_operator_rows();
    return std::move(p_);
  }

 private:
  // Units file by file in source order; one main program, one unit a name.
  void collect_units() {
    for (size_t f = 0; f < files_.size(); ++f) {
      p_.files.push_back(files_[f].source);
      for (const UnitModel& u : files_[f].units) {
        LinkedUnit lu;
        lu.unit = &u;
        lu.file_id = static_cast<int>(f) + 1;
        int pos = static_cast<int>(p_.units.size());
        if (u.kind == UnitKind::Program) {
          if (main_pos_ >= 0) {
            const LinkedUnit& m = p_.units[main_pos_];
            throw FrontError("Merrow", 0,
                             "two main programs: '" + m.unit->name + "' in " + p_.files[m.file_id - 1] + " and '" +
                                 u.name + "' in " + files_[f].source);
          }
          main_pos_ = pos;
        }
        auto it = by_name_.find(u.name);
        if (it != by_name_.end()) {
          const LinkedUnit& o = p_.units[it->second];
          throw FrontError("Merrow", 0,
                           "two program units named '" + u.name + "': in " + p_.files[o.file_id - 1] + " and in " +
                               files_[f].source);
        }
        by_name_[u.name] = pos;
        p_.units.push_back(lu);
      }
    }
    if (p_.units.empty()) throw FrontError("Merrow", 0, "no program unit in the project");
  }

  // The main program takes routine id 1; without one the first unit does.
  void choose_main() {
    p_.has_main = main_pos_ >= 0;
    if (p_.has_main) return;
    main_pos_ = 0;
    p_.warnings.push_back("Merrow: warning: no main program; '" + p_.units[0].unit->name + "' takes id 1");
  }

  // Database ids: routines (main first), then every table's rows unit by
  // unit; loop ids after the bodies, which share their unit's id.
  void assign_ids() {
    const int unit_count = static_cast<int>(p_.units.size());
    int next_routine = 2, next_loop = unit_count + 1;
    int var_base = 0, expr_base = 0, oper_base = 0, usage_base = 0, call_base = 0;
    for (int i = 0; i < unit_count; ++i) {
      LinkedUnit& lu = p_.units[i];
      const UnitModel& u = *lu.unit;
      lu.routine_id = i == main_pos_ ? 1 : next_routine++;
      lu.var_base = var_base;
      lu.expr_base = expr_base;
      lu.oper_base = oper_base;
      lu.usage_base = usage_base;
      lu.call_base = call_base;
      var_base += static_cast<int>(u.vars.size());
      expr_base += static_cast<int>(u.exprs.size());
      oper_base += static_cast<int>(u.opers.size());
      usage_base += static_cast<int>(u.usages.size());
      call_base += static_cast<int>(u.calls.size());
      lu.loop_ids.push_back(lu.routine_id);
      for (size_t l = 1; l < u.loops.size(); ++l) lu.loop_ids.push_back(next_loop++);
    }
  }

  // Calls by name; procedures without a body become library rows.
  void resolve_calls() {
    const int unit_count = static_cast<int>(p_.units.size());
    std::map<std::string, int> library_ids;
    for (LinkedUnit& lu : p_.units) {
      for (const CallRec& c : lu.unit->calls) {
        auto it = by_name_.find(c.callee);
        if (it != by_name_.end() && p_.units[it->second].unit->kind != UnitKind::Program &&
            p_.units[it->second].unit->kind != UnitKind::BlockData) {
          lu.callee_ids.push_back(p_.units[it->second].routine_id);
          warn_argument_count(lu, c, *p_.units[it->second].unit);
          continue;
        }
        auto lib = library_ids.find(c.callee);
        if (lib == library_ids.end()) {
          p_.library.push_back(c.callee);
          lib = library_ids.emplace(c.callee, unit_count + static_cast<int>(p_.library.size())).first;
        }
        lu.callee_ids.push_back(lib->second);
      }
    }
  }

  // The analysers pair actual and dummy arguments by position; a call that
  // passes more or fewer than the unit's header has is no Fortran and its
  // surplus goes unpaired, so the user hears of it here, at its line.
  void warn_argument_count(const LinkedUnit& caller, const CallRec& c, const UnitModel& callee) {
    if (c.args.size() == callee.dummies.size()) return;
    const UnitModel& u = *caller.unit;
    const int line = c.oper >= 0 && static_cast<size_t>(c.oper) < u.opers.size() ? u.opers[c.oper].line : 0;
    p_.warnings.push_back("Merrow: warning: " +
                          FrontError::format(p_.files[caller.file_id - 1], line,
                                             "'" + c.callee + "' is called with " + arguments(c.args.size()) +
                                                 ", its header has " +
                                                 std::to_string(callee.dummies.size())));
  }

  // Loop rows in an order the loaders read well: the first DO loop of a line
  // first among the loops of that line (a body on a DO line goes last), and
  // its header the last operator of that line. Loops of one line in two
  // files are told apart by the loaders, which look in the operator's tree.
  void order_loop_rows() {
    const int unit_count = static_cast<int>(p_.units.size());
    std::set<int> do_lines;
    for (int i = 0; i < unit_count; ++i) {
      const UnitModel& u = *p_.units[i].unit;
      for (size_t l = 1; l < u.loops.size(); ++l) {
        int line = u.loops[l].line;
        do_lines.insert(line);
        auto it = first_do_.find(line);
        if (it == first_do_.end()) {
          first_do_[line] = {i, static_cast<int>(l)};
        }
      }
    }
    std::vector<Key> late_bodies;
    for (int i = 0; i < unit_count; ++i) {
      if (do_lines.count(p_.units[i].unit->loops[0].line)) late_bodies.emplace_back(i, 0);
      else p_.loop_rows.emplace_back(i, 0);
    }
    for (int i = 0; i < unit_count; ++i) {
      for (size_t l = 1; l < p_.units[i].unit->loops.size(); ++l) p_.loop_rows.emplace_back(i, static_cast<int>(l));
    }
    p_.loop_rows.insert(p_.loop_rows.end(), late_bodies.begin(), late_bodies.end());
  }

  // Operators in unit order, but the header of each line's first DO loop
  // moved behind the last other operator of its line.
  void order_operator_rows() {
    const int unit_count = static_cast<int>(p_.units.size());
    std::map<int, Key> header_of_line;  // line -> header operator to move
    for (const auto& fd : first_do_) {
      const UnitModel& u = *p_.units[fd.second.first].unit;
      for (size_t o = 0; o < u.opers.size(); ++o) {
        if (u.opers[o].do_header && u.opers[o].loop == fd.second.second) {
          header_of_line[fd.first] = {fd.second.first, static_cast<int>(o)};
          break;
        }
      }
    }
    std::vector<Key> natural;
    std::map<int, int> last_of_line;  // line -> position in natural of its last operator
    for (int i = 0; i < unit_count; ++i) {
      const UnitModel& u = *p_.units[i].unit;
      for (size_t o = 0; o < u.opers.size(); ++o) {
        Key key(i, static_cast<int>(o));
        auto h = header_of_line.find(u.opers[o].line);
        if (h != header_of_line.end() && h->second == key) continue;  // placed below
        last_of_line[u.opers[o].line] = static_cast<int>(natural.size());
        natural.push_back(key);
      }
    }
    std::map<int, std::vector<Key>> after;  // natural position -> headers placed after it
    std::set<Key> alone;                    // headers alone on their line keep their place
    for (const auto& h : header_of_line) {
      auto it = last_of_line.find(h.first);
      if (it == last_of_line.end()) alone.insert(h.second);
      else after[it->second].push_back(h.second);
    }
    size_t k = 0;
    for (int i = 0; i < unit_count; ++i) {
      const UnitModel& u = *p_.units[i].unit;
      for (size_t o = 0; o < u.opers.size(); ++o) {
        Key key(i, static_cast<int>(o));
        if (alone.count(key)) {
          p_.oper_rows.push_back(key);
          continue;
        }
        if (k < natural.size() && natural[k] == key) {
          p_.oper_rows.push_back(key);
          auto a = after.find(static_cast<int>(k));
          if (a != after.end()) p_.oper_rows.insert(p_.oper_rows.end(), a->second.begin(), a->second.end());
          ++k;
        }
      }
    }
  }

  const std::deque<FileModel>& files_;
  LinkedProgram p_;
  int main_pos_ = -1;
  std::map<std::string, int> by_name_;  // unit name -> position
  std::map<int, Key> first_do_;         // line -> (unit, loop) of its first DO loop
};

}  // namespace

LinkedProgram link_program(const std::deque<FileModel>& files) { return Linker(files).run(); }

}  // namespace txm::frontend
