// Control transfers of a unit: the GOTO forms, ASSIGN, the IF blocks'
// transfers, and at END the branch rows with the loops they leave.
#include <set>

#include "frontend/error.h"
#include "frontend/unit_parser.h"

namespace txm::frontend {

namespace {

bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void UnitParser::jump_to(int oper, const std::string& label_text) {
  if (label_text.empty() || label_text.size() > 5 ||
      label_text.find_first_not_of("0123456789") != std::string::npos)
    fail("label expected, not \"" + label_text.substr(0, 20) + "\"");
  jumps_.push_back(Jump{oper, std::stoi(label_text), cur_->where_file, cur_->where_line});
}

// One branch row per label, a label named twice once.
void UnitParser::jump_to_each(int oper, const std::vector<std::string>& labels) {
  std::set<std::string> seen;
  for (const std::string& l : labels) {
    if (seen.insert(l).second) jump_to(oper, l);
  }
}

// An IF block's control transfers: each condition to the next arm (to the
// first statement of an ELSE part, or to END IF), and the end of each part
// to END IF.
void UnitParser::if_block_transfers(const std::vector<int>& arms, int end, bool has_else) {
  for (size_t k = 0; k < arms.size(); ++k) {
    int next = k + 1 < arms.size() ? arms[k + 1] : end;
    if (has_else && k + 2 == arms.size()) ++next;  // the operator after ELSE
    u_.branches.push_back(BranchRec{arms[k], next});
    if (k > 0 && k + 1 < arms.size()) u_.branches.push_back(BranchRec{arms[k], end});
  }
}

void UnitParser::goto_statement(const std::string& t) {
  std::string rest = t.substr(4);
  if (all_digits(rest)) {
    int op = new_oper();
    jump_to(op, rest);
    return;
  }
  if (!rest.empty() && rest[0] == '(') {
    size_t close = matching_paren(rest, 0);
    if (close == std::string::npos) fail("malformed computed GOTO");
    std::string labels = rest.substr(1, close - 1);
    size_t p = close + 1;
    if (p < rest.size() && rest[p] == ',') ++p;
    if (p >= rest.size()) fail("malformed computed GOTO");
    NodePtr sel = parse_node(rest.substr(p));
    int op = new_oper();
    reads(*sel, op, nullptr);
    jump_to_each(op, split_top_level(labels));
    return;
  }
  assigned_goto(rest);
}

// The integer scalar of ASSIGN and assigned GOTO.
int UnitParser::label_variable(const std::string& name) {
  if (name.empty()) fail("label variable expected");
  Symbol& s = sym(name);
  if (s.is_array || s.is_param || type_of(s).compare(0, 7, "INTEGER") != 0)
    fail("'" + name + "' cannot hold a label: an integer variable is needed");
  return ensure_var(s);
}

// GOTO K [[,] (L1, L2, ...)]: to the labels of the list, or to every label
// that the unit's ASSIGN statements name (known at END).
void UnitParser::assigned_goto(const std::string& rest) {
  size_t p = 0;
  std::string name = read_name(rest, p);
  if (name.empty()) fail("malformed GOTO statement");
  int v = label_variable(name);
  int op = new_oper();
  add_usage(op, v, 'R');
  if (p == rest.size()) {
    jumps_.push_back(Jump{op, 0, cur_->where_file, cur_->where_line});
    return;
  }
  if (rest[p] == ',') ++p;
  if (p >= rest.size() || rest[p] != '(' || matching_paren(rest, p) != rest.size() - 1)
    fail("malformed assigned GOTO");
  jump_to_each(op, split_top_level(rest.substr(p + 1, rest.size() - p - 2)));
}

// ASSIGN L TO K
void UnitParser::assign_statement(const std::string& t) {
  size_t p = 6;
  size_t s0 = p;
  while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p;
  if (p == s0 || p - s0 > 5 || t.compare(p, 2, "TO") != 0) fail("malformed ASSIGN statement");
  int label = std::stoi(t.substr(s0, p - s0));
  p += 2;
  size_t q = p;
  std::string name = read_name(t, q);
  if (q != t.size()) fail("malformed ASSIGN statement");
  int v = label_variable(name);
  int op = new_oper();
  add_usage(op, v, 'W');
  assigned_.push_back(Assigned{label, cur_->where_file, cur_->where_line});
}

UnitLabels UnitParser::labels() const {
  UnitLabels l;
  for (const auto& kv : label_oper_) l.statements.insert(kv.first);
  for (const auto& kv : format_labels_) l.formats.insert(kv.first);
  for (const Assigned& a : assigned_) l.assigned.push_back(a.label);
  return l;
}

void UnitParser::entry_of(UnitLabels whole) {
  is_entry_ = true;
  whole_ = std::move(whole);
}

// The operator of a jump's label; -1 for a label of the whole unit that an
// entry's routine lacks.
int UnitParser::jump_target(const Jump& j) const {
  auto it = label_oper_.find(j.label);
  if (it != label_oper_.end()) return it->second;
  if (is_entry_ && whole_.statements.count(j.label)) return -1;
  if (format_labels_.count(j.label))
    throw FrontError(j.file, j.line, "label " + std::to_string(j.label) + " is a FORMAT statement");
  throw FrontError(j.file, j.line, "label " + std::to_string(j.label) + " is not defined");
}

// Branch rows, and the loops that a jump or a RETURN leaves.
void UnitParser::resolve_jumps(std::vector<bool>& exits) {
  auto mark_exits = [&](int from_loop, int to_loop) {
    for (int l = from_loop; l > 0; l = u_.loops[l].parent) {
      if (to_loop >= 0 && in_subtree(to_loop, l)) break;
      exits[l] = true;
    }
  };
  std::vector<int> assigned = whole_.assigned;
  for (const Assigned& a : assigned_) {
    bool known = label_oper_.count(a.label) || format_labels_.count(a.label) || whole_.statements.count(a.label) ||
                 whole_.formats.count(a.label);
    if (!known)
      throw FrontError(a.file, a.line, "label " + std::to_string(a.label) + " is not defined");
    assigned.push_back(a.label);
  }
  std::vector<Jump> jumps;
  for (const Jump& j : jumps_) {
    if (j.label != 0) {
      jumps.push_back(j);
      continue;
    }
    // An assigned GOTO without list: every statement label of an ASSIGN.
    std::set<int> seen;
    for (int label : assigned) {
      bool statement = label_oper_.count(label) || whole_.statements.count(label);
      if (statement && seen.insert(label).second) jumps.push_back(Jump{j.from, label, j.file, j.line});
    }
    if (seen.empty()) throw FrontError(j.file, j.line, "assigned GOTO without an ASSIGN of a statement label");
  }
  for (const Jump& j : jumps) {
    int to = jump_target(j);
    if (to >= 0) u_.branches.push_back(BranchRec{j.from, to});
    mark_exits(u_.opers[j.from].loop, to >= 0 ? u_.opers[to].loop : -1);
  }
  for (int op : leaves_) mark_exits(u_.opers[op].loop, -1);
  // A STOP also leaves the unit's body: a caller's loop that merges the
  // body learns that the program may end inside it.
  if (!stops_.empty() && !exits.empty()) exits[0] = true;
  // A logical IF passes over its statement when the condition fails.
  for (int op : guarded_)
    if (op + 1 < static_cast<int>(u_.opers.size())) u_.branches.push_back(BranchRec{op, op + 1});
}

}  // namespace txm::frontend
