/*
 * Turns the directive codes and text lines of a unit's versions into directives filed by source
 * line, and writes them as database rows. push_scheme_results wraps each code in a SchemeDir,
 * binds it to a file, line and operator, and files those to be stored; write_scheme later writes
 * one version's rows. A SchemeDir holds only positions and reads its code and text from
 * schemes::versions() on each call, so the versions and their lines must keep their places between
 * the two steps. Codes are bound in order, because a continuation line is joined to the next text
 * line before that one is bound.
 */
#include "expert/versions/directive_store.h"

#include <cstdio>

#include "expert/versions/directive_text.h"
#include "model/fatal.h"
#include "model/file_names.h"
#include "model/globals.h"
#include "model/id_index.h"
#include "model/run_state.h"
#include "model/text_line.h"
#include "model/units.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm::expert::versions {

using model::Loop;
using model::Routine;
using schemes::BinDir;
using schemes::ParVersion;

namespace {

// A type of its own, since the run state finds its parts by type.
struct DirectiveStorePart {
  OmpDirectives value;
};

}  // namespace

OmpDirectives& directive_store() { return model::run_state().part<DirectiveStorePart>().value; }

int scheme_dir_kind(int code_kind) {
  switch (code_kind) {
    case schemes::DIR_PARALLEL: return SD_PARALLEL;
    case schemes::DIR_REMOTE: return SD_REMOTE;
    case schemes::DIR_DISTRIBUTE: return SD_DISTRIBUTE;
    case schemes::DIR_ALIGN: return SD_ALIGN;
    case schemes::DIR_LOOP_MARKER: return SD_MARKER;
    case schemes::DIR_INHERIT: return SD_INHERIT;
    default: return SD_OTHER;
  }
}

namespace {

// Neither position is checked here, so callers must pass ones that exist.
ParVersion& version_at(int unit, int version) {
  return schemes::versions()[static_cast<size_t>(unit)][static_cast<size_t>(version)];
}

// Words past the end of a short code read as 0, so codes of different lengths need no length check
// at each use.
int code_at(const BinDir& c, size_t i) { return i < c.data.size() ? c.data[i] : 0; }

// The file of the unit that holds a loop of a called unit too, so its rows
// name the source they go into; the given unit when the loop has none.
int file_of_loop(const Loop& l, int unit) {
  const int f = model::file_of_loop(l);
  return f >= 0 ? f : model::routines()[static_cast<size_t>(unit)].file;
}

}  // namespace

// Word 4 of the code is the loop's line, used only when the code carries no loop record. A unit
// out of range searches with file -1.
const Loop* parallel_code_loop(const BinDir& code, int unit) {
  if (code.loop) return code.loop;
  const int file = unit >= 0 && static_cast<size_t>(unit) < model::routines().size()
                       ? model::routines()[static_cast<size_t>(unit)].file
                       : -1;
  return model::find_loop_at(file, code_at(code, 4));
}

// Only the kind is known after construction. File, line, oper and pver keep their defaults until
// bind_to_loop runs.
SchemeDir::SchemeDir(int unit, int version, int index) : unit_(unit), version_(version), index_(index) {
  family = 1;
  kind = scheme_dir_kind(code_at(code(), 0));
}

const BinDir& SchemeDir::code() const { return version_at(unit_, version_).v_dir_bin[static_cast<size_t>(index_)]; }

std::string SchemeDir::text() const { return version_at(unit_, version_).lines[static_cast<size_t>(index_)]; }

// Markers, empty texts and continuation lines give false; a PARALLEL directive gives true without
// a look at its text. Binding may change the version's next text line, so each code is to be bound
// once.
bool SchemeDir::bind_to_loop() {
  ParVersion& v = version_at(unit_, version_);
  const BinDir& c = code();
  const Routine& u = model::routines()[static_cast<size_t>(unit_)];
  pver = v.id;
  switch (kind) {
    case SD_MARKER:
      return false;
    case SD_PARALLEL: {
      // The code's own loop: its line alone may name a loop of another file.
      loop_ = parallel_code_loop(c, unit_);
      // The line from the code stands only when no loop is found; otherwise the loop's own line
      // replaces it below.
      line = code_at(c, 4);
      if (!loop_) {
        std::printf("No loop with directive line number\n");
        file = u.file;
        oper = -1;
      } else {
        file = file_of_loop(*loop_, unit_);
        line = loop_->line;
        oper = loop_->header_oper;
      }
      return true;
    }
    case SD_REMOTE: {
      const int id = code_at(c, 1);
      const Loop* x = model::loop_of_operator(id);
      // The operator's first place in its loop, through the index.
      const int place = x ? model::indexed_oper_place(id) : -1;
      const bool found = place >= 0;
      if (found) {
        const size_t k = static_cast<size_t>(place);
        file = file_of_loop(*x, unit_);
        line = k < x->oper_lines.size() ? x->oper_lines[k] : x->line;
        oper = id;
      }
      if (!found) {
        std::printf("smth wrong\n");
        file = u.file;
        line = 0;
        oper = id;
      }
      break;
    }
    case SD_DISTRIBUTE:
    case SD_ALIGN:
    case SD_INHERIT: {
      // Word 1 is a position in vars(). The directive belongs before the first operator of the
      // routine that owns the variable, which need not be this unit; the unit itself serves when
      // no such routine is found.
      const int vi = code_at(c, 1);
      const model::Var* a =
          vi >= 0 && static_cast<size_t>(vi) < model::vars().size() ? &model::vars()[static_cast<size_t>(vi)] : nullptr;
      const int m = a ? model::find_routine_pos(a->routine) : -1;
      const Routine* r = m >= 0 ? &model::routines()[static_cast<size_t>(m)] : nullptr;
      model::TextLine().text("var id=").number(vi).text("   ").number(a ? a->routine : -1).ch('.')
          .text(a ? a->name.c_str() : "").text(" have   rout_index(m=").number(m).text(")  line=")
          .number(r ? r->first_oper_line : -1).text("   oper_num=").number(r ? r->first_oper : -1).ch('\n').write();
      if (!r) {
        std::printf("smth wrong\n");
        r = &u;
      }
      const std::string t = text();
      if (t.empty()) return false;
      // For example, " B(J)" followed by "ALIGN A" turns the latter into "ALIGN A,\n*TXM$* B(J)".
      // Several continuations in a row pile up until a line that does not start with a blank; with
      // no line after it, the text is dropped.
      if (t[0] == ' ') {
        // A continuation of the next directive: it joins that text.
        if (static_cast<size_t>(index_) + 1 < v.lines.size())
          v.lines[static_cast<size_t>(index_) + 1] += ",\n*TXM$*" + t;
        return false;
      }
      file = r->file;
      line = r->first_oper_line;
      oper = r->first_oper;
      break;
    }
    default:
      break;
  }
  const std::string t = text();
  return !t.empty() && t[0] != ' ';
}

// The insert takes the plain values, while the returned text with its SQL quoting is for the log.
// Both must list the columns in the same order.
std::string SchemeDir::write_row(const std::string& table) const {
  const std::string directive = cut_directive_text(text());
  std::string values = std::to_string(file) + ", " + std::to_string(line) + ", " + std::to_string(oper) + ",  " +
                       std::to_string(pver) + ", " + progdb::sql_text(directive);
  // Thousands of rows: through the table's prepared insert, not a statement
  // parsed per row; the log shows the row's own text.
  progdb::db_insert_values(table, {file, line, oper, pver, directive}, values);
  return values;
}

// Takes ownership of the directive. The first one on a line is kept whatever the placement;
// placement matters only once the line has a list, and a value other than 0 or 1 then discards the
// directive.
void LineDirectives::add(std::unique_ptr<Directive> d, int line, int placement) {
  auto it = lines_.find(line);
  if (it == lines_.end()) {
    lines_[line].push_back(std::move(d));
    return;
  }
  if (placement == 0)
    it->second.insert(it->second.begin(), std::move(d));
  else if (placement == 1)
    it->second.push_back(std::move(d));
}

// Rows come out by ascending line, and within a line in list order. Texts A, B, A of one file on
// one line give two rows, A and B.
void LineDirectives::write_rows(const std::string& table, int mode) const {
  for (const auto& [line, list] : lines_) {
    for (size_t i = 0; i < list.size(); ++i) {
      const Directive& d = *list[i];
      const bool considered = d.family == 0 ? (mode == 1 || mode == 2) : (mode == 0 || mode == 2 || mode == 3);
      if (!considered) continue;
      const std::string t = d.text();
      bool repeated = false;
      // OpenMP lines repeat on purpose (a pipeline's two FLUSH lines); a line
      // of another file is another place.
      for (size_t k = 0; k < i && !repeated && d.family != 0; ++k)
        repeated = list[k]->file == d.file && list[k]->text() == t;
      if (repeated) continue;
      model::TextLine().text(d.write_row(table)).ch('\n').write();
    }
  }
}

namespace {

// A second PARALLEL directive on one loop header is allowed only as the
// same directive of another copy of the same loop (it is written once);
// anything else would put two directives, or another loop's, on the header.
void check_one_parallel(std::map<std::pair<int, int>, const SchemeDir*>& parallel_at, const SchemeDir& d,
                        const ParVersion& v) {
  // emplace leaves an existing entry alone, so each later directive is compared with the first one
  // on that header. The stored pointers stay good when the directive moves into the line map,
  // since only its owner changes.
  auto [it, fresh] = parallel_at.emplace(std::make_pair(d.file, d.line), &d);
  if (fresh) return;
  const SchemeDir& first = *it->second;
  // Copies of a loop are separate records, so they are matched by id and not by address. Two
  // directives without a loop never match, even with equal text.
  const bool same_loop = first.loop() && d.loop() && first.loop()->id == d.loop()->id;
  if (same_loop && first.text() == d.text()) return;
  model::fatal_error("ERROR: a second PARALLEL directive on loop " + std::to_string(d.loop() ? d.loop()->id : -1) +
                     " in file " + model::file_name(d.file) + " line " + std::to_string(d.line) + " of version " +
                     std::to_string(v.id) + " (" + v.template_name + ")\n");
}

}  // namespace

void OmpDirectives::push_scheme_results(int unit) {
  std::printf("Push TXM-expert results into OpenMP structures\n");
  if (unit < 0 || static_cast<size_t>(unit) >= schemes::versions().size()) return;
  std::vector<LineDirectives> list;
  const size_t count = schemes::versions()[static_cast<size_t>(unit)].size();
  for (size_t s = 0; s < count; ++s) {
    LineDirectives map;
    const ParVersion& v = schemes::versions()[static_cast<size_t>(unit)][s];
    // A code without a text line, or a line without a code, is left out: 5 codes and 4 lines give
    // 4 directives.
    const size_t codes = v.v_dir_bin.size() < v.lines.size() ? v.v_dir_bin.size() : v.lines.size();
    // Per loop header (file, line): the version's PARALLEL directive there.
    std::map<std::pair<int, int>, const SchemeDir*> parallel_at;
    for (size_t j = 0; j < codes; ++j) {
      auto d = std::make_unique<SchemeDir>(unit, static_cast<int>(s), static_cast<int>(j));
      if (!d->bind_to_loop()) continue;
      if (d->kind == SD_PARALLEL) check_one_parallel(parallel_at, *d, v);
      model::TextLine().text("add_dir[").number(unit).text("][").number(static_cast<int>(s)).text("]=").text(d->text())
          .text("  line=").number(d->line).ch('\n').write();
      // Read before the call, because the move in the argument list could empty d before its line
      // is taken.
      const int line = d->line;
      map.add(std::move(d), line, 1);
    }
    model::TextLine().text("(*pAll_scheme)[").number(unit).text("][").number(static_cast<int>(s))
        .text("].v_dir_bin.size()=").number(static_cast<int>(v.v_dir_bin.size())).ch('\n').write();
    // A version that stores nothing still gets an entry, so that positions in the list equal
    // version numbers, as write_scheme expects.
    list.push_back(std::move(map));
  }
  // Units may be pushed in any order: the table grows as needed, and a later push replaces the
  // unit's earlier list.
  if (dirs_vector.size() <= static_cast<size_t>(unit)) dirs_vector.resize(static_cast<size_t>(unit) + 1);
  dirs_vector[static_cast<size_t>(unit)] = std::move(list);
}

// A unit or version that was not pushed writes no rows and gives no error.
void OmpDirectives::write_scheme(int unit, int version, const std::string& table, int mode) const {
  if (unit < 0 || static_cast<size_t>(unit) >= dirs_vector.size()) return;
  const auto& list = dirs_vector[static_cast<size_t>(unit)];
  if (version < 0 || static_cast<size_t>(version) >= list.size()) return;
  list[static_cast<size_t>(version)].write_rows(table, mode);
}

bool OmpDirectives::has_parallel_loop_code(int file, int line, const std::vector<BinDir>& codes, int unit) const {
  for (const BinDir& c : codes) {
    if (code_at(c, 0) != schemes::DIR_PARALLEL) continue;
    const Loop* l = parallel_code_loop(c, unit);
    // Both line and file must match, as another file may have a loop on the same line number.
    if (l && l->line == line && model::file_of_loop(*l) == file) return true;
  }
  return false;
}

}  // namespace txm::expert::versions
