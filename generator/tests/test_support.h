// Small program databases and runs of the built Tolvane for the tests.
#pragma once

#include <string>
#include <vector>

#include "progdb/access.h"
#include "progdb/quote.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"

namespace txm::generator::tests {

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
  progdb::db_set_options(progdb::DbOptions{});
  progdb::db_open(base);
  for (const FileRow& f : files) progdb::db_insert("files", progdb::sql_int(f.id) + ", " + progdb::sql_text(f.name));
  for (const VersionRow& v : versions)
    progdb::db_insert("pvers", progdb::sql_int(v.id) + ", " + progdb::sql_text(v.ident) + ", " + progdb::sql_text(""));
  for (const DirRow& d : dirs)
    progdb::db_insert("pdir", progdb::sql_int(d.file) + ", " + d.line + ", NULL, " + progdb::sql_int(d.pver) + ", " +
                                  progdb::sql_text(d.text));
  progdb::db_close();
}

using testsupport::read_file;
using testsupport::RunResult;
using testsupport::write_file;

// Runs Tolvane in the current directory; out is its standard output.
inline RunResult run_tolvane(const std::vector<std::string>& args) { return testsupport::run_program("Tolvane", args); }

}  // namespace txm::generator::tests
