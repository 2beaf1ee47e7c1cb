// Runs parse and Merrow on Fortran fixtures in a scratch directory and
// queries the database they write.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace txm::fe::test {

inline std::string bin_dir() {
  const char* env = std::getenv("TXM_BIN_DIR");
  return env ? env : TXM_BIN_DIR;
}

inline std::string fixture_text(const std::string& name) {
  std::ifstream in(std::string(TXM_TEST_SRC_DIR) + "/fixtures/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Chain {
 public:
  Chain() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "txm_fe_XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    dir = mkdtemp(buf.data());
  }
  ~Chain() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << text;
  }
  void fixture(const std::string& name) const { write(name, fixture_text(name)); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
  std::string read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs a program of the tool chain in the directory; stderr in err.
  int run(const std::string& program, const std::string& args) {
    std::string cmd = "cd '" + dir + "' && '" + bin_dir() + "/" + program + "' " + args + " >out.txt 2>err.txt";
    int rc = std::system(cmd.c_str());
    err = read("err.txt");
    out = read("out.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  int parse(const std::string& source, const std::string& proj = "prog.proj") {
    return run("parse", "-lgstd -a " + proj + " " + source);
  }
  // Copies the fixtures, parses each and joins them into prog.db.
  // err then holds the messages of all the runs.
  bool build(const std::vector<std::string>& sources) {
    std::string all;
    for (const std::string& s : sources) {
      if (!exists(s)) fixture(s);
      int rc = parse(s);
      all += err;
      if (rc != 0) {
        err = all;
        return false;
      }
    }
    bool ok = run("Merrow", "prog.proj") == 0;
    err = all + err;
    return ok;
  }

  // Rows of a query on prog.db, cells joined by "|", NULL as "~".
  std::vector<std::string> rows(const std::string& sql, const std::string& db = "prog.db") const {
    std::vector<std::string> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2((dir + "/" + db).c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(h);
      out.push_back("cannot open");
      return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      out.push_back(std::string("bad sql: ") + sqlite3_errmsg(h));
      sqlite3_close(h);
      return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string r;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c) r += "|";
        const unsigned char* t = sqlite3_column_text(st, c);
        r += t ? reinterpret_cast<const char*>(t) : "~";
      }
      out.push_back(r);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
  }
  std::string one(const std::string& sql) const {
    std::vector<std::string> r = rows(sql);
    std::string s;
    for (size_t i = 0; i < r.size(); ++i) s += (i ? "," : "") + r[i];
    return s;
  }

  std::string dir;
  std::string err;
  std::string out;
};

}  // namespace txm::fe::test
