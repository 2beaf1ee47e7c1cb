#include "frontend/linker.h"

#include <map>
#include <set>

#include "frontend/error.h"

namespace txm::frontend {

LinkedProgram link_program(const std::deque<FileModel>& files) {
  LinkedProgram p;
  int main_pos = -1;
  std::map<std::string, int> by_name;  // unit name -> position
  for (size_t f = 0; f < files.size(); ++f) {
    p.files.push_back(files[f].source);
    for (const UnitModel& u : files[f].units) {
      LinkedUnit lu;
      lu.unit = &u;
      lu.file_id = static_cast<int>(f) + 1;
      int pos = static_cast<int>(p.units.size());
      if (u.kind == UnitKind::Program) {
        if (main_pos >= 0) {
          const LinkedUnit& m = p.units[main_pos];
          throw FrontError("Merrow", 0,
                           "two main programs: '" + m.unit->name + "' in " + p.files[m.file_id - 1] + " and '" +
                               u.name + "' in " + files[f].source);
        }
        main_pos = pos;
      }
      auto it = by_name.find(u.name);
      if (it != by_name.end()) {
        const LinkedUnit& o = p.units[it->second];
        throw FrontError("Merrow", 0,
                         "two program units named '" + u.name + "': in " + p.files[o.file_id - 1] + " and in " +
                             files[f].source);
      }
      by_name[u.name] = pos;
      p.units.push_back(lu);
    }
  }
  if (p.units.empty()) throw FrontError("Merrow", 0, "no program unit in the project");
  p.has_main = main_pos >= 0;
  if (!p.has_main) {
    main_pos = 0;
    p.warnings.push_back("Merrow: warning: no main program; '" + p.units[0].unit->name + "' takes id 1");
  }
  const int unit_count = static_cast<int>(p.units.size());
  int next_routine = 2, next_loop = unit_count + 1;
  int var_base = 0, expr_base = 0, oper_base = 0, usage_base = 0, call_base = 0;
  for (int i = 0; i < unit_count; ++i) {
    LinkedUnit& lu = p.units[i];
    const UnitModel& u = *lu.unit;
    lu.routine_id = i == main_pos ? 1 : next_routine++;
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
  // Calls by name; procedures without a body become library rows.
  std::map<std::string, int> library_ids;
  for (LinkedUnit& lu : p.units) {
    for (const CallRec& c : lu.unit->calls) {
      auto it = by_name.find(c.callee);
      if (it != by_name.end() && p.units[it->second].unit->kind != UnitKind::Program &&
          p.units[it->second].unit->kind != UnitKind::BlockData) {
        lu.callee_ids.push_back(p.units[it->second].routine_id);
        continue;
      }
      auto lib = library_ids.find(c.callee);
      if (lib == library_ids.end()) {
        p.library.push_back(c.callee);
        lib = library_ids.emplace(c.callee, unit_count + static_cast<int>(p.library.size())).first;
      }
      lu.callee_ids.push_back(lib->second);
    }
  }
  // The expert gives an operator to the first loop whose line equals the
  // operator's line, and the last such operator wins. So: the first DO loop
  // of a line must come first among the loops of that line, and its header
  // must be the last operator of that line.
  std::map<int, std::pair<int, int>> first_do;  // line -> (unit, loop)
  std::set<int> do_lines;
  int shared_lines = 0;
  for (int i = 0; i < unit_count; ++i) {
    const UnitModel& u = *p.units[i].unit;
    for (size_t l = 1; l < u.loops.size(); ++l) {
      int line = u.loops[l].line;
      do_lines.insert(line);
      auto it = first_do.find(line);
      if (it == first_do.end()) {
        first_do[line] = {i, static_cast<int>(l)};
      } else if (p.units[it->second.first].file_id != p.units[i].file_id && ++shared_lines > 10) {
        continue;  // counted; summed up below
      } else if (p.units[it->second.first].file_id != p.units[i].file_id) {
        p.warnings.push_back("Merrow: warning: DO loops on line " + std::to_string(line) + " of " +
                             p.files[p.units[it->second.first].file_id - 1] + " and of " +
                             p.files[p.units[i].file_id - 1] +
                             "; the expert finds only the first by its line");
      }
    }
  }
  if (shared_lines > 10)
    p.warnings.push_back("Merrow: warning: " + std::to_string(shared_lines - 10) +
                         " more DO loops share their line with a DO loop of another file");
  std::vector<std::pair<int, int>> late_bodies;
  for (int i = 0; i < unit_count; ++i) {
    if (do_lines.count(p.units[i].unit->loops[0].line)) late_bodies.emplace_back(i, 0);
    else p.loop_rows.emplace_back(i, 0);
  }
  for (int i = 0; i < unit_count; ++i) {
    for (size_t l = 1; l < p.units[i].unit->loops.size(); ++l) p.loop_rows.emplace_back(i, static_cast<int>(l));
  }
  p.loop_rows.insert(p.loop_rows.end(), late_bodies.begin(), late_bodies.end());

  std::vector<std::pair<int, int>> natural;
  std::map<int, int> last_of_line;  // line -> position in natural of its last operator
  std::map<int, std::pair<int, int>> header_of_line;  // line -> header operator to move
  for (const auto& fd : first_do) {
    const UnitModel& u = *p.units[fd.second.first].unit;
    for (size_t o = 0; o < u.opers.size(); ++o) {
      if (u.opers[o].do_header && u.opers[o].loop == fd.second.second) {
        header_of_line[fd.first] = {fd.second.first, static_cast<int>(o)};
        break;
      }
    }
  }
  for (int i = 0; i < unit_count; ++i) {
    const UnitModel& u = *p.units[i].unit;
    for (size_t o = 0; o < u.opers.size(); ++o) {
      std::pair<int, int> key(i, static_cast<int>(o));
      auto h = header_of_line.find(u.opers[o].line);
      if (h != header_of_line.end() && h->second == key) continue;  // placed below
      last_of_line[u.opers[o].line] = static_cast<int>(natural.size());
      natural.push_back(key);
    }
  }
  std::map<int, std::vector<std::pair<int, int>>> after;  // natural position -> headers placed after it
  std::vector<std::pair<int, int>> front;                 // headers alone on their line
  for (const auto& h : header_of_line) {
    auto it = last_of_line.find(h.first);
    if (it == last_of_line.end()) front.push_back(h.second);
    else after[it->second].push_back(h.second);
  }
  // A header with no other operator on its line keeps its natural place.
  std::set<std::pair<int, int>> alone(front.begin(), front.end());
  size_t k = 0;
  for (int i = 0; i < unit_count; ++i) {
    const UnitModel& u = *p.units[i].unit;
    for (size_t o = 0; o < u.opers.size(); ++o) {
      std::pair<int, int> key(i, static_cast<int>(o));
      if (alone.count(key)) {
        p.oper_rows.push_back(key);
        continue;
      }
      if (k < natural.size() && natural[k] == key) {
        p.oper_rows.push_back(key);
        auto a = after.find(static_cast<int>(k));
        if (a != after.end()) p.oper_rows.insert(p.oper_rows.end(), a->second.begin(), a->second.end());
        ++k;
      }
    }
  }
  return p;
}

}  // namespace txm::frontend
