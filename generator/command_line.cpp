#include "generator/command_line.h"

#include <cstdio>

#include "generator/names.h"

namespace txm::generator {

namespace {

void print_usage() {
  std::printf("F-TXM programs generator :<DB name> <Parallel scheme name >[-f <FOR path>] [-d <F-TXM path>]\n");
  std::printf("<DB name> - data base fullname\n");
  std::printf("<Parallel scheme name > - version name\n");
  std::printf("<FOR path> - path to FORTRAN programs; default is DB path\n");
  std::printf("<F-TXM path> - path to F-TXM programs; default is DB path\n");
}

// An empty value is the current directory; it must not become "/".
std::string directory_value(const std::string& value) {
  if (value.empty() || value.back() == '/') return value;
  return value + "/";
}

}  // namespace

bool parse_command_line(const std::vector<std::string>& args, RunSettings& settings, int& exit_code) {
  if (args.size() < 2) {
    // The job is undone: callers must not take the usage text for a run.
    print_usage();
    exit_code = EXIT_NOT_PARALLEL;
    return false;
  }
  settings = RunSettings{};
  settings.database_name = args[0];
  settings.version_name = args[1];
  bool for_set = false;
  bool ftxm_set = false;
  for (size_t i = 2; i < args.size(); i += 2) {
    const std::string& word = args[i];
    bool known = word.size() >= 2 && word[0] == '-' && (word[1] == 'f' || word[1] == 'd');
    // A word without its value would leave its directory undefined.
    if (!known || i + 1 >= args.size()) {
      std::printf("Incorrect parameter %s\n", word.c_str());
      exit_code = EXIT_NOT_PARALLEL;
      return false;
    }
    if (word[1] == 'f') {
      settings.for_path = directory_value(args[i + 1]);
      for_set = true;
    } else {
      settings.ftxm_path = directory_value(args[i + 1]);
      ftxm_set = true;
    }
  }
  std::string directory = database_directory(settings.database_name);
  if (!for_set) settings.for_path = directory;
  if (!ftxm_set) settings.ftxm_path = directory;
  exit_code = EXIT_OK;
  return true;
}

}  // namespace txm::generator
