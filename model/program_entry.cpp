/*
 * Turns the command-line argument into a working directory and a database name, then sets the
 * starting state once the model is loaded. enter_program has to succeed before anything is read,
 * and select_main_and_task needs the routines and task variants in memory.
 */
#include "model/program_entry.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/fatal.h"
#include "model/globals.h"
#include "model/unit_dumps.h"
#include "model/units.h"
#include "progdb/file_probe.h"

namespace txm::model {

using namespace progdb;

void split_prog_path(const char* arg, std::string& dir, std::string& name) {
  std::string a = arg ? arg : "";
  dir.clear();
  name = a;
  // Scans backwards and stops before index 0: "work/db/prog" splits into "work/db" and "prog",
  // while "/prog" stays whole as the name.
  for (size_t i = a.size(); i-- > 1;) {
    if (a[i] == '/') {
      dir = a.substr(0, i);
      name = a.substr(i + 1);
      return;
    }
  }
}

bool enter_program(int argc, char** argv, bool text_dump) {
  if (argc < 2) {
    prog_name() = "test";
    prog_dir().clear();
  } else {
    split_prog_path(argv[1], prog_dir(), prog_name());
    // A directory that cannot be entered ends the run: the database of the
    // current directory is not the one asked for.
    if (!prog_dir().empty() && chdir(prog_dir().c_str()) != 0) {
      std::printf("Cannot change to directory %s: %s\n", prog_dir().c_str(), std::strerror(errno));
      std::fflush(stdout);
      return false;
    }
  }
  // Tested after the directory change, since the name is relative to the new directory.
  if (!file_readable(prog_name() + ".db") && !text_dump) {
    std::printf("Usage: TXM_xp <prog_name>\nNeed: in current directory file <prog_name>.db\n");
    std::fflush(stdout);
    return false;
  }
  return true;
}

void print_project_line() {
  std::printf("PROJ %s %s\n", prog_dir().c_str(), prog_name().c_str());
  std::printf("Get_tables\n");
}

void find_main_routine() {
  main_routine() = find_routine_pos(1);
  if (main_routine() < 0) fatal_error("No main with id==1\n");
}

void select_main_and_task() {
  var_stack().clear();
  find_main_routine();
  // An index into task_variants, not an id.
  default_task() = task_variants().size() > 1 ? 1 : 0;
  print_task_variants();
}

}  // namespace txm::model
