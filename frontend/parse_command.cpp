#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "frontend/commands.h"
#include "frontend/dep_format.h"
#include "frontend/error.h"
#include "frontend/file_parser.h"
#include "frontend/project_list.h"
#include "frontend/source_loader.h"

namespace txm::frontend {

namespace {

const char kUsage[] = "usage: parse [-lgstd] [-a <project>.proj] <source>\n";

int usage(const std::string& why) {
  std::cerr << "parse: " << why << "\n" << kUsage;
  return 1;
}

struct Options {
  std::string project;
  std::string source;
};

// 0 when the command line is good, else the exit code of its usage text.
int read_options(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-lgstd") continue;
    if (a == "-a") {
      if (i + 1 >= argc) return usage("-a needs the project file");
      o.project = argv[++i];
      continue;
    }
    if (!a.empty() && a[0] == '-') return usage("unknown option " + a);
    if (!o.source.empty()) return usage("more than one source file");
    o.source = a;
  }
  if (o.source.empty()) return usage("no source file");
  return 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The files that parse writes must not be the source it reads.
bool check_outputs(const Options& o, const std::string& dep) {
  if (same_file(o.source, dep)) {
    std::cerr << "parse: the work file " << dep << " of " << o.source << " would overwrite the source itself\n";
    return false;
  }
  if (!o.project.empty() && same_file(o.source, o.project)) {
    std::cerr << "parse: the project file " << o.project << " is the source itself\n";
    return false;
  }
  return true;
}

// Another source of the project whose work file has the same name loses
// its model to this one; Merrow would refuse the project later.
void warn_shared_work_file(const Options& o, const std::string& dep) {
  std::vector<std::string> names;
  if (o.project.empty() || !read_project_list(o.project, names)) return;
  for (const std::string& n : names) {
    if (n != o.source && dep_name_of(n) == dep)
      std::cerr << "parse: warning: " << n << " of " << o.project << " has the work file " << dep
                << " too; its model is replaced by that of " << o.source << '\n';
  }
}

// Written whole under a temporary name first, so that no half file is left.
bool write_work_file(const std::string& dep, const std::string& text) {
  std::string tmp = dep + ".XXXXXX";
  int fd = ::mkstemp(&tmp[0]);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // mkstemp makes the file private; a work file is as readable as any.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  ok = ok && std::rename(tmp.c_str(), dep.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

// A work file left from an earlier, good parse of this source would let
// Merrow build the database from the old text without a word; it goes, so
// Merrow asks for the source to be parsed. Another source's model stays.
void drop_stale_work_file(const Options& o, const std::string& dep) {
  std::string text, why;
  DiskLoader loader;
  if (!loader.load(dep, text, why)) return;
  try {
    if (read_dep(text, dep).source != o.source) return;
  } catch (const FrontError&) {
    return;
  }
  std::remove(dep.c_str());
}

}  // namespace

int run_parse(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help") {
      std::cout << kUsage;
      return 0;
    }
  Options o;
  if (int rc = read_options(argc, argv, o)) return rc;
  std::string dep = dep_name_of(o.source);
  if (!check_outputs(o, dep)) return 1;
  std::vector<std::string> warnings;
  FileModel model;
  try {
    DiskLoader loader;
    model = parse_source(o.source, loader, warnings);
  } catch (const FrontError& e) {
    for (const std::string& w : warnings) std::cerr << w << '\n';
    std::cerr << e.what() << '\n';
    drop_stale_work_file(o, dep);
    return 1;
  }
  for (const std::string& w : warnings) std::cerr << w << '\n';
  warn_shared_work_file(o, dep);
  if (!write_work_file(dep, write_dep(model))) {
    std::cerr << "parse: cannot write " << dep << '\n';
    return 1;
  }
  if (!o.project.empty() && !add_to_project_list(o.project, o.source)) {
    std::cerr << "parse: cannot write " << o.project << '\n';
    return 1;
  }
  return 0;
}

}  // namespace txm::frontend
