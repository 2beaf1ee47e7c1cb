// The directive store: per program unit and version, the directives to be
// inserted before each source line, in output order, written as pdir rows.
// Directives are a family of classes with a virtual row writer, so that
// other directive languages can stand beside the data-parallel ones.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "expert/schemes/par_version.h"
#include "model/records.h"

namespace txm::expert::versions {

class Directive {
 public:
  virtual ~Directive() = default;
  // Inserts the directive as one row of the table; returns the values text.
  virtual std::string write_row(const std::string& table) const = 0;
  virtual std::string text() const = 0;

  int family = 1;  // 1 a scheme directive, 0 an OpenMP directive
  int file = -1;   // files.id
  int line = 0;    // the source line it goes before
  int oper = -1;   // operators.id of that line
  int pver = -1;   // pvers.id of its version
  int kind = 6;
};

// Directive kinds of scheme directives, by the kind of their code.
enum SchemeDirKind : int {
  SD_PARALLEL = 0,
  SD_REMOTE = 1,
  SD_DISTRIBUTE = 2,
  SD_ALIGN = 3,
  SD_MARKER = 4,
  SD_INHERIT = 5,
  SD_OTHER = 6,
};
int scheme_dir_kind(int code_kind);

// The loop of a parallel-loop code: the code's own loop record; for a code
// without one, the loop on its line in the file of unit `unit`. Null when
// there is none.
const model::Loop* parallel_code_loop(const schemes::BinDir& code, int unit);

// A data-parallel directive of a version. Its code and text are reached
// through the version's position, so a later change of the version's text
// line is seen.
class SchemeDir : public Directive {
 public:
  SchemeDir(int unit, int version, int index);
  std::string write_row(const std::string& table) const override;
  std::string text() const override;
  const schemes::BinDir& code() const;
  // Sets pver, file, line and oper; true when the directive is to be stored.
  bool bind_to_loop();
  // A parallel-loop directive's loop once bound: the code's own loop, a
  // record of the merged tree; null for the other kinds.
  const model::Loop* loop() const { return loop_; }

 private:
  int unit_, version_, index_;
  const model::Loop* loop_ = nullptr;
};

// One version's directives by source line, ascending.
class LineDirectives {
 public:
  // placement 0 front, 1 back; any other files nothing.
  void add(std::unique_ptr<Directive> d, int line, int placement);
  // mode 0 and 3 scheme directives, 1 OpenMP ones, 2 both. One row per
  // directive; a text equal to an earlier one of the same line is left out.
  void write_rows(const std::string& table, int mode) const;
  const std::map<int, std::vector<std::unique_ptr<Directive>>>& lines() const { return lines_; }

 private:
  std::map<int, std::vector<std::unique_ptr<Directive>>> lines_;
};

class OmpDirectives {
 public:
  // Builds the LineDirectives of every version of unit u from the versions'
  // codes and text lines, filed under u.
  void push_scheme_results(int unit);
  void write_scheme(int unit, int version, const std::string& table, int mode) const;
  // Whether the codes hold a parallel-loop code of the loop whose header
  // stands on the line of the file (codes without their loop: unit's file).
  bool has_parallel_loop_code(int file, int line, const std::vector<schemes::BinDir>& codes, int unit) const;
  void clear() { dirs_vector.clear(); }

  std::vector<std::vector<LineDirectives>> dirs_vector;
};

// The one store of the expert.
OmpDirectives& directive_store();  // the current run's

}  // namespace txm::expert::versions
