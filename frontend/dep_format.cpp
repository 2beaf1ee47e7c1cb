#include "frontend/dep_format.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "frontend/error.h"

namespace txm::frontend {

namespace {

class Line {
 public:
  explicit Line(const char* tag) : s_(tag) {}
  Line& f(const std::string& v) {
    s_ += '\t';
    for (char c : v) {
      switch (c) {
        case '\\':
          s_ += "\\\\";
          break;
        case '\t':
          s_ += "\\t";
          break;
        case '\n':
          s_ += "\\n";
          break;
        case '\r':
          s_ += "\\r";
          break;
        default:
          s_ += c;
      }
    }
    return *this;
  }
  Line& f(long long v) { return f(std::to_string(v)); }
  Line& f(int v) { return f(std::to_string(v)); }
  Line& f(bool v) { return f(std::string(v ? "1" : "0")); }
  Line& list(const std::vector<int>& v) {
    f(static_cast<int>(v.size()));
    for (int x : v) f(x);
    return *this;
  }
  void to(std::string& out) {
    out += s_;
    out += '\n';
  }

 private:
  std::string s_;
};

class Fields {
 public:
  Fields(const std::string& line, const std::string& file, int line_no) : file_(file), line_(line_no) {
    std::string cur;
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\t') {
        f_.push_back(cur);
        cur.clear();
      } else if (c == '\\' && i + 1 < line.size()) {
        char n = line[++i];
        cur += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
      } else {
        cur += c;
      }
    }
    f_.push_back(cur);
  }
  const std::string& tag() const { return f_[0]; }
  [[noreturn]] void bad(const std::string& why) const { throw FrontError(file_, line_, why); }
  const std::string& str() {
    if (i_ >= f_.size()) bad("record too short");
    return f_[i_++];
  }
  long long num() {
    const std::string& s = str();
    if (s.empty()) bad("number expected");
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end || errno) bad("number expected");
    return v;
  }
  int idx() {
    long long v = num();
    if (v < -1 || v > 2000000000LL) bad("index out of range");
    return static_cast<int>(v);
  }
  bool flag() { return num() != 0; }
  std::vector<int> list() {
    long long n = num();
    if (n < 0 || n > static_cast<long long>(f_.size())) bad("bad list length");
    std::vector<int> v;
    for (long long k = 0; k < n; ++k) v.push_back(idx());
    return v;
  }
  void done() const {
    if (i_ != f_.size()) bad("record too long");
  }

 private:
  std::vector<std::string> f_;
  size_t i_ = 1;
  std::string file_;
  int line_;
};

void write_unit(const UnitModel& u, std::string& out) {
  Line("UNIT").f(std::string(unit_kind_word(u.kind))).f(u.name).f(u.line).f(u.last_var_line).f(u.last_line).to(out);
  for (const VarRec& v : u.vars)
    Line("VAR").f(v.name).f(v.type).f(v.dims).f(v.is_param).f(v.has_value).f(v.value).to(out);
  for (const ExprRec& e : u.exprs) {
    Line l("EXPR");
    l.f(e.text).f(e.postfix).f(e.linear).f(static_cast<int>(e.monoms.size()));
    for (const Monom& m : e.monoms) l.f(m.coeff).f(m.var);
    l.to(out);
  }
  for (const DimRec& d : u.dims) Line("DIM").f(d.var).f(d.low).f(d.high).to(out);
  for (const AtrRec& a : u.atrs) Line("ATR").f(a.var).f(a.mode).to(out);
  for (int d : u.dummies) Line("DUMMY").f(d).to(out);
  for (const CommonRec& c : u.commons) Line("COMMON").f(c.block).list(c.vars).to(out);
  for (const auto& g : u.equivs) Line("EQUIV").list(g).to(out);
  for (const LoopRec& l : u.loops)
    Line("LOOP").f(l.line).f(l.last_line).f(l.time).f(l.var).f(l.first).f(l.last).f(l.step).f(l.parent).f(l.tightly)
        .f(l.is_while).to(out);
  for (const OperRec& o : u.opers) Line("OPER").f(o.loop).f(o.line).f(o.do_header).to(out);
  for (const BranchRec& b : u.branches) Line("BRANCH").f(b.from).f(b.to).to(out);
  for (const UsageRec& us : u.usages)
    Line("USAGE").f(us.oper).f(us.var).f(std::string(1, us.mode)).list(us.indexes).to(out);
  for (const CallRec& c : u.calls) Line("CALL").f(c.oper).f(c.callee).list(c.args).to(out);
  for (const ExprUseRec& e : u.expr_uses) Line("EXPRUSE").f(e.expr).f(e.usage).to(out);
  for (const IoRec& i : u.ios) Line("IO").f(i.oper).f(i.mode).to(out);
  for (const UserDirRec& d : u.userdirs) Line("USERDIR").f(d.oper).f(d.line).f(d.text).to(out);
  for (const DependRec& d : u.depends) Line("DEP").f(d.loop).f(d.type).f(d.var).f(d.redop).f(d.loc).to(out);
  Line("ENDUNIT").to(out);
}

// Every local index of the unit must name a row of the unit.
void check_unit(const UnitModel& u, const std::string& file, int line) {
  auto bad = [&](const char* what) { throw FrontError(file, line, std::string("inconsistent unit: ") + what); };
  auto in = [](int i, size_t n, bool null_ok) { return (null_ok && i == -1) || (i >= 0 && static_cast<size_t>(i) < n); };
  size_t nv = u.vars.size(), ne = u.exprs.size(), nl = u.loops.size(), no = u.opers.size(), nu = u.usages.size();
  if (nl == 0 || u.loops[0].parent != -1) bad("no unit body");
  for (const ExprRec& e : u.exprs)
    for (const Monom& m : e.monoms)
      if (!in(m.var, nv, true)) bad("monom");
  for (const DimRec& d : u.dims)
    if (!in(d.var, nv, false) || !in(d.low, ne, false) || !in(d.high, ne, false)) bad("dims");
  for (const AtrRec& a : u.atrs)
    if (!in(a.var, nv, false)) bad("atr");
  for (int d : u.dummies)
    if (!in(d, nv, true)) bad("dummy");
  for (const CommonRec& c : u.commons)
    for (int v : c.vars)
      if (!in(v, nv, false)) bad("common");
  for (const auto& g : u.equivs)
    for (int v : g)
      if (!in(v, nv, false)) bad("equivalence");
  for (size_t i = 0; i < nl; ++i) {
    const LoopRec& l = u.loops[i];
    if (i > 0 && (l.parent < 0 || static_cast<size_t>(l.parent) >= i)) bad("loop parent");
    if (!in(l.var, nv, true) || !in(l.first, ne, true) || !in(l.last, ne, true) || !in(l.step, ne, true))
      bad("loop");
  }
  for (const OperRec& o : u.opers)
    if (!in(o.loop, nl, false)) bad("operator");
  for (const BranchRec& b : u.branches)
    if (!in(b.from, no, false) || !in(b.to, no, false)) bad("branch");
  for (const UsageRec& us : u.usages) {
    if (!in(us.oper, no, false) || !in(us.var, nv, false)) bad("usage");
    if (us.mode != 'R' && us.mode != 'W' && us.mode != 'N') bad("usage mode");
    for (int e : us.indexes)
      if (!in(e, ne, false)) bad("index");
  }
  for (const CallRec& c : u.calls) {
    if (!in(c.oper, no, false) || c.callee.empty()) bad("call");
    for (int e : c.args)
      if (!in(e, ne, false)) bad("argument");
  }
  for (const ExprUseRec& e : u.expr_uses)
    if (!in(e.expr, ne, false) || !in(e.usage, nu, false)) bad("expression use");
  for (const IoRec& i : u.ios)
    if (!in(i.oper, no, false)) bad("io");
  for (const UserDirRec& d : u.userdirs)
    if (!in(d.oper, no, false)) bad("userdir");
  for (const DependRec& d : u.depends)
    if (!in(d.loop, nl, false) || !in(d.var, nv, true) || !in(d.loc, nv, true)) bad("depends");
}

}  // namespace

std::string write_dep(const FileModel& model) {
  std::string out;
  Line(kDepMagic).f(kDepVersion).to(out);
  Line("FILE").f(model.source).to(out);
  for (const UnitModel& u : model.units) write_unit(u, out);
  Line("END").to(out);
  return out;
}

FileModel read_dep(const std::string& text, const std::string& dep_name) {
  FileModel fm;
  UnitModel* u = nullptr;
  bool header = false, ended = false, have_file = false;
  int line_no = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(pos, e - pos);
    pos = e + 1;
    ++line_no;
    Fields f(line, dep_name, line_no);
    const std::string& tag = f.tag();
    if (!header) {
      if (tag != kDepMagic) f.bad("not a work file of the parser");
      if (f.num() != kDepVersion) f.bad("work file of another format version; run parse again");
      f.done();
      header = true;
      continue;
    }
    if (ended) f.bad("text after the end");
    if (tag == "FILE") {
      fm.source = f.str();
      have_file = true;
    } else if (tag == "UNIT") {
      if (u) f.bad("unit not ended");
      fm.units.emplace_back();
      u = &fm.units.back();
      if (!unit_kind_from_word(f.str(), u->kind)) f.bad("unknown unit kind");
      u->name = f.str();
      u->line = f.idx();
      u->last_var_line = f.idx();
      u->last_line = f.idx();
    } else if (tag == "END") {
      if (u) f.bad("unit not ended");
      ended = true;
    } else {
      if (!u) f.bad("record outside a unit");
      if (tag == "VAR") {
        VarRec v;
        v.name = f.str();
        v.type = f.str();
        v.dims = f.idx();
        v.is_param = f.flag();
        v.has_value = f.flag();
        v.value = f.num();
        if (v.name.empty() || v.dims < 0 || v.dims > 7) f.bad("bad variable");
        u->vars.push_back(v);
      } else if (tag == "EXPR") {
        ExprRec x;
        x.text = f.str();
        x.postfix = f.str();
        x.linear = f.flag();
        long long n = f.num();
        if (n < 0 || n > 100000) f.bad("bad monom count");
        for (long long k = 0; k < n; ++k) {
          Monom m;
          m.coeff = f.num();
          m.var = f.idx();
          x.monoms.push_back(m);
        }
        u->exprs.push_back(std::move(x));
      } else if (tag == "DIM") {
        DimRec d;
        d.var = f.idx();
        d.low = f.idx();
        d.high = f.idx();
        u->dims.push_back(d);
      } else if (tag == "ATR") {
        AtrRec a;
        a.var = f.idx();
        a.mode = f.str();
        u->atrs.push_back(a);
      } else if (tag == "DUMMY") {
        u->dummies.push_back(f.idx());
      } else if (tag == "COMMON") {
        CommonRec c;
        c.block = f.str();
        c.vars = f.list();
        u->commons.push_back(c);
      } else if (tag == "EQUIV") {
        u->equivs.push_back(f.list());
      } else if (tag == "LOOP") {
        LoopRec l;
        l.line = f.idx();
        l.last_line = f.idx();
        l.time = f.num();
        l.var = f.idx();
        l.first = f.idx();
        l.last = f.idx();
        l.step = f.idx();
        l.parent = f.idx();
        l.tightly = f.flag();
        l.is_while = f.flag();
        u->loops.push_back(l);
      } else if (tag == "OPER") {
        OperRec o;
        o.loop = f.idx();
        o.line = f.idx();
        o.do_header = f.flag();
        u->opers.push_back(o);
      } else if (tag == "BRANCH") {
        BranchRec b;
        b.from = f.idx();
        b.to = f.idx();
        u->branches.push_back(b);
      } else if (tag == "USAGE") {
        UsageRec us;
        us.oper = f.idx();
        us.var = f.idx();
        const std::string& m = f.str();
        if (m.size() != 1) f.bad("bad usage mode");
        us.mode = m[0];
        us.indexes = f.list();
        u->usages.push_back(std::move(us));
      } else if (tag == "CALL") {
        CallRec c;
        c.oper = f.idx();
        c.callee = f.str();
        c.args = f.list();
        u->calls.push_back(std::move(c));
      } else if (tag == "EXPRUSE") {
        ExprUseRec x;
        x.expr = f.idx();
        x.usage = f.idx();
        u->expr_uses.push_back(x);
      } else if (tag == "IO") {
        IoRec i;
        i.oper = f.idx();
        i.mode = f.idx();
        u->ios.push_back(i);
      } else if (tag == "USERDIR") {
        UserDirRec d;
        d.oper = f.idx();
        d.line = f.idx();
        d.text = f.str();
        u->userdirs.push_back(d);
      } else if (tag == "DEP") {
        DependRec d;
        d.loop = f.idx();
        d.type = f.str();
        d.var = f.idx();
        d.redop = f.str();
        d.loc = f.idx();
        u->depends.push_back(d);
      } else if (tag == "ENDUNIT") {
        check_unit(*u, dep_name, line_no);
        u = nullptr;
      } else {
        f.bad("unknown record \"" + tag.substr(0, 20) + "\"");
      }
    }
    f.done();
  }
  if (!header) throw FrontError(dep_name, 0, "empty work file");
  if (!ended || !have_file) throw FrontError(dep_name, line_no, "truncated work file");
  return fm;
}

std::string dep_name_of(const std::string& source) {
  size_t slash = source.rfind('/');
  std::string base = slash == std::string::npos ? source : source.substr(slash + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  return base + ".dep";
}

}  // namespace txm::frontend
