/*
 * Opens the database named by the first argument and runs one dot command on it: .read with the
 * script, or .dump when there is none. A failed command gives status 1, while a ShellExit carries
 * its own status. Both, like running out of memory, then pass through the same flush and close
 * steps.
 */
#include "dbutil/zekt_main.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "dbutil/dot_commands.h"
#include "dbutil/shell_state.h"

namespace txm::dbutil {

namespace {

// The script's name as one word of the .read line, so that blanks in it
// do not split it.
std::string read_command(const std::string& script) {
  // The quotes are chosen by what the name holds: it's.sql becomes .read "it's.sql", and a name
  // with a double quote goes into single ones.
  if (script.find('"') == std::string::npos) return ".read \"" + script + "\"";
  if (script.find('\'') == std::string::npos) return ".read '" + script + "'";
  return ".read " + script;
}

int run(ShellState& p, int argc, char** argv) {
  if (argc < 2) {
    std::fputs("(ZEKT-utility) ERROR: DB-name required \n", stderr);
    return 1;
  }
  p.db_file = argv[1];
  std::string command = argc == 2 ? std::string(".dump") : read_command(argv[2]);
  // Asked before open_database, after which a missing file may already exist.
  if (access(p.db_file.c_str(), F_OK) != 0) std::fputs("(ZEKT-utility) NEW database CREATED. \n", stderr);
  if (!open_database(p)) return 1;
  run_dot_command(command, p);
  return p.command_failed ? 1 : 0;
}

}  // namespace

int zekt_main(int argc, char** argv) {
  ShellState p;
  if (argc > 0 && argv[0]) p.program_name = argv[0];
  int status;
  try {
    status = run(p, argc, argv);
  } catch (const ShellExit& e) {
    status = e.code;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory!\n", p.program_name.c_str());
    status = 1;
  }
  std::fflush(p.out);
  close_output(p);
  close_database(p);
  return status;
}

}  // namespace txm::dbutil
