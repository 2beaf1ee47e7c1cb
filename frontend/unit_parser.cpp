/*
 * Turns the statements of one program unit into the rows of a UnitModel, which refer to each other
 * by index. begin comes first, because it creates loop 0 and its counters; statement then takes
 * the source items one by one. The first call of note_exec seals the declarations into variable,
 * dimension, COMMON and EQUIVALENCE rows. From then on new_oper opens an operator, and the
 * expression walks hang usages, calls and costs on it. finish derives what needs the whole unit:
 * loop exits, reductions, times and attributes.
 */
#include "frontend/unit_parser.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "frontend/error.h"
#include "frontend/expr_forms.h"

namespace txm::frontend {

namespace {

// Cost model of one statement, in hundredths of a microsecond.
constexpr double kCostStatement = 1;
constexpr double kCostReference = 1;
constexpr double kCostOperation = 1;
// With scalars X and Y, reading SIN(X) + Y adds 1 for the operation, 5 for the intrinsic and 2 for
// the references, 8 in all.
constexpr double kCostIntrinsic = 5;
constexpr double kCostCall = 20;

const char* const kIntrinsics[] = {
    "ABS",   "IABS",   "DABS",  "CABS",   "SQRT",  "DSQRT", "CSQRT",  "EXP",    "DEXP",  "CEXP",
    "LOG",   "ALOG",   "DLOG",  "CLOG",   "LOG10", "ALOG10", "DLOG10", "SIN",   "DSIN",  "CSIN",
    "COS",   "DCOS",   "CCOS",  "TAN",    "DTAN",  "ASIN",  "DASIN",  "ACOS",   "DACOS", "ATAN",
    "DATAN", "ATAN2",  "DATAN2", "SINH",  "DSINH", "COSH",  "DCOSH",  "TANH",   "DTANH", "INT",
    "IFIX",  "IDINT",  "REAL",  "FLOAT",  "SNGL",  "DBLE",  "CMPLX",  "DCMPLX", "AINT",  "DINT",
    "ANINT", "DNINT",  "NINT",  "IDNINT", "MOD",   "AMOD",  "DMOD",   "SIGN",   "ISIGN", "DSIGN",
    "DIM",   "IDIM",   "DDIM",  "DPROD",  "MAX",   "MAX0",  "AMAX1",  "DMAX1",  "AMAX0", "MAX1",
    "MIN",   "MIN0",   "AMIN1", "DMIN1",  "AMIN0", "MIN1",  "LEN",    "INDEX",  "CHAR",  "ICHAR",
    "LGE",   "LGT",    "LLE",   "LLT",    "AIMAG", "CONJG", "DCONJG", "DIMAG",  "IAND",  "IOR",
    "IEOR",  "NOT",    "ISHFT", "BTEST",  "IBSET", "IBCLR", "DREAL",  "DFLOAT", "CDABS", "CDSQRT"};

}  // namespace

// The comparison is exact, so the name must arrive in upper case.
bool is_intrinsic_name(const std::string& name) {
  for (const char* n : kIntrinsics) {
    if (name == n) return true;
  }
  return false;
}

UnitParser::UnitParser(UnitModel& unit, PendingComments& comments, std::vector<std::string>& warnings)
    : u_(unit), comments_(comments), warnings_(warnings), implicit_(26) {
  for (int c = 0; c < 26; ++c) implicit_[c] = (c >= 'I' - 'A' && c <= 'N' - 'A') ? "INTEGER" : "REAL";
}

// Before begin has set cur_ there is no source position to report, so the error then carries the
// message alone.
void UnitParser::fail(const std::string& message) const {
  if (cur_) throw FrontError(cur_->where_file, cur_->where_line, message);
  throw FrontError(message);
}

void UnitParser::warn(const SourceItem& item, const std::string& message) {
  warnings_.push_back(FrontError::format(item.where_file, item.where_line, "warning: " + message));
}

// Unlike sym, this does not create the symbol, so a caller can ask about a name without declaring
// it.
Symbol* UnitParser::find_sym(const std::string& name) {
  auto it = sym_index_.find(name);
  return it == sym_index_.end() ? nullptr : &syms_[it->second];
}

Symbol& UnitParser::sym(const std::string& name) {
  auto it = sym_index_.find(name);
  if (it != sym_index_.end()) return syms_[it->second];
  sym_index_[name] = syms_.size();
  // Growing a deque at its end leaves references to its elements valid, so callers may hold a
  // Symbol& while further names are added.
  syms_.emplace_back();
  syms_.back().name = name;
  return syms_.back();
}

// An explicit type wins over the implicit one of the first letter. A name that does not start with
// A to Z is typed as if it started with A.
std::string UnitParser::type_of(const Symbol& s) {
  if (s.typed) return s.type;
  char c = s.name.empty() ? 'A' : s.name[0];
  int i = (c >= 'A' && c <= 'Z') ? c - 'A' : 0;
  if (implicit_[i].empty()) fail("'" + s.name + "' has no type (IMPLICIT NONE)");
  return implicit_[i];
}

// An existing variable row outweighs the procedure flags: a name that already has one counts as
// data.
bool UnitParser::is_data(const Symbol& s) const {
  return s.var >= 0 || (!s.external && !s.intrinsic && !s.procedure);
}

bool UnitParser::is_char(const Symbol& s) {
  if (s.external || s.intrinsic || s.procedure) return false;
  // Comparing just the first 9 characters lets a type with a length, such as CHARACTER*8, match
  // too.
  return type_of(s).compare(0, 9, "CHARACTER") == 0;
}

// Gives the symbol its variable row on first demand, so variable indexes follow the order of first
// need. Type, rank and the PARAMETER flag are copied at that moment; a later change of the symbol
// does not reach the row.
int UnitParser::ensure_var(Symbol& s) {
  if (s.var >= 0) return s.var;
  if (s.external || s.intrinsic || s.procedure)
    fail("'" + s.name + "' is a procedure, not a variable");
  if (s.stmt_func) fail("'" + s.name + "' is a statement function, not a variable");
  VarRec v;
  v.name = s.name;
  v.type = type_of(s);
  v.dims = s.is_array ? static_cast<int>(s.dims.size()) : 0;
  v.is_param = s.is_param;
  s.var = static_cast<int>(u_.vars.size());
  u_.vars.push_back(std::move(v));
  return s.var;
}

// Statement functions are expanded here, before any row is made from the tree. Both kinds of
// exception are turned into fail, which adds the source position.
NodePtr UnitParser::parse_node(const std::string& text) {
  NodePtr n;
  try {
    n = parse_whole_expr(text);
  } catch (const ExprError& e) {
    fail(std::string("syntax error: ") + e.what());
  }
  try {
    stmt_funcs_.expand(n);
  } catch (const StmtFunctionError& e) {
    fail(e.what());
  }
  return n;
}

// Appends a new row at each call, even for a text that is already stored, and returns its index.
int UnitParser::make_expr(const Node& n) {
  ExprRec e;
  e.text = expr_text(n);
  e.postfix = expr_postfix(n);
  // Answers -1 for a name that cannot be a term of a linear form: an array, a procedure or
  // anything not INTEGER. An integer scalar gets its variable row here if it has none, so making
  // an expression can add variables.
  auto var_of = [this](const std::string& name) -> int {
    Symbol* s = find_sym(name);
    if (!s) s = &sym(name);
    if (s->is_array || s->external || s->intrinsic || s->procedure) return -1;
    if (type_of(*s).compare(0, 7, "INTEGER") != 0) return -1;
    return ensure_var(*s);
  };
  e.linear = expr_linear(n, var_of, e.monoms);
  u_.exprs.push_back(std::move(e));
  return static_cast<int>(u_.exprs.size()) - 1;
}

// With forms, text must be a decimal integer, as stoll parses it: "1" becomes the constant term 1
// with variable -1. A bound such as "*" must come without forms.
int UnitParser::make_const_expr(const std::string& text, bool with_forms) {
  ExprRec e;
  e.text = text;
  if (with_forms) {
    e.postfix = text;
    e.linear = true;
    e.monoms.push_back(Monom{std::stoll(text), -1});
  }
  u_.exprs.push_back(std::move(e));
  return static_cast<int>(u_.exprs.size()) - 1;
}

// IF blocks on the stack are skipped; with no DO open the answer is 0, the unit body.
int UnitParser::innermost_loop() const {
  for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
    if (it->is_do) return it->loop;
  }
  return 0;
}

int UnitParser::new_oper(bool do_header, int header_loop, bool counts) {
  // The guarded statement shares the operator of its IF, so it adds no second row, label or
  // statement cost.
  if (inner_oper_ >= 0) return inner_oper_;  // the statement of a logical IF
  int parent = innermost_loop();
  OperRec o;
  // A DO header belongs to its own loop but counts as an item of the enclosing one. The enclosing
  // loop is read from blocks_, so this holds while the new DO is not yet pushed there.
  o.loop = do_header ? header_loop : parent;
  o.line = cur_->line;
  o.do_header = do_header;
  int id = static_cast<int>(u_.opers.size());
  u_.opers.push_back(o);
  if (do_header) {
    // The child is remembered just when it is the first item of the body; any later counted item
    // resets it to -1. close_loop relies on this to recognise tight nesting.
    if (item_count_[parent]++ == 0) only_child_[parent] = header_loop;
    else only_child_[parent] = -1;
  } else if (counts) {
    ++item_count_[parent];
    only_child_[parent] = -1;
  }
  cost_[o.loop] += kCostStatement;
  oper_cost_loop_ = o.loop;
  // Waiting comments become directives of a DO header or are dropped with a warning. The list is
  // emptied either way, so they cannot drift to a later loop.
  for (const SourceItem& c : comments_.items) {
    if (do_header) u_.userdirs.push_back(UserDirRec{id, c.line, c.text});
    else warn(c, "special comment not before a DO loop; dropped");
  }
  comments_.items.clear();
  if (cur_->label) {
    // Statement and FORMAT labels share one set of numbers, so a clash with either is an error.
    if (label_oper_.count(cur_->label) || format_labels_.count(cur_->label))
      fail("label " + std::to_string(cur_->label) + " defined twice");
    label_oper_[cur_->label] = id;
  }
  cur_oper_ = id;
  // Marks where the usages of this operator start in u_.usages.
  op_first_usage_ = u_.usages.size();
  return id;
}

int UnitParser::add_usage(int oper, int var, char mode) {
  UsageRec r;
  r.oper = oper;
  r.var = var;
  r.mode = mode;
  u_.usages.push_back(std::move(r));
  // The cost goes to the loop of the operator opened last, not to one looked up from oper, so
  // usages must be added while their operator is the current one.
  cost_[oper_cost_loop_] += kCostReference;
  return static_cast<int>(u_.usages.size()) - 1;
}

// Walks an expression and records a read for each variable in it. When uses is given, the new
// usage indexes are also collected there, so that a caller can tie them to an argument.
void UnitParser::reads(const Node& n, int oper, std::vector<int>* uses) {
  switch (n.kind) {
    case Node::Name: {
      Symbol& s = sym(n.text);
      int v = ensure_var(s);
      int uidx = add_usage(oper, v, 'R');
      if (uses) uses->push_back(uidx);
      break;
    }
    case Node::Apply:
      access(n, oper, 'R', uses);
      break;
    case Node::Unary:
    case Node::Binary:
      cost_[oper_cost_loop_] += kCostOperation;
      for (const auto& k : n.kids) reads(*k, oper, uses);
      break;
    case Node::Paren:
    case Node::Complex:
    case Node::Range:
      for (const auto& k : n.kids) {
        // A bound left out of a range is a null child.
        if (k) reads(*k, oper, uses);
      }
      break;
    default:
      break;
  }
}

// An Apply node: array element, substring, intrinsic or function reference.
// Returns the usage of the element or substring, -1 for a reference.
int UnitParser::access(const Node& n, int oper, char mode, std::vector<int>* uses) {
  Symbol& s = sym(n.text);
  if (s.is_array) {
    if (n.kids.size() != s.dims.size())
      fail("'" + n.text + "' has " + std::to_string(s.dims.size()) + " dimensions, not " +
           std::to_string(n.kids.size()));
    int v = ensure_var(s);
    int uidx = add_usage(oper, v, mode);
    if (uses) uses->push_back(uidx);
    for (const auto& k : n.kids) {
      if (k->kind == Node::Range) fail("unsupported array section of '" + n.text + "'");
      int e = make_expr(*k);
      // The row is reached by index because a reference into u_.usages would not survive its
      // growth.
      u_.usages[uidx].indexes.push_back(e);
    }
    for (const auto& k : n.kids) reads(*k, oper, uses);
    if (n.substr) reads(*n.substr, oper, uses);
    return uidx;
  }
  // A single range on a character name that is no array is a substring, as in C(2:5). Its usage
  // keeps no indexes; the bounds are just read.
  if (!s.external && !s.procedure && n.kids.size() == 1 && n.kids[0]->kind == Node::Range && !n.substr &&
      is_char(s)) {
    int v = ensure_var(s);
    int uidx = add_usage(oper, v, mode);
    if (uses) uses->push_back(uidx);
    reads(*n.kids[0], oper, uses);
    return uidx;
  }
  // What remains is a function reference, which cannot be stored into.
  if (mode != 'R' && mode != 'N') fail("'" + n.text + "' is not an array");
  for (const auto& k : n.kids) {
    if (k->kind == Node::Range) fail("unsupported range in the arguments of '" + n.text + "'");
  }
  if (n.substr) fail("unsupported substring of a function result");
  // A listed name is intrinsic unless it is EXTERNAL, already has a variable row or was referenced
  // as a procedure before. The flag set below keeps this decision for later uses, and ensure_var
  // then refuses the name.
  bool intrinsic = s.intrinsic || (!s.external && s.var < 0 && !s.procedure && is_intrinsic_name(n.text));
  if (intrinsic) {
    s.intrinsic = true;
    cost_[oper_cost_loop_] += kCostIntrinsic;
    for (const auto& k : n.kids) reads(*k, oper, uses);
    return -1;
  }
  // seal gives a dummy that is not EXTERNAL a variable row, and the function name has one as the
  // result. Both may still be called, so they pass here and keep the row; another scalar with
  // arguments is an error.
  if (s.var >= 0 && !s.dummy && !s.is_result) fail("'" + n.text + "' is neither an array nor a function");
  if (s.var < 0) s.procedure = true;
  cost_[oper_cost_loop_] += kCostCall;
  call_args(oper, n.text, n.kids, uses);
  return -1;
}

void UnitParser::call_args(int oper, const std::string& name, const std::vector<NodePtr>& args,
                           std::vector<int>* uses) {
  // The call is kept by index, because a function reference inside an argument appends to u_.calls
  // and may move the rows.
  int c = static_cast<int>(u_.calls.size());
  u_.calls.push_back(CallRec{oper, name, {}});
  for (const auto& a : args) {
    if (a->kind == Node::Range) fail("unsupported range in the arguments of '" + name + "'");
    int e = make_expr(*a);
    u_.calls[c].args.push_back(e);
    // Each argument collects its own usages, to link them to its expression, and then passes them
    // outward. In F(G(X)) the usage of X is thus linked to the argument X of G and to the argument
    // G(X) of F.
    std::vector<int> arg_uses;
    if (a->kind == Node::Name) {
      Symbol& s = sym(a->text);
      // A procedure name passed as an argument has no variable, so it gets no usage.
      if (is_data(s)) {
        int v = ensure_var(s);
        arg_uses.push_back(add_usage(oper, v, 'N'));
      }
    } else if (a->kind == Node::Apply) {
      Symbol* s = find_sym(a->text);
      // An array element or a substring is passed by reference and may be changed by the callee,
      // hence 'N'. Any other Apply node is a function whose result is passed, so it is evaluated
      // as a read.
      bool element = s && (s->is_array || (a->kids.size() == 1 && a->kids[0]->kind == Node::Range &&
                                           is_char(*s)));
      access(*a, oper, element ? 'N' : 'R', &arg_uses);
    } else {
      reads(*a, oper, &arg_uses);
    }
    for (int uidx : arg_uses) {
      u_.expr_uses.push_back(ExprUseRec{e, uidx});
      if (uses) uses->push_back(uidx);
    }
  }
}

// Whole variables, elements and substrings get mode 'N'; any other item is an expression whose
// parts are read.
void UnitParser::io_item(const Node& n, int oper, std::vector<int>* uses) {
  if (n.kind == Node::Name) {
    Symbol& s = sym(n.text);
    int v = ensure_var(s);
    int uidx = add_usage(oper, v, 'N');
    if (uses) uses->push_back(uidx);
    return;
  }
  if (n.kind == Node::Apply) {
    Symbol* s = find_sym(n.text);
    if (s && (s->is_array || (n.kids.size() == 1 && n.kids[0]->kind == Node::Range && is_char(*s)))) {
      access(n, oper, 'N', uses);
      return;
    }
  }
  reads(n, oper, uses);
}

// A loop counts as part of its own subtree. The walk up ends at the parent -1 of loop 0, so a
// negative loop gives false.
bool UnitParser::in_subtree(int loop, int ancestor) const {
  for (int l = loop; l >= 0; l = u_.loops[l].parent) {
    if (l == ancestor) return true;
  }
  return false;
}

void UnitParser::begin(UnitKind kind, const std::string& name, const SourceItem& item,
                       const std::vector<std::string>& args, const std::string& result_type) {
  // The item is kept by pointer and not copied, so it must stay alive while messages or line
  // numbers may be taken from it.
  cur_ = &item;
  u_.kind = kind;
  u_.name = name;
  u_.line = item.line;
  last_spec_line_ = item.line;
  LoopRec body;
  body.line = item.line;
  // Loop 0 stands for the unit body. cost_, item_count_ and only_child_ are indexed by loop and
  // must grow together with u_.loops.
  u_.loops.push_back(body);
  cost_.push_back(0);
  item_count_.push_back(0);
  only_child_.push_back(-1);
  // An alternate return "*" has no variable: the dummies are numbered
  // among the real arguments, as the actual arguments of a call are.
  std::set<std::string> seen;
  for (const std::string& a : args) {
    if (a == "*") continue;
    if (!seen.insert(a).second) fail("dummy argument '" + a + "' given twice");
    sym(a).dummy = true;
    dummy_names_.push_back(a);
  }
  if (kind == UnitKind::Function) {
    // The function name doubles as the result variable. Without a type in the header it stays open
    // to a later declaration or the implicit rule.
    Symbol& r = sym(name);
    if (r.dummy) fail("function name '" + name + "' used as a dummy argument");
    r.is_result = true;
    if (!result_type.empty()) {
      r.typed = true;
      r.type = result_type;
    }
  }
}

void UnitParser::note_exec() {
  if (!sealed_) seal();
}

// Runs once, when the declarations are complete, because ranks, types and COMMON membership are
// copied into rows here. Variables come first, since the other rows refer to them by index.
void UnitParser::seal() {
  sealed_ = true;
  u_.last_var_line = last_spec_line_;
  // Dummies first, then the other data objects that the declarations name.
  for (const std::string& a : dummy_names_) {
    Symbol& s = sym(a);
    // An EXTERNAL dummy has no variable; its header position is filled with -1 at the end.
    if (!s.external) ensure_var(s);
  }
  for (Symbol& s : syms_) {
    if (s.var >= 0 || s.external || s.intrinsic) continue;
    if (s.is_array || s.is_param || s.in_common || s.is_result || s.atr_data || s.atr_equiv ||
        s.atr_save)
      ensure_var(s);
  }
  for (Symbol& s : syms_) {
    if (s.var < 0 || !s.is_array) continue;
    for (size_t d = 0; d < s.dims.size(); ++d) {
      DimRec r;
      r.var = s.var;
      r.low = s.dims[d].first ? make_expr(*s.dims[d].first) : make_const_expr("1", true);
      r.high = s.dims[d].second ? make_expr(*s.dims[d].second) : make_const_expr("*", false);
      u_.dims.push_back(r);
    }
  }
  for (Symbol& s : syms_) {
    if (!s.is_param || s.var < 0) continue;
    if (type_of(s).compare(0, 7, "INTEGER") != 0 || !s.param_expr) continue;
    std::function<bool(const std::string&, long long&)> value_of;
    std::set<std::string> busy;
    // Follows one PARAMETER through others: with N = 4 and M = 2*N, M gets 8. busy holds the names
    // being evaluated, so a circular definition fails instead of recursing for ever; erasing the
    // name afterwards lets N*N use it twice.
    value_of = [&](const std::string& name, long long& v) -> bool {
      Symbol* p = find_sym(name);
      if (!p || !p->is_param || !p->param_expr || busy.count(name)) return false;
      busy.insert(name);
      bool ok = expr_int_value(*p->param_expr, value_of, v);
      busy.erase(name);
      return ok;
    };
    long long v = 0;
    if (expr_int_value(*s.param_expr, value_of, v)) {
      u_.vars[s.var].has_value = true;
      u_.vars[s.var].value = v;
    }
  }
  for (const auto& c : common_syms_) {
    CommonRec* rec = nullptr;
    // Several COMMON statements for one block extend the same record, in source order.
    for (CommonRec& r : u_.commons) {
      if (r.block == c.first) rec = &r;
    }
    if (!rec) {
      u_.commons.push_back(CommonRec{c.first, {}});
      rec = &u_.commons.back();
    }
    for (size_t si : c.second) rec->vars.push_back(ensure_var(syms_[si]));
  }
  // EQUIVALENCE lists that share a variable form one group.
  std::vector<std::vector<int>> groups;
  for (const auto& list : equiv_syms_) {
    std::vector<int> g;
    for (size_t si : list) {
      int v = ensure_var(syms_[si]);
      if (std::find(g.begin(), g.end(), v) == g.end()) g.push_back(v);
    }
    // The groups gathered so far are disjoint, so one already passed cannot share a variable with
    // what a later merge brings in, and a single pass is enough. With (A,B), (C,D) and then (B,C),
    // the last list absorbs both groups and leaves one: C, D, A, B.
    for (size_t k = 0; k < groups.size();) {
      bool shares = false;
      for (int v : groups[k]) shares = shares || std::find(g.begin(), g.end(), v) != g.end();
      if (shares) {
        std::vector<int> merged = groups[k];
        for (int v : g) {
          if (std::find(merged.begin(), merged.end(), v) == merged.end()) merged.push_back(v);
        }
        g = merged;
        // After the erase k already points at the next group, so it is not advanced.
        groups.erase(groups.begin() + static_cast<long>(k));
      } else {
        ++k;
      }
    }
    groups.push_back(g);
  }
  u_.equivs = groups;
  for (const std::string& a : dummy_names_) {
    Symbol& s = sym(a);
    u_.dummies.push_back(s.external ? -1 : s.var);
  }
}

void UnitParser::close_loop(int loop) {
  LoopRec& l = u_.loops[loop];
  l.last_line = cur_->line;
  // The flag goes to the child: it is tightly nested when it is the one counted item in the body
  // of this loop.
  if (item_count_[loop] == 1 && only_child_[loop] >= 0) u_.loops[only_child_[loop]].tightly = true;
}

void UnitParser::finish() {
  // A unit without executable statements is still unsealed here, and the rows below need its
  // variables.
  note_exec();
  // The first block left open ends the parse, so the outermost one is reported.
  for (const Block& b : blocks_) {
    throw FrontError(cur_->where_file, cur_->where_line,
                     std::string(b.is_do ? "DO loop" : "IF block") + " of line " + std::to_string(b.line) +
                         " has no end");
  }
  // END gets an operator of its own, so that a label on it has a target, but it does not count as
  // an item of the body.
  new_oper(false, -1, false);
  u_.loops[0].last_line = cur_->line;
  u_.last_line = cur_->line;
  ended_ = true;
  // Typed names that were never used still are data objects of the unit.
  for (Symbol& s : syms_) {
    // Waiting until END lets references show first which typed names are functions; those get no
    // variable.
    if (s.var < 0 && s.typed && !s.external && !s.intrinsic && !s.procedure && !s.stmt_func) ensure_var(s);
  }
  std::vector<bool> exits(u_.loops.size(), false);
  resolve_jumps(exits);
  std::vector<DependRec> reds = find_reductions();
  if (!exits.empty() && exits[0]) u_.depends.push_back(DependRec{0, "EXIT", -1, ""});
  // Rows are grouped by loop in rising order, with the exit of a loop before its reductions.
  for (size_t l = 1; l < u_.loops.size(); ++l) {
    if (exits[l]) u_.depends.push_back(DependRec{static_cast<int>(l), "EXIT", -1, ""});
    for (const DependRec& d : reds) {
      if (d.loop == static_cast<int>(l)) u_.depends.push_back(d);
    }
  }
  // Hundredths are rounded up to whole microseconds: 101 gives 2, while 0 stays 0.
  for (size_t l = 0; l < u_.loops.size(); ++l) u_.loops[l].time = static_cast<long long>(std::ceil(cost_[l] / 100.0));
  // Attributes, in variable order.
  std::vector<const Symbol*> by_var(u_.vars.size(), nullptr);
  for (const Symbol& s : syms_) {
    if (s.var >= 0) by_var[s.var] = &s;
  }
  std::set<std::string> saved_blocks(save_blocks_.begin(), save_blocks_.end());
  for (size_t v = 0; v < by_var.size(); ++v) {
    const Symbol* s = by_var[v];
    if (!s) continue;
    int vi = static_cast<int>(v);
    if (s->atr_data) u_.atrs.push_back(AtrRec{vi, "DATA"});
    bool in_saved_block = false;
    // Saving a COMMON block by name marks each of its variables as saved.
    for (const CommonRec& c : u_.commons) {
      if (saved_blocks.count(c.block) && std::find(c.vars.begin(), c.vars.end(), vi) != c.vars.end())
        in_saved_block = true;
    }
    // A SAVE of everything covers local data; dummies, COMMON members, constants and the function
    // result are left out. A variable in a saved block is caught by the test before.
    if (s->atr_save || in_saved_block ||
        (save_all_ && !s->dummy && !s->in_common && !s->is_param && !s->is_result))
      u_.atrs.push_back(AtrRec{vi, "SAVE"});
    if (s->atr_equiv) u_.atrs.push_back(AtrRec{vi, "EQUIVALENCE"});
  }
}

// The counts are taken before dispatch, so that afterwards it is clear whether the statement added
// an operator, opened a loop or stored a candidate.
bool UnitParser::statement(const SourceItem& item) {
  cur_ = &item;
  size_t before = u_.opers.size();
  size_t loops_before = u_.loops.size();
  size_t depth = blocks_.size();
  size_t stores = depth ? blocks_[depth - 1].watch.stores.size() : 0;
  dispatch(item.text, false);
  // Any statement of a watched IF block but a scalar store spoils it.
  if (depth && blocks_.size() >= depth && blocks_[depth - 1].watch.stores.size() == stores)
    blocks_[depth - 1].watch.spoiled = true;
  // A label ends loops just when its statement made an operator, which declarations do not, and
  // opened no loop itself. From here on the label is not 0, so loops closed by END DO cannot
  // match.
  if (ended_ || !item.label || u_.opers.size() == before || u_.loops.size() != loops_before) return ended_;
  // Close the DO loops that end on this label, innermost first.
  while (!blocks_.empty() && blocks_.back().is_do && blocks_.back().label == item.label) {
    close_loop(blocks_.back().loop);
    blocks_.pop_back();
  }
  for (const Block& b : blocks_) {
    // A loop with this label that is still open lies below another block on the stack, so the two
    // overlap instead of nesting.
    if (b.is_do && b.label == item.label)
      fail("DO loop of line " + std::to_string(b.line) + " ends inside a block");
  }
  return ended_;
}

}  // namespace txm::frontend
