#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "frontend/commands.h"
#include "frontend/dep_format.h"
#include "frontend/error.h"
#include "frontend/file_parser.h"
#include "frontend/project_list.h"

namespace txm::frontend {

namespace {

int usage(const std::string& why) {
  std::cerr << "parse: " << why << "\nusage: parse [-lgstd] [-a <project>.proj] <source>\n";
  return 1;
}

}  // namespace

int run_parse(int argc, char** argv) {
  std::string project, source;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-lgstd") continue;
    if (a == "-a") {
      if (i + 1 >= argc) return usage("-a needs the project file");
      project = argv[++i];
      continue;
    }
    if (!a.empty() && a[0] == '-') return usage("unknown option " + a);
    if (!source.empty()) return usage("more than one source file");
    source = a;
  }
  if (source.empty()) return usage("no source file");
  std::vector<std::string> warnings;
  FileModel model;
  try {
    DiskLoader loader;
    model = parse_source(source, loader, warnings);
  } catch (const FrontError& e) {
    for (const std::string& w : warnings) std::cerr << w << '\n';
    std::cerr << e.what() << '\n';
    return 1;
  }
  for (const std::string& w : warnings) std::cerr << w << '\n';
  // Written whole under a temporary name first, so that no half file is left.
  std::string dep = dep_name_of(source);
  std::string tmp = dep + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << write_dep(model);
    out.close();
    if (!out) {
      std::remove(tmp.c_str());
      std::cerr << "parse: cannot write " << dep << '\n';
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), dep.c_str()) != 0) {
    std::remove(tmp.c_str());
    std::cerr << "parse: cannot write " << dep << '\n';
    return 1;
  }
  if (!project.empty() && !add_to_project_list(project, source)) {
    std::cerr << "parse: cannot write " << project << '\n';
    return 1;
  }
  return 0;
}

}  // namespace txm::frontend
