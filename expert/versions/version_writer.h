// The version writer: every parallel version with its directive lines into
// the program database (pvers, pdir), the grids of the predictions (grids,
// griddims), the machines (machs) and the predicted times (parperf).
#pragma once

#include <string>
#include <vector>

namespace txm::expert::versions {

// One line of the directive-line list, written for every version.
struct DirLine {
  std::string text;  // without its sentinel
  int line = 0;
  int oper = 0;
  int file = -1;  // files id of the line's source; -1: the file of the unit written
};
std::vector<DirLine>& dir_lines();  // the current run's

// Writes every version.
void put_all_schemes_into_db();
// Writes the best version only (every one when none is best).
void put_schemes_into_db();
void put_dir_lines_into_pdir(int unit, int version);
void print_pvers();
// Id of the first loop whose header stands on the line of the file; -1
// when none.
int loop_id_of(int file, int line);

// The name a version is written under: its own, or with "_" and its id
// appended when the name is already taken, so every version can be reached
// by its name.
std::string unique_version_name(const std::string& name, int id, std::vector<std::string>& taken);

}  // namespace txm::expert::versions
