#include "quillon/quillon_main.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "progdb/access.h"
#include "progdb/file_probe.h"
#include "quillon/comment_rows.h"
#include "quillon/source_insert.h"

namespace txm::quillon {

namespace {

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

int fail(const std::string& message) {
  std::printf("Quillon: %s\n", message.c_str());
  if (progdb::db_is_open()) progdb::db_close();
  return -1;
}

}  // namespace

int run_quillon(int argc, char** argv) {
  if (argc != 2) {
    std::printf("Usage: Quillon <database name>\nNeed: in current directory file <database name>.db\n");
    return -1;
  }
  std::string name = argv[1];
  if (!progdb::file_readable(name + ".db")) return fail("File not found " + name + ".db");
  progdb::db_set_options(progdb::DbOptions{});
  if (progdb::db_open(name) != 0) return fail("cannot open " + name + ".db");

  SavedComments comments;
  std::string error;
  if (!read_saved_comments(comments, error)) return fail(error);

  std::vector<FileDirectives> files = by_file(comments.directives);
  std::vector<std::unique_ptr<SourceRewrite>> rewrites;
  int inserted = 0;
  for (const FileDirectives& f : files) {
    rewrites.push_back(std::make_unique<SourceRewrite>());
    if (!rewrites.back()->Prepare(f.file, f.lines, error)) return fail(error);
    inserted += rewrites.back()->inserted();
  }
  if (inserted == 0) {
    progdb::db_close();
    std::printf("No comments to insert\n");
    return 1;
  }
  for (size_t i = 0; i < rewrites.size(); ++i) {
    if (!rewrites[i]->Commit(error)) return fail(error);
    if (rewrites[i]->inserted() > 0) std::printf("%d comments inserted into %s\n", rewrites[i]->inserted(), files[i].file.c_str());
  }
  if (!mark_inserted(comments, error)) return fail(error);
  progdb::db_close();
  return 0;
}

}  // namespace txm::quillon
