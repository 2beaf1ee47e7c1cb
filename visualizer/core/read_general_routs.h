// The program's structure as one flat array of four-integer records: a
// header, the source files, the program units, MAIN, the call edges and the
// nested loops with their depth. The trees and lists are built from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "visualizer/core/read_db.h"

namespace txm::viscore {

class CReadGeneralRouts {
 public:
  // Loads <db_name>.db; returns the row count of routines.
  int Read(const std::string& db_name);
  void Clear();

  // Row 0 of files; 0 when there is none. Starts the file and unit iteration.
  int GetFirstFile(int& file_id, std::string& file_name, int& record);
  int GetNextFile(int& file_id, std::string& file_name, int& record);
  // The next unit of the current file that has a root loop.
  int GetNextPU(int& id, std::string& name, int& line, int& last_line, int& root, int& record);
  // 0, with an empty name, line -1 and record 0, for an id routines lacks.
  int GetPUById(int id, std::string& name, int& line, int& record) const;
  // The next unit of any file that has a line.
  int GetNextRoutine(int& id, std::string& name, int& line, int& last_line, int& root, std::string& file_name,
                     int& file_id);
  void SelectFile(int file_row, std::string& file_name);
  std::string GetFileNameOfPU(int id) const;
  int FindRoutineRecord(int id) const;
  int FindLoopRecord(int loop_id) const;

  // 0: MAIN and the calls; 1: the loops; 2: everything from MAIN on.
  void SetWindow(int window);
  // One step of a walk over the window: the first child of current
  // (sibling 0; current 0 starts the walk) or its next sibling (sibling 1).
  int GetNextChild(int same_line, int sibling, int current, int& is_loop, int& found);
  // Fields 2, 3, 0, 1 of the record; zeros for a record not stored.
  void GetRecord(int record, int& f2, int& f3, int& f0, int& f1) const;
  void GetRecordEx(int record, int& f2, int& f3, int& f0, int& f1, int& is_loop) const;

  int record_count() const { return record_count_; }
  int main_id() const { return main_id_; }
  int first_loop_record() const { return first_loop_record_; }

 private:
  struct Key {
    std::uint32_t unit;
    std::uint32_t line;
  };
  std::uint32_t field(int record, int f) const { return records_[static_cast<size_t>(record) * 4 + f]; }
  void add_record(int f0, int f1, int f2, int f3);
  bool in_loop_part(int record) const { return record >= first_loop_record_; }
  Key own_key(int record) const { return {field(record, 0), field(record, 1)}; }
  Key parent_key(int record) const;
  // A call whose unit already stands among the units above it in the walk.
  bool repeats_an_ancestor(int record) const;
  void add_calls(CRead_db& calls, CRead_db& operators, CRead_db& looptree, CRead_db& loops);
  void add_loops(CRead_db& loops, CRead_db& looptree);
  // The root of a loop's tree and its depth counted from 1.
  int climb(const CRead_db& looptree, int loop, int& depth) const;

  CRead_db files_;
  CRead_db routines_;
  int file_rows_ = 0;
  int routine_rows_ = 0;
  int call_rows_ = 0;
  int loop_rows_ = 0;
  int call_records_ = 0;
  int loop_records_ = 0;
  int record_count_ = 0;
  int first_loop_record_ = 0;
  int main_id_ = -1;
  int main_row_ = -1;
  std::vector<std::uint32_t> records_;

  int current_file_row_ = 0;
  int unit_cursor_ = 0;
  int window_start_ = 0;
  int window_end_ = 0;
  int duplicate_marker_ = 0;
  // The record a walk step found each record under, 0 for none.
  std::vector<int> walk_parent_;
};

}  // namespace txm::viscore
