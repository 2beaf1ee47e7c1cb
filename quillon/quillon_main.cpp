#include "quillon/quillon_main.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "progdb/access.h"
#include "progdb/file_probe.h"
#include "quillon/comment_rows.h"
#include "quillon/source_insert.h"

namespace txm::quillon {

namespace {

const char kUsage[] = "Usage: Quillon <database name>\nNeed: in current directory file <database name>.db\n";

struct FileDirectives {
  std::string file;
  std::vector<LineDirective> lines;
};

// The directives by file, files in the order they first appear.
std::vector<FileDirectives> by_file(const std::vector<PlacedDirective>& directives) {
  std::vector<FileDirectives> files;
  for (const PlacedDirective& d : directives) {
    size_t i = 0;
    while (i < files.size() && files[i].file != d.file) ++i;
    if (i == files.size()) files.push_back({d.file, {}});
    files[i].lines.push_back({d.line, d.text});
  }
  return files;
}

using Rewrites = std::vector<std::unique_ptr<SourceRewrite>>;

// Every source back as it was, the database's transaction undone.
int fail(const std::string& message, Rewrites& rewrites) {
  std::printf("Quillon: %s\n", message.c_str());
  for (auto& r : rewrites) {
    // Not put back, the source is whole with its comments.
    if (!r->Restore()) std::printf("Quillon: %s keeps its inserted comments\n", r->path().c_str());
    r->Finish();
  }
  if (progdb::db_is_open()) {
    progdb::db_exec_raw("ROLLBACK");
    progdb::db_close();
  }
  return -1;
}

int fail(const std::string& message) {
  Rewrites none;
  return fail(message, none);
}

// The directory of the database, where the project's files stand.
std::string project_directory(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

int run_quillon(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(kUsage, stdout);
    return -1;
  }
  std::string name = argv[1];
  if (!progdb::file_readable(name + ".db")) return fail("File not found " + name + ".db");
  progdb::db_set_options(progdb::DbOptions{});
  if (progdb::db_open(name) != 0) return fail("cannot open " + name + ".db");

  // The write lock before the rows are read: what is marked at the end is
  // what was read, and a database that cannot be written is known before
  // any source changes.
  std::string lock_failure;
  if (progdb::db_exec_raw("BEGIN IMMEDIATE") != 0) lock_failure = progdb::db_error_text();

  SavedComments comments;
  std::string error;
  if (!read_saved_comments(comments, error)) return fail(error);

  if (comments.directives.empty()) {
    if (lock_failure.empty()) progdb::db_exec_raw("ROLLBACK");
    progdb::db_close();
    std::printf("No comments to insert\n");
    return 1;
  }
  std::vector<FileDirectives> files = by_file(comments.directives);
  Rewrites rewrites;
  const std::string project = project_directory(name);
  for (const FileDirectives& f : files) {
    rewrites.push_back(std::make_unique<SourceRewrite>());
    if (!rewrites.back()->Prepare(f.file, f.lines, project, error)) return fail(error, rewrites);
  }
  const std::string cannot_mark = "cannot mark the inserted comments in the database: ";
  if (!lock_failure.empty()) return fail(cannot_mark + lock_failure, rewrites);
  if (!mark_inserted(comments, error)) return fail(error + ": " + progdb::db_error_text(), rewrites);
  // The marks are written but not committed; the sources follow, and the
  // commit last: when it fails, the sources go back.
  for (auto& r : rewrites)
    if (!r->Commit(error)) return fail(error, rewrites);
  if (progdb::db_exec_raw("COMMIT") != 0) return fail(cannot_mark + progdb::db_error_text(), rewrites);
  for (size_t i = 0; i < rewrites.size(); ++i) {
    rewrites[i]->Finish();
    const char* file = files[i].file.c_str();
    if (rewrites[i]->inserted() > 0)
      std::printf("%d comments inserted into %s\n", rewrites[i]->inserted(), file);
    else
      std::printf("%d comments stand in %s already\n", static_cast<int>(files[i].lines.size()), file);
  }
  progdb::db_close();
  return 0;
}

}  // namespace txm::quillon
