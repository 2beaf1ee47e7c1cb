#include "frontend/file_parser.h"

#include <cstring>
#include <memory>

#include "frontend/error.h"
#include "frontend/expr.h"
#include "frontend/type_spec.h"
#include "frontend/unit_parser.h"

namespace txm::frontend {

namespace {

bool starts(const std::string& t, size_t p, const char* w) { return t.compare(p, std::strlen(w), w) == 0; }

struct Header {
  UnitKind kind = UnitKind::Program;
  std::string name;
  std::vector<std::string> args;
  std::string result_type;
};

std::vector<std::string> header_args(const SourceItem& it, const std::string& t, size_t p) {
  std::vector<std::string> args;
  if (p >= t.size()) return args;
  if (t[p] != '(' || t.back() != ')')
    throw FrontError(it.where_file, it.where_line, "malformed unit header");
  std::string inner = t.substr(p + 1, t.size() - p - 2);
  if (inner.empty()) return args;
  size_t q = 0;
  for (;;) {
    if (q < inner.size() && inner[q] == '*') {
      args.push_back("*");
      ++q;
    } else {
      std::string n = read_name(inner, q);
      if (n.empty()) throw FrontError(it.where_file, it.where_line, "malformed dummy argument list");
      args.push_back(n);
    }
    if (q >= inner.size()) return args;
    if (inner[q] != ',') throw FrontError(it.where_file, it.where_line, "malformed dummy argument list");
    ++q;
  }
}

void name_only(const SourceItem& it, const std::string& t, size_t p, std::string& name) {
  size_t q = p;
  name = read_name(t, q);
  if (q != t.size()) throw FrontError(it.where_file, it.where_line, "malformed unit header");
}

// A unit header at the start of a unit, or false.
bool read_header(const SourceItem& it, Header& h) {
  const std::string& t = it.text;
  if (!top_level(t, '=').empty()) return false;
  if (starts(t, 0, "PROGRAM") && t.size() > 7) {
    h.kind = UnitKind::Program;
    name_only(it, t, 7, h.name);
    if (h.name.empty()) throw FrontError(it.where_file, it.where_line, "program name expected");
    return true;
  }
  if (starts(t, 0, "BLOCKDATA")) {
    h.kind = UnitKind::BlockData;
    name_only(it, t, 9, h.name);
    if (h.name.empty()) h.name = "BLOCKDATA";
    return true;
  }
  if (starts(t, 0, "SUBROUTINE") && t.size() > 10) {
    h.kind = UnitKind::Subroutine;
    size_t p = 10;
    h.name = read_name(t, p);
    if (h.name.empty()) throw FrontError(it.where_file, it.where_line, "subroutine name expected");
    h.args = header_args(it, t, p);
    return true;
  }
  size_t p = 0;
  std::string type_word;
  read_type_spec(t, p, type_word);
  if (starts(t, p, "FUNCTION")) {
    size_t q = p + 8;
    std::string name = read_name(t, q);
    if (!function_header_at(t, p)) return false;
    h.kind = UnitKind::Function;
    h.name = name;
    h.result_type = type_word;
    h.args = header_args(it, t, q);
    for (const std::string& a : h.args) {
      if (a == "*") throw FrontError(it.where_file, it.where_line, "alternate return in a FUNCTION");
    }
    return true;
  }
  return false;
}

}  // namespace

FileModel parse_source(const std::string& path, SourceLoader& loader, std::vector<std::string>& warnings) {
  std::vector<SourceItem> items = lex_source(path, loader);
  FileModel fm;
  fm.source = path;
  PendingComments comments;
  std::unique_ptr<UnitParser> unit;
  const SourceItem* last = nullptr;
  for (const SourceItem& it : items) {
    if (it.is_comment) {
      comments.items.push_back(it);
      continue;
    }
    last = &it;
    if (!unit) {
      fm.units.emplace_back();
      unit = std::make_unique<UnitParser>(fm.units.back(), comments, warnings);
      Header h;
      if (read_header(it, h)) {
        if (it.label) throw FrontError(it.where_file, it.where_line, "label on a unit header");
        unit->begin(h.kind, h.name, it, h.args, h.result_type);
        continue;
      }
      unit->begin(UnitKind::Program, "MAIN", it, {}, "");
    }
    if (unit->statement(it)) unit.reset();
  }
  if (unit) {
    int line = last ? last->where_line : 0;
    std::string file = last ? last->where_file : path;
    throw FrontError(file, line, "unit '" + fm.units.back().name + "' has no END statement");
  }
  for (const SourceItem& c : comments.items) {
    warnings.push_back(FrontError::format(c.where_file, c.where_line,
                                          "warning: special comment not before a DO loop; dropped"));
  }
  if (fm.units.empty()) throw FrontError(path, 0, "no program unit in the file");
  return fm;
}

}  // namespace txm::frontend
