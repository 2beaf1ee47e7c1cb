// The generator's command line: database, version, then "-f"/"-d" words
// of which only the second character counts, each with its value.
#pragma once

#include <string>
#include <vector>

namespace txm::generator {

enum ExitCode : int {
  EXIT_OK = 0,
  EXIT_NOT_PARALLEL = 1,
  EXIT_GENERATOR_ERROR = -1,
};

struct RunSettings {
  std::string database_name;  // as given, with its extension
  std::string version_name;
  std::string for_path;   // "" (the current directory) or ending with "/"
  std::string ftxm_path;  // likewise
};

// Fills the settings and returns true to go on; false after printing the
// usage text or a wrong parameter (exit_code EXIT_NOT_PARALLEL for both).
bool parse_command_line(const std::vector<std::string>& args, RunSettings& settings, int& exit_code);

}  // namespace txm::generator
