// Small program databases and runs of the built Tolvane for the tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "progdb/access.h"
#include "progdb/quote.h"
#include "progdb/schema.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/files.h"
#include "testsupport/run_program.h"
#include "testsupport/test_db.h"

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
  testsupport::TestDb db(base + ".db", progdb::schema_statements);
  for (const FileRow& f : files) db.row("files", {f.id, f.name});
  for (const VersionRow& v : versions) db.row("pvers", {v.id, v.ident, ""});
  for (const DirRow& d : dirs)
    db.row("pdir", std::to_string(d.file) + ", " + d.line + ", NULL, " + std::to_string(d.pver) + ", " +
                       testsupport::SqlValue(d.text).sql);
}

using testsupport::read_file;
using testsupport::RunResult;
using testsupport::write_file;

using testsupport::FileSizeLimit;

// Temporary files of outputs left in the directory (name.ftx.XXXXXX).
inline std::vector<std::string> temporary_outputs(const std::string& where = ".") {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(where))
    if (e.path().filename().string().find(".ftx.") != std::string::npos) found.push_back(e.path().string());
  return found;
}

// Runs Tolvane in the current directory; out is its standard output.
inline RunResult run_tolvane(const std::vector<std::string>& args) { return testsupport::run_program("Tolvane", args); }

}  // namespace txm::generator::tests
