// Small program databases and runs of the built Tolvane for the tests.
#pragma once

#include <string>
#include <vector>

#include "progdb/access.h"
#include "progdb/quote.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"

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

using txm_test::read_file;
using txm_test::RunResult;
using txm_test::write_file;

// Runs Tolvane in the current directory; out is its standard output.
inline RunResult run_tolvane(const std::vector<std::string>& args) { return txm_test::run_program("Tolvane", args); }

}  // namespace gen_test
