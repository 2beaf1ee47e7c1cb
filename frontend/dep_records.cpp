/*
 * Describes the kinds of record a unit consists of in one table, each entry with a tag, a function
 * that writes all of a unit's records of that kind and one that reads a single record and appends
 * it. write_dep() goes through the table in order, while the reader looks an entry up by its tag.
 * Both functions of an entry must name the same fields in the same order, so a change belongs in
 * both, and in kDepVersion, since older files no longer fit.
 */
#include "frontend/dep_records.h"

#include <iterator>
#include <vector>

namespace txm::frontend {

namespace {

// Writes one line per element through a single buffer, which restart() resets to the tag each
// time. An empty vector writes nothing, so a kind may be absent from a unit.
template <typename T, typename Put>
void each(const std::vector<T>& rows, const char* tag, std::string& out, Put put) {
  Line l(tag);
  for (const T& r : rows) {
    l.restart(tag);
    put(l, r);
    l.to(out);
  }
}

// The order of the entries is the order of the kinds in the text. Within a kind the order matters
// more: readers append, so a record's place becomes the local index by which other records refer
// to it.
const RecordKind kUnitRecords[] = {
    {"VAR",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.vars, tag, out, [](Line& l, const VarRec& v) {
         l.f(v.name).f(v.type).f(v.dims).f(v.is_param).f(v.has_value).f(v.value);
       });
     },
     [](Fields& f, UnitModel& u) {
       VarRec v;
       v.name = f.str();
       v.type = f.str();
       v.dims = f.idx();
       v.is_param = f.flag();
       v.has_value = f.flag();
       v.value = f.num();
       // Tested after the last field is taken: a variable needs a name and 0 to 7 dimensions, 0
       // being a scalar.
       if (v.name.empty() || v.dims < 0 || v.dims > 7) f.bad("bad variable");
       u.vars.push_back(v);
     }},
    {"EXPR",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.exprs, tag, out, [](Line& l, const ExprRec& e) {
         // The count goes ahead of the pairs, so two monoms are written as 2, coeff, var, coeff,
         // var. list() would not do here, as it reads its items with the index range of idx().
         l.f(e.text).f(e.postfix).f(e.linear).f(static_cast<int>(e.monoms.size()));
         for (const Monom& m : e.monoms) l.f(m.coeff).f(m.var);
       });
     },
     [](Fields& f, UnitModel& u) {
       ExprRec x;
       x.text = f.str();
       x.postfix = f.str();
       x.linear = f.flag();
       long long n = f.num();
       // Bounds the loop before it starts; a smaller count that still exceeds the pairs present
       // ends in "record too short".
       if (n < 0 || n > 100000) f.bad("bad monom count");
       for (long long k = 0; k < n; ++k) {
         Monom m;
         m.coeff = f.num();
         m.var = f.idx();
         x.monoms.push_back(m);
       }
       u.exprs.push_back(std::move(x));
     }},
    {"DIM",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.dims, tag, out, [](Line& l, const DimRec& d) { l.f(d.var).f(d.low).f(d.high); });
     },
     [](Fields& f, UnitModel& u) {
       DimRec d;
       d.var = f.idx();
       d.low = f.idx();
       d.high = f.idx();
       u.dims.push_back(d);
     }},
    {"ATR",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.atrs, tag, out, [](Line& l, const AtrRec& a) { l.f(a.var).f(a.mode); });
     },
     [](Fields& f, UnitModel& u) {
       AtrRec a;
       a.var = f.idx();
       a.mode = f.str();
       u.atrs.push_back(a);
     }},
    {"DUMMY",
     [](const UnitModel& u, const char* tag, std::string& out) {
       // An entry of -1 is written like the others: dropping it would shift the argument numbers
       // of those after it.
       each(u.dummies, tag, out, [](Line& l, int d) { l.f(d); });
     },
     [](Fields& f, UnitModel& u) { u.dummies.push_back(f.idx()); }},
    {"COMMON",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.commons, tag, out, [](Line& l, const CommonRec& c) { l.f(c.block).list(c.vars); });
     },
     [](Fields& f, UnitModel& u) {
       CommonRec c;
       c.block = f.str();
       c.vars = f.list();
       u.commons.push_back(c);
     }},
    {"EQUIV",
     [](const UnitModel& u, const char* tag, std::string& out) {
       // One record per group, with nothing but the list: variables 3 and 5 are written as 2, 3,
       // 5.
       each(u.equivs, tag, out, [](Line& l, const std::vector<int>& g) { l.list(g); });
     },
     [](Fields& f, UnitModel& u) { u.equivs.push_back(f.list()); }},
    {"LOOP",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.loops, tag, out, [](Line& l, const LoopRec& r) {
         l.f(r.line).f(r.last_line).f(r.time).f(r.var).f(r.first).f(r.last).f(r.step).f(r.parent).f(r.tightly);
         l.f(r.is_while);
       });
     },
     [](Fields& f, UnitModel& u) {
       LoopRec l;
       l.line = f.idx();
       l.last_line = f.idx();
       // Read with num(), not idx(), so a time is not held to the range of an index.
       l.time = f.num();
       l.var = f.idx();
       l.first = f.idx();
       l.last = f.idx();
       l.step = f.idx();
       // The parent is an index into the same unit's loops, not a database id; those are given
       // later, at linking.
       l.parent = f.idx();
       l.tightly = f.flag();
       l.is_while = f.flag();
       u.loops.push_back(l);
     }},
    {"OPER",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.opers, tag, out, [](Line& l, const OperRec& o) { l.f(o.loop).f(o.line).f(o.do_header); });
     },
     [](Fields& f, UnitModel& u) {
       OperRec o;
       o.loop = f.idx();
       o.line = f.idx();
       o.do_header = f.flag();
       u.opers.push_back(o);
     }},
    {"BRANCH",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.branches, tag, out, [](Line& l, const BranchRec& b) { l.f(b.from).f(b.to); });
     },
     [](Fields& f, UnitModel& u) {
       BranchRec b;
       b.from = f.idx();
       b.to = f.idx();
       u.branches.push_back(b);
     }},
    {"USAGE",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.usages, tag, out, [](Line& l, const UsageRec& us) {
         // The mode is made a string of one character to be written as a letter; a bare char would
         // choose the int overload and give 87 for W.
         l.f(us.oper).f(us.var).f(std::string(1, us.mode)).list(us.indexes);
       });
     },
     [](Fields& f, UnitModel& u) {
       UsageRec us;
       us.oper = f.idx();
       us.var = f.idx();
       const std::string& m = f.str();
       // Tested before m[0] is taken, so an empty field is refused. Which letter it is does not
       // matter here.
       if (m.size() != 1) f.bad("bad usage mode");
       us.mode = m[0];
       us.indexes = f.list();
       u.usages.push_back(std::move(us));
     }},
    {"CALL",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.calls, tag, out, [](Line& l, const CallRec& c) { l.f(c.oper).f(c.callee).list(c.args); });
     },
     [](Fields& f, UnitModel& u) {
       CallRec c;
       c.oper = f.idx();
       // The callee is kept by name, since a routine of another file has no index in this unit.
       c.callee = f.str();
       c.args = f.list();
       u.calls.push_back(std::move(c));
     }},
    {"EXPRUSE",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.expr_uses, tag, out, [](Line& l, const ExprUseRec& e) { l.f(e.expr).f(e.usage); });
     },
     [](Fields& f, UnitModel& u) {
       ExprUseRec x;
       x.expr = f.idx();
       // Both numbers are local to the unit and count in the order of the EXPR and USAGE records.
       x.usage = f.idx();
       u.expr_uses.push_back(x);
     }},
    {"IO",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.ios, tag, out, [](Line& l, const IoRec& i) { l.f(i.oper).f(i.mode); });
     },
     [](Fields& f, UnitModel& u) {
       IoRec i;
       i.oper = f.idx();
       // A number here, while the mode of an ATR record is text.
       i.mode = f.idx();
       u.ios.push_back(i);
     }},
    {"USERDIR",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.userdirs, tag, out, [](Line& l, const UserDirRec& d) { l.f(d.oper).f(d.line).f(d.text); });
     },
     [](Fields& f, UnitModel& u) {
       UserDirRec d;
       d.oper = f.idx();
       d.line = f.idx();
       // Free text, yet a single field: tabs and line breaks in it were escaped by the writer.
       d.text = f.str();
       u.userdirs.push_back(d);
     }},
    {"DEP",
     [](const UnitModel& u, const char* tag, std::string& out) {
       each(u.depends, tag, out,
            [](Line& l, const DependRec& d) { l.f(d.loop).f(d.type).f(d.var).f(d.redop).f(d.loc); });
     },
     [](Fields& f, UnitModel& u) {
       DependRec d;
       d.loop = f.idx();
       d.type = f.str();
       d.var = f.idx();
       // Written for every type, so that the record has a fixed number of fields. The database
       // writer uses redop and loc only when the type is RED, and loc only when it is not
       // negative.
       d.redop = f.str();
       d.loc = f.idx();
       u.depends.push_back(d);
     }},
};

}  // namespace

// With record_kinds_end() this forms a half-open range; the end pointer is only for comparison.
const RecordKind* record_kinds_begin() { return std::begin(kUnitRecords); }
const RecordKind* record_kinds_end() { return std::end(kUnitRecords); }

// Gives null for an unknown tag, which the reader turns into an error. The pointer goes into the
// static table, so it may be kept, as DepReader does to avoid this search for runs of one kind.
const RecordKind* record_kind(const std::string& tag) {
  for (const RecordKind& k : kUnitRecords) {
    if (tag == k.tag) return &k;
  }
  return nullptr;
}

}  // namespace txm::frontend
