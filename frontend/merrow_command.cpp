/*
 * Turns a project list into its database. Each listed source has a work file written by parse;
 * run_merrow loads and decodes it, checks which source it belongs to, then links all models and
 * writes the result under the list's base name. A FrontError from any of these steps is printed
 * and ends the run with 1, while link warnings are printed and do not stop it.
 */
#include <deque>
#include <iostream>
#include <string>

#include "frontend/commands.h"
#include "frontend/db_writer.h"
#include "frontend/dep_format.h"
#include "frontend/error.h"
#include "frontend/linker.h"
#include "frontend/project_list.h"
#include "frontend/source_loader.h"
#include "progdb/access.h"

namespace txm::frontend {

int run_merrow(int argc, char** argv) {
  const char usage[] = "usage: Merrow <project>.proj\n";
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << usage;
    return 0;
  }
  progdb::db_single_thread();
  if (argc != 2) {
    std::cerr << usage;
    return 1;
  }
  std::string list = argv[1];
  std::string base = list;
  // "demo.proj" gives the base "demo"; a bare ".proj" stays whole.
  if (base.size() > 5 && base.compare(base.size() - 5, 5, ".proj") == 0) base.resize(base.size() - 5);
  std::vector<std::string> names;
  if (!read_project_list(list, names)) {
    std::cerr << "Merrow: cannot read " << list << '\n';
    return 1;
  }
  if (names.empty()) {
    std::cerr << "Merrow: " << list << " names no source file\n";
    return 1;
  }
  try {
    // The linked units point into these models, so the deque must outlive program.
    std::deque<FileModel> files;
    for (const std::string& name : names) {
      std::string dep = dep_name_of(name);
      std::string text, why;
      DiskLoader disk;
      if (!disk.load(dep, text, why)) {
        if (why.empty()) throw FrontError("Merrow", 0, "missing " + dep + " of " + name + "; run parse on it first");
        throw FrontError("Merrow", 0, "cannot read " + dep + " of " + name + ": " + why);
      }
      files.push_back(read_dep(text, dep));
      if (files.back().source != name)
        throw FrontError(dep, 0, "holds the model of " + files.back().source + ", not of " + name);
    }
    LinkedProgram program = link_program(files);
    for (const std::string& w : program.warnings) std::cerr << w << '\n';
    write_database(program, base);
  } catch (const FrontError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace txm::frontend
