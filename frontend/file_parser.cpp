#include "frontend/file_parser.h"

#include <algorithm>
#include <memory>

#include "frontend/error.h"
#include "frontend/unit_header.h"
#include "frontend/unit_parser.h"

namespace txm::frontend {

namespace {

// Where a unit lies among the items: its header (npos for a main program
// without PROGRAM statement), its first executable statement and its END.
struct UnitSpan {
  size_t header = std::string::npos;
  size_t first_exec = 0;
  size_t end = 0;
};

class FileParser {
 public:
  FileParser(const std::vector<SourceItem>& items, FileModel& fm, std::vector<std::string>& warnings)
      : items_(items), fm_(fm), warnings_(warnings) {}

  void run(const std::string& path) {
    size_t i = 0;
    while (i < items_.size()) {
      if (items_[i].is_comment) {
        comments_.items.push_back(items_[i++]);
        continue;
      }
      i = unit_at(i) + 1;
    }
    for (const SourceItem& c : comments_.items) {
      warnings_.push_back(FrontError::format(c.where_file, c.where_line,
                                             "warning: special comment not before a DO loop; dropped"));
    }
    if (fm_.units.empty()) throw FrontError(path, 0, "no program unit in the file");
  }

 private:
  // Parses the unit that starts at item i, then the routines of its
  // entries; returns the position of its END.
  size_t unit_at(size_t i) {
    fm_.units.emplace_back();
    size_t unit_pos = fm_.units.size() - 1;
    UnitParser unit(fm_.units.back(), comments_, warnings_);
    UnitSpan span;
    UnitHeader h;
    const SourceItem& first = items_[i];
    if (read_unit_header(first, h)) {
      if (first.label) throw FrontError(first.where_file, first.where_line, "label on a unit header");
      unit.begin(h.kind, h.name, first, h.args, h.result_type);
      span.header = i++;
    } else {
      unit.begin(UnitKind::Program, "MAIN", first, {}, "");
    }
    const SourceItem* last = &first;
    for (;; ++i) {
      if (i >= items_.size()) {
        throw FrontError(last->where_file, last->where_line,
                         "unit '" + fm_.units[unit_pos].name + "' has no END statement");
      }
      const SourceItem& it = items_[i];
      if (it.is_comment) {
        comments_.items.push_back(it);
        continue;
      }
      last = &it;
      bool was_sealed = unit.sealed();
      bool ended = unit.statement(it);
      if (!was_sealed && unit.sealed()) span.first_exec = i;
      if (ended) break;
    }
    span.end = i;
    for (const EntryPoint& e : unit.entries()) entry_routine(fm_.units[unit_pos], span, e, unit.labels());
    return i;
  }

  // The routine of an entry: the unit's declarations, then the statements
  // after the ENTRY. Special comments and warnings belong to the unit and
  // are not repeated.
  void entry_routine(const UnitModel& whole, const UnitSpan& span, const EntryPoint& e, UnitLabels labels) {
    fm_.units.emplace_back();
    PendingComments none;
    std::vector<std::string> repeated;
    UnitParser entry(fm_.units.back(), none, repeated);
    entry.entry_of(std::move(labels));
    entry.begin(whole.kind, e.name, *e.item, e.args, "");
    size_t entry_at = static_cast<size_t>(e.item - items_.data());
    size_t decl_from = span.header == std::string::npos ? 0 : span.header + 1;
    for (size_t i = decl_from; i < span.first_exec; ++i) {
      if (!items_[i].is_comment) entry.statement(items_[i]);
    }
    for (size_t i = std::max(entry_at + 1, span.first_exec); i <= span.end; ++i) {
      if (!items_[i].is_comment) entry.statement(items_[i]);
    }
    // Its declarations end where the unit's do, even when it has none.
    fm_.units.back().last_var_line = whole.last_var_line;
  }

  const std::vector<SourceItem>& items_;
  FileModel& fm_;
  std::vector<std::string>& warnings_;
  PendingComments comments_;
};

}  // namespace

FileModel parse_source(const std::string& path, SourceLoader& loader, std::vector<std::string>& warnings) {
  std::vector<SourceItem> items = lex_source(path, loader);
  FileModel fm;
  fm.source = path;
  FileParser(items, fm, warnings).run(path);
  return fm;
}

}  // namespace txm::frontend
