// What the Characteristics list takes from the characteristics sheet at
// each creation and fill.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace txm::vismodels {

// The ids that select the parperf rows of one predicted run, and its title.
struct VersionChoice {
  int scheme = -1;
  int grid = -1;
  int variant = -1;
  int machine = -1;
  std::string title;  // scheme, grid, variant and machine texts joined by ","
};

// Column flags: 0 "Level number", 1 "Sequential time", 2 "Parallel time",
// 3 "Speed up", 4 "Communication time", 5 "Parallel", 6 "Tigtly sign",
// 7 "Dependency", 8 "Write variables", 9 "Read variables", 10 "Parameters";
// 11 to 14 switch nothing.
constexpr int column_flag_count = 15;

struct CharacteristicsSettings {
  std::array<int, column_flag_count> flags{};
  bool time_in_mcs = true;
  bool accumulation = true;
  int pu_mode = 0;  // 0 program units, 1 loops
  int level_depth = 99;
  std::string filter = "for all";
  std::vector<VersionChoice> versions;
};

}  // namespace txm::vismodels
