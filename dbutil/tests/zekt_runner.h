// Runs the built ZEKT in a fresh temporary directory and takes its output.
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zekt_test {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string zekt_binary() {
  const char* dir = std::getenv("TXM_BIN_DIR");
  return std::string(dir && *dir ? dir : TXM_BIN_DIR) + "/ZEKT";
}

class ZektDir {
 public:
  ZektDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zekt_test_XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~ZektDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ZektDir(const ZektDir&) = delete;
  ZektDir& operator=(const ZektDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const { write_file(file(name), text); }
  std::string read(const std::string& name) const { return read_file(file(name)); }

  // ZEKT with these arguments, run in the directory.
  RunResult run(const std::vector<std::string>& args) const {
    std::string out_path = file(".zekt_stdout");
    std::string err_path = file(".zekt_stderr");
    std::string binary = zekt_binary();
    std::vector<std::string> words{binary};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    RunResult result;
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(path_.c_str()) != 0) _exit(127);
      int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int none = open("/dev/null", O_RDONLY);
      if (out < 0 || err < 0 || none < 0) _exit(127);
      dup2(none, 0);
      dup2(out, 1);
      dup2(err, 2);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
  }

  // A script written to a file and run against db.
  RunResult script(const std::string& db, const std::string& text, const std::string& name = "script.sql") const {
    write(name, text);
    return run({db, name});
  }

 private:
  std::string path_;
};

// What a database holds: every schema entry and every value with its
// storage class, table by table.
inline std::string database_content(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 4; ++c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      out += t ? reinterpret_cast<const char*>(t) : "NULL";
      out += c == 3 ? "\n" : " | ";
    }
    std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (type == "table") tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  }
  sqlite3_finalize(st);
  for (const std::string& table : tables) {
    char* sql = sqlite3_mprintf("SELECT * FROM \"%w\" ORDER BY rowid", table.c_str());
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_free(sql);
    out += "rows of " + table + "\n";
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        int type = sqlite3_column_type(st, c);
        out += std::to_string(type) + ":";
        if (type == SQLITE_FLOAT) {
          std::ostringstream exact;
          exact << std::hexfloat << sqlite3_column_double(st, c);
          out += exact.str();
        } else {
          const void* b = sqlite3_column_blob(st, c);
          out += std::string(static_cast<const char*>(b ? b : ""), static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
        out += ";";
      }
      out += "\n";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace zekt_test
