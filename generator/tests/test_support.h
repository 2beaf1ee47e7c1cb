// Small program databases and runs of the built Tolvane for the tests.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "progdb/access.h"
#include "progdb/quote.h"

extern char** environ;

namespace gen_test {

struct FileRow {
  int id;
  std::string name;
};
struct VersionRow {
  int id;
  std::string ident;
};
struct DirRow {
  int file;
  std::string line;  // SQL text of the cell: "2", "NULL"
  int pver;
  std::string text;
};

// Creates <base>.db with the built-in schema and the given rows.
inline void make_database(const std::string& base, const std::vector<FileRow>& files,
                          const std::vector<VersionRow>& versions, const std::vector<DirRow>& dirs) {
  txm::db_set_options(txm::DbOptions{});
  txm::db_open(base);
  for (const FileRow& f : files) txm::db_insert("files", txm::sql_int(f.id) + ", " + txm::sql_text(f.name));
  for (const VersionRow& v : versions)
    txm::db_insert("pvers", txm::sql_int(v.id) + ", " + txm::sql_text(v.ident) + ", " + txm::sql_text(""));
  for (const DirRow& d : dirs)
    txm::db_insert("pdir", txm::sql_int(d.file) + ", " + d.line + ", NULL, " + txm::sql_int(d.pver) + ", " +
                               txm::sql_text(d.text));
  txm::db_close();
}

inline void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int status = 0;  // signed 8-bit, as callers read it
  std::string out;
};

// Runs Tolvane in the current directory with its standard output caught.
inline RunResult run_tolvane(const std::vector<std::string>& args) {
  const char* dir = std::getenv("TXM_BIN_DIR");
  std::string exe = std::string(dir ? dir : TXM_BIN_DIR) + "/Tolvane";
  std::vector<std::string> all{exe};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  RunResult result;
  if (pipe(fds) != 0) {
    result.status = -100;
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (rc != 0) {
    result.status = -100;
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? static_cast<int8_t>(WEXITSTATUS(status)) : -100;
  return result;
}

}  // namespace gen_test
