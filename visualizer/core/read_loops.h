// Questions about loops: a unit's loop nest, a loop's header, the variables
// its operators read and write, its dependences as the user sees them, why
// it stays sequential, its predicted times and the user's loop properties.
#pragma once

#include <string>
#include <vector>

#include "visualizer/core/read_db.h"

namespace txm::viscore {

class CReadLoops {
 public:
  // Loads <db_name>.db into memory and closes it again.
  void Read(const std::string& db_name);
  void Clear();

  // The unit and its root loop become current; 0 for an unknown unit.
  int SetCurrentPU(int routine_id);
  // 0, nothing changed, for a loop that loops lacks.
  int SetCurrentLoop(int loop_id);
  void SetScheme(int version_id) { scheme_ = version_id; }
  void SetListStyle(int style) { list_style_ = style; }
  // 0 down to the next unvisited child, 1 the same from a unit's root loop,
  // 2 up to the parent; the new current loop's id, or -1.
  int GetNextLoop(int kind);
  int FindLoopRow() const;
  // The unit's root loop above the loop; -1 (with a message) for a root loop.
  void GetRootLoop(int loop_id, int& root_id) const;

  // Kind 7 sequential, 8 parallel, any other communication time, as stored.
  std::string GetTimes(int kind, int version, int grid, int variant, int machine) const;
  // The arguments of the first call that the current unit makes from the
  // line; a call of another unit from the same line number (of its own
  // file) is not the current unit's.
  std::string GetCallsText(int line) const;
  // The next variable read (14) or written (15) by the loop's own operators.
  int GetNextUsage(int kind, int& var, std::string& text, int& line, int& oper_pos, int& usage_pos) const;
  // The next variable named by a reason row of the loop.
  int GetNextLoopInfoUsage(int kind, int& var, std::string& text, int& line, int& info_pos, int& usage_pos) const;
  // The next dependence of the loop that the user set.
  int GetDependences(int& pos, std::string& kind_word, std::string& var, std::string& reduction,
                     std::string& location_var, std::string& location_count, std::string& seventh) const;
  // The next iteration count that the user set for the loop.
  int GetNextIteration(int& pos, std::string& kind_word, std::string& out2, std::string& out3, std::string& out4,
                       std::string& out5, std::string& iterations) const;

  // One characteristic cell of the current loop by its kind number.
  std::string GetColumnText(int kind) const;
  // The read (14) or written (15) variables named by the loop's reasons.
  std::string GetLoopInfoUsagesText(int kind) const;

  int current_pu() const { return current_pu_; }
  int current_loop() const { return loop_id_; }
  int list_style() const { return list_style_; }
  // Whether the depends row is shown after the loading's hiding rule.
  bool visible(int depends_row) const;

 private:
  struct UsageText {
    int row = -1;  // the usage row, -1 when none was found
    int var = -1;
    int line = -1;
    std::string text;  // name, subscripts, ";"; empty for another mode
  };
  // The usage row whose key column holds key, from row start on.
  UsageText usage_text(int kind, const std::string& key_column, int key, int start) const;
  std::string index_text(int usage_id, int dims) const;
  void hide_private_dependences();
  void reselect_loop_row();
  std::string var_name(int var_id) const;
  std::string expression_text(int expr_id) const;
  int user_marks(int depend_id) const;
  // Whether the loop lies in the tree of the unit's root loop.
  bool in_unit_tree(int loop_id, int root_id) const;

  std::string versions_text() const;
  std::string dependences_text() const;
  std::string reduction_text(int depends_row) const;
  std::string usages_text(int kind) const;
  std::string reasons_text() const;
  std::string dummies_text() const;
  std::string iterations_text() const;

  CRead_db routines_, loops_, looptree_, vars_, expressions_, depends_, operators_, usage_, indexes_, parperf_,
      dummies_, dims_, arguments_, calls_, loop_type_, loop_iter_, loop_info_schemes_, loop_info_type_,
      loop_info_usages_, loop_info_, pvers_, loop_info_depends_, dep_redop_, dep_user_, dep_redloc_;

  int current_pu_ = -1;
  int current_line_ = -1;
  int loop_id_ = -1;
  int loop_row_ = -1;
  int loop_var_ = -1;
  int loop_first_ = -1;
  int loop_last_ = -1;
  int loop_step_ = -1;
  int loop_line_ = -1;
  std::vector<int> visited_;  // per looptree row: 1 not yet, -1 visited
  int walker_row_ = -1;
  std::vector<int> visible_;  // per depends row: 1 shown, 0 hidden
  int scheme_ = -1;
  int list_style_ = 0;
};

}  // namespace txm::viscore
