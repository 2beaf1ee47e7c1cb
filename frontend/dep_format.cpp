/*
 * Converts the model of one source file to work-file text and back. write_dep() puts out the
 * header, the FILE line and, for each unit, its records kind by kind from the shared table of
 * record kinds. DepReader takes the text line by line, keeps track of the open unit and passes
 * each record to the reader of its kind. Units do not nest, and each is checked as a whole at its
 * ENDUNIT.
 */
#include "frontend/dep_format.h"

#include "frontend/dep_lines.h"
#include "frontend/dep_records.h"
#include "frontend/error.h"
#include "frontend/unit_check.h"

namespace txm::frontend {

namespace {

// The file: the header line, FILE, then UNIT ... ENDUNIT per unit, END.
class DepReader {
 public:
  explicit DepReader(const std::string& dep_name) : name_(dep_name) {}

  FileModel read(const std::string& text) {
    size_t pos = 0;
    Fields f(name_);
    while (pos < text.size()) {
      size_t e = text.find('\n', pos);
      // The last line may lack its line break. An empty text never enters the loop and fails at
      // the header test below.
      if (e == std::string::npos) e = text.size();
      ++line_no_;
      f.read(std::string_view(text).substr(pos, e - pos), line_no_);
      pos = e + 1;
      if (!header_) header(f);
      else if (ended_) f.bad("text after the end");
      else record(f);
      // Each line must be used up, so a record's reader has to take every field its writer puts
      // out.
      f.done();
    }
    if (!header_) throw FrontError(name_, 0, "empty work file");
    if (!ended_ || !have_file_) throw FrontError(name_, line_no_, "truncated work file");
    // Moves the model out, so a DepReader serves one read().
    return std::move(fm_);
  }

 private:
  void header(Fields& f) {
    if (f.tag() != kDepMagic) f.bad("not a work file of the parser");
    if (f.num() != kDepVersion) f.bad("work file of another format version; run parse again");
    header_ = true;
  }

  void record(Fields& f) {
    const std::string& tag = f.tag();
    // A unit's records come kind by kind: most lines are of the last kind.
    if (u_ && last_ && tag == last_->tag) {
      last_->read(f, *u_);
      return;
    }
    if (tag == "FILE") {
      fm_.source = f.str();
      have_file_ = true;
    } else if (tag == "UNIT") {
      begin_unit(f);
    } else if (tag == "END") {
      if (u_) f.bad("unit not ended");
      ended_ = true;
    } else if (!u_) {
      f.bad("record outside a unit");
    } else if (tag == "ENDUNIT") {
      check_unit(*u_, name_, line_no_);
      u_ = nullptr;
    } else if (const RecordKind* k = record_kind(tag)) {
      last_ = k;
      k->read(f, *u_);
    } else {
      f.bad("unknown record \"" + tag.substr(0, 20) + "\"");
    }
  }

  void begin_unit(Fields& f) {
    if (u_) f.bad("unit not ended");
    fm_.units.emplace_back();
    u_ = &fm_.units.back();  // a deque: the element stays where it is
    if (!unit_kind_from_word(f.str(), u_->kind)) f.bad("unknown unit kind");
    // Same order as the UNIT line in write_dep(); the fields have no names to tell them apart.
    u_->name = f.str();
    u_->line = f.idx();
    u_->last_var_line = f.idx();
    u_->last_line = f.idx();
  }

  std::string name_;
  FileModel fm_;
  UnitModel* u_ = nullptr;
  const RecordKind* last_ = nullptr;
  bool header_ = false, ended_ = false, have_file_ = false;
  int line_no_ = 0;
};

}  // namespace

std::string write_dep(const FileModel& model) {
  std::string out;
  Line(kDepMagic).f(kDepVersion).to(out);
  Line("FILE").f(model.source).to(out);
  for (const UnitModel& u : model.units) {
    Line("UNIT").f(std::string(unit_kind_word(u.kind))).f(u.name).f(u.line).f(u.last_var_line).f(u.last_line).to(out);
    for (const RecordKind* k = record_kinds_begin(); k != record_kinds_end(); ++k) k->write(u, k->tag, out);
    Line("ENDUNIT").to(out);
  }
  Line("END").to(out);
  return out;
}

FileModel read_dep(const std::string& text, const std::string& dep_name) { return DepReader(dep_name).read(text); }

// The directory goes first, so its dots do not count: "a.b/x.y.f" gives "x.dep".
std::string dep_name_of(const std::string& source) {
  size_t slash = source.rfind('/');
  std::string base = slash == std::string::npos ? source : source.substr(slash + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  return base + ".dep";
}

}  // namespace txm::frontend
