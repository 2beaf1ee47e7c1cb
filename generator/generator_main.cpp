#include "generator/generator_main.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <set>
#include <unordered_map>

#include "generator/cg_exception.h"
#include "generator/command_line.h"
#include "generator/leftovers.h"
#include "generator/names.h"
#include "generator/pick_directive.h"
#include "generator/read_db.h"
#include "generator/source_copier.h"
#include "progdb/access.h"
#include "progdb/file_probe.h"

namespace txm::generator {

using namespace progdb;

namespace {

namespace fs = std::filesystem;

// A column the run needs; a database without it cannot be generated from.
const int* require_column(const CRead_db& table, const std::string& name, const std::string& column, int& rows) {
  const int* cells = nullptr;
  rows = table.GetAllArray2(name, column, cells);
  if (rows == 0 || !cells) throw CGException("CRead_db::Column not found ", name + "." + column);
  return cells;
}

const char* require_text(const CRead_db& table, const std::string& name, const std::string& column, int row) {
  const char* text = table.GetElement3(name, column, row);
  if (!text) throw CGException("CRead_db::Column not found ", name + "." + column);
  return text;
}

// Refuses an output that would overwrite a source of this run (its own or
// another file's, which is read later), or a file this run has already
// written for another source.
void check_output(const std::string& output_path, const std::vector<std::string>& input_paths,
                  std::set<std::string>& written) {
  std::error_code ec;
  for (const std::string& input_path : input_paths)
    if (fs::equivalent(input_path, output_path, ec) && !ec)
      throw CGException("Output file would replace a source file ", output_path);
  fs::path key = fs::weakly_canonical(fs::absolute(output_path, ec), ec);
  if (ec) key = fs::absolute(output_path, ec).lexically_normal();
  if (!written.insert(key.string()).second) throw CGException("Two source files give one output file ", output_path);
}

// The source with the masked-in rows' texts before their lines, in
// ascending line order. A row past the source's end is named on the line
// after the read error, so that the user finds it.
void copy_with_directives(CSourceCopier& copier, const std::string& source_name, const CRead_db& pdir,
                          const int* lines, int rows, std::vector<int>& mask) {
  int previous_line = 1;
  for (int k = 0; k < rows; ++k) {
    int r = pick_next_directive(lines, rows, mask.data());
    if (r < 0) break;
    try {
      copier.CopyLines(lines[r] - previous_line);
    } catch (CGException& e) {
      e.message += "\npdir row " + std::to_string(r + 1) + ", file " + source_name + ", line " + std::to_string(lines[r]);
      throw;
    }
    previous_line = lines[r];
    copier.WriteDirective(require_text(pdir, "pdir", "T_dir", r));
  }
  copier.CopyRest();
}

// Masks out every row but those of the file and the version; returns
// whether the file is written at all.
bool mark_rows_of_file(int file_id, int version_id, const int* dir_files, const int* dir_versions, int rows,
                       std::vector<int>& mask) {
  mask.assign(mask.size(), 1);
  int file_count = 0;
  for (int r = 0; r < rows; ++r) {
    if (dir_files[r] == file_id)
      ++file_count;
    else
      mask[r] = -1;
  }
  if (file_count == 0) return false;
  // Over the whole table: a file whose rows are all of other versions is
  // still copied when the version has rows elsewhere.
  int version_count = 0;
  for (int r = 0; r < rows; ++r) {
    if (dir_versions[r] == version_id)
      ++version_count;
    else
      mask[r] = -1;
  }
  return version_count > 0;
}

// The id column of a table, with the row of each id (the first of equal
// ones) for the checks of pdir's rows.
struct IdColumn {
  const int* ids = nullptr;
  int rows = 0;
  std::unordered_map<int, int> row_of;

  void index() {
    for (int r = rows - 1; r >= 0; --r) row_of[ids[r]] = r;
  }
  int find(int id) const {
    auto it = row_of.find(id);
    return it == row_of.end() ? -1 : it->second;
  }
};

struct Version {
  int row = -1;
  int id = -1;
  std::string suffix;
};

struct DirectiveColumns {
  const int* versions = nullptr;
  const int* files = nullptr;
  const int* lines = nullptr;
  int rows = 0;
};

// The first pvers row of that name, compared whole and case-sensitive.
Version find_version(const CRead_db& pvers, const IdColumn& version_ids, const std::string& name) {
  Version version;
  for (int i = 0; i < version_ids.rows; ++i) {
    if (name == require_text(pvers, "pvers", "T_ident", i)) {
      version.row = i;
      version.id = version_ids.ids[i];
      version.suffix = version_suffix(require_text(pvers, "pvers", "T_ident", i));
      break;
    }
  }
  return version;
}

// A missing pdir reads as an empty one; it is no database of the tool chain.
void require_pdir_table() {
  QueryResult result;
  db_select("name FROM sqlite_master WHERE type IN ('table', 'view') AND lower(name) = 'pdir'", result);
  if (result.rows == 0) throw CGException("Tolvane::Table pdir not found");
}

// A row that names no file or no version, or a row of the version without
// a line, would be lost or shift the others; each is reported before any
// file is written. Returns how many there are.
int report_bad_rows(const DirectiveColumns& dirs, const CRead_db& files, const IdColumn& file_ids,
                    const IdColumn& version_ids, int version_id) {
  int bad = 0;
  for (int r = 0; r < dirs.rows; ++r) {
    const int f = file_ids.find(dirs.files[r]);
    if (f < 0) {
      std::printf("Directive without a valid file: pdir row %d\n", r + 1);
      ++bad;
    } else if (version_ids.find(dirs.versions[r]) < 0) {
      std::printf("Directive without a valid version: pdir row %d\n", r + 1);
      ++bad;
    } else if (dirs.versions[r] == version_id && dirs.lines[r] < 1) {
      std::printf("Directive without a valid line: pdir row %d, file %s\n", r + 1,
                  require_text(files, "files", "T_filename", f));
      ++bad;
    }
  }
  return bad;
}

// The output names of every source for every version of the database.
std::vector<std::string> all_output_names(const CRead_db& files, const IdColumn& file_ids, const CRead_db& pvers,
                                          const IdColumn& version_ids) {
  std::vector<std::string> names;
  for (int f = 0; f < file_ids.rows; ++f)
    for (int v = 0; v < version_ids.rows; ++v) {
      try {
        names.push_back(output_file_name(require_text(files, "files", "T_filename", f),
                                         version_suffix(require_text(pvers, "pvers", "T_ident", v))));
      } catch (const CGException&) {
        // a name no run can write leaves nothing behind
      }
    }
  return names;
}

void write_files(const RunSettings& settings, const CRead_db& files, const IdColumn& file_ids, const CRead_db& pdir,
                 const DirectiveColumns& dirs, const Version& version) {
  // 1: still to be written into the current file; -1: not.
  std::vector<int> mask;
  try {
    mask.resize(static_cast<size_t>(dirs.rows));
  } catch (const std::bad_alloc&) {
    throw CGException("Tolvane::Out of memory");
  }
  std::vector<std::string> input_paths;
  for (int i = 0; i < file_ids.rows; ++i)
    input_paths.push_back(source_path(settings.for_path, require_text(files, "files", "T_filename", i)));

  CSourceCopier copier;
  std::set<std::string> written;
  for (int f = 0; f < file_ids.rows; ++f) {
    if (mark_rows_of_file(file_ids.ids[f], version.id, dirs.files, dirs.versions, dirs.rows, mask)) {
      const std::string source_name = require_text(files, "files", "T_filename", f);
      const std::string output_path = settings.ftxm_path + output_file_name(source_name, version.suffix);
      check_output(output_path, input_paths, written);
      copier.Open(input_paths[static_cast<size_t>(f)], output_path);
      copy_with_directives(copier, source_name, pdir, dirs.lines, dirs.rows, mask);
    }
    copier.Close();
  }
}

int generate(const RunSettings& settings) {
  if (!file_readable(settings.database_name)) throw CGException("File not found ", settings.database_name);
  const std::string base_name = database_base_name(settings.database_name);
  if (db_open(base_name) != 0) throw CGException("Can't open file ", base_name);

  CRead_db files;
  CRead_db pvers;
  CRead_db pdir;

  files.ReadTable("files");
  IdColumn file_ids;
  file_ids.ids = require_column(files, "files", "id", file_ids.rows);
  file_ids.index();
  pvers.ReadTable("pvers");
  IdColumn version_ids;
  version_ids.ids = require_column(pvers, "pvers", "id", version_ids.rows);
  version_ids.index();

  const Version version = find_version(pvers, version_ids, settings.version_name);
  if (version.row < 0 || version.id < 0) {
    std::printf("Incorrect parameter Parallel scheme name%s\n", settings.version_name.c_str());
    db_close();
    return EXIT_NOT_PARALLEL;
  }

  require_pdir_table();
  if (pdir.IsEmpty()) {
    db_close();
    return EXIT_NOT_PARALLEL;
  }
  pdir.ReadTable("pdir");
  DirectiveColumns dirs;
  dirs.versions = require_column(pdir, "pdir", "pver", dirs.rows);
  dirs.files = require_column(pdir, "pdir", "file", dirs.rows);
  dirs.lines = require_column(pdir, "pdir", "line", dirs.rows);
  if (report_bad_rows(dirs, files, file_ids, version_ids, version.id) > 0) {
    db_close();
    return EXIT_GENERATOR_ERROR;
  }

  remove_leftover_outputs(settings.ftxm_path, all_output_names(files, file_ids, pvers, version_ids));
  write_files(settings, files, file_ids, pdir, dirs, version);
  db_close();
  return EXIT_OK;
}

}  // namespace

int run_generator(const std::vector<std::string>& args) {
  DbOptions options;
  options.read_only = true;
  db_set_options(options);

  RunSettings settings;
  int exit_code = EXIT_OK;
  if (!parse_command_line(args, settings, exit_code)) return exit_code;
  try {
    return generate(settings);
  } catch (const CGException& e) {
    if (e.code == 0)
      std::printf("%s\n", e.message.c_str());
    else
      std::printf("%s %i\n", e.message.c_str(), e.code);
    return EXIT_GENERATOR_ERROR;
  }
}

}  // namespace txm::generator
