// Runs parse and Merrow on Fortran fixtures in a scratch directory and
// queries the database they write.
#pragma once

#include <string>
#include <vector>

#include "testsupport/db_query.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_dir.h"

namespace txm::frontend::tests {

using testsupport::bin_dir;

inline std::string fixture_text(const std::string& name) {
  return testsupport::read_file(std::string(TXM_TEST_SRC_DIR) + "/fixtures/" + name);
}

class Chain : public testsupport::ScratchDir {
 public:
  void fixture(const std::string& name) const { write(name, fixture_text(name)); }

  // Runs a program of the tool chain in the directory with the blank
  // separated arguments; stderr in err.
  int run(const std::string& program, const std::string& args) {
    return run_words(program, testsupport::split_args(args));
  }
  int parse(const std::string& source, const std::string& proj = "prog.proj") {
    return run_words("parse", {"-lgstd", "-a", proj, source});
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
    bool ok = run_words("Merrow", {"prog.proj"}) == 0;
    err = all + err;
    return ok;
  }

  // Rows of a query on prog.db, cells joined by "|", NULL as "~".
  std::vector<std::string> rows(const std::string& sql, const std::string& db = "prog.db") const {
    return testsupport::query_lines(file(db), sql, "~");
  }
  std::string one(const std::string& sql) const {
    std::vector<std::string> r = rows(sql);
    std::string s;
    for (size_t i = 0; i < r.size(); ++i) s += (i ? "," : "") + r[i];
    return s;
  }

  std::string err;
  std::string out;

 private:
  int run_words(const std::string& program, const std::vector<std::string>& args) {
    testsupport::RunResult r = testsupport::run_program(program, args, testsupport::RunOptions{path(), false});
    err = r.err;
    out = r.out;
    return r.status;
  }
};

}  // namespace txm::frontend::tests
