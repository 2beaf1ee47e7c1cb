/*
 * Turns the rows of userdir into dependence records of loops, and those into database rows.
 * user_directive_pass builds look-ups of loops and variables, then gives each row to
 * handle_directive, which parses the text and adds records to the loop and its tightly nested
 * descendants. After the last directive write_user_rows stores the records marked as the user's.
 * The look-ups hold pointers into the shared loops() and vars(), so those containers must not be
 * rebuilt or moved during the pass.
 */
#include "analyser/user_dirs.h"


#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyser/analyser_state.h"
#include "analyser/depend_rows.h"
#include "model/fatal.h"
#include "model/globals.h"
#include "model/row_ids.h"
#include "model/table_rows.h"
#include "model/units.h"
#include "model/user_dir.h"
#include "model/vocabulary.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm::analyser {

using namespace model;
using namespace progdb;

namespace {

struct DirectiveWord {
  const char* word;
  int kind;
};

// Compared exactly, case included; kind -1 is a directive passed over.
const DirectiveWord kWords[] = {
    {"no_private", DEP_NO_PRIV},    {"private", DEP_PRIV},       {"private_all", DEP_PRIVATE_ALL},
    {"reduction", DEP_RED},         {"first_private", DEP_F_PRIV}, {"last_private", DEP_L_PRIV},
    {"independ", DEP_NO_DEP},       {"loop", -1},                {"equal", -1},
};

// Look-ups of the pass, made when it starts: the first loop of a header
// operator, the first variable of a unit's name (without regard to case).
std::unordered_map<int, Loop*> by_header;
std::map<std::pair<int, std::string>, Var*> by_unit_name;

std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void index_loops_and_vars() {
  by_header.clear();
  by_unit_name.clear();
  // emplace leaves an existing key alone, which is what makes the first loop or variable win.
  for (Loop& l : loops()) by_header.emplace(l.header_oper, &l);
  for (Var& v : vars()) by_unit_name.emplace(std::make_pair(v.routine, upper(v.name)), &v);
}

Loop* loop_with_header(int oper) {
  auto it = by_header.find(oper);
  return it == by_header.end() ? nullptr : it->second;
}

Var* var_of_routine(const Routine* r, const std::string& name) {
  auto it = by_unit_name.find(std::make_pair(r->id, upper(name)));
  return it == by_unit_name.end() ? nullptr : it->second;
}

// Into the loop and down the chain of single tightly nested children.
void append_down_tight_chain(Loop* loop, const Depend& d) {
  // The starting loop gets the record whether or not it is tightly nested itself. With three
  // loops, each the single tight child of the one above, three copies are made; a loop with two
  // children ends the chain after its own copy.
  for (Loop* cur = loop;;) {
    cur->depends.push_back(d);
    if (cur->children.size() != 1 || !cur->children[0]->tightly) break;
    cur = cur->children[0];
  }
}

void handle_directive(int oper, int line, const std::string& text) {
  Loop* loop = loop_with_header(oper);
  if (!loop) {
    std::printf("CPRG not before loop - should handle before\n");
    return;
  }
  Routine* routine = routine_of_tree(loop);
  if (!routine) std::printf("Wrong work with user directive\n");
  std::string word;
  std::vector<std::string> args;
  parse_user_dir(text, 0, word, args);
  std::printf("parsed ");
  for (const std::string& a : args) std::printf("'%s' ", a.c_str());
  std::printf("\n");
  std::printf("  user_dir %s\n", word.c_str());

  // -2 means that no word matched and ends the process below, unlike -1, which returns quietly.
  int kind = -2;
  for (const DirectiveWord& w : kWords)
    if (word == w.word) kind = w.kind;
  if (kind == -1) return;
  if (kind == -2) fatal_error("unknown directive at line " + std::to_string(line) + "\n");
  if (!routine) return;

  // The body advances i itself, because a name takes a varying number of arguments: one for most
  // kinds, two for a reduction (name, operation), four for a maxloc or minloc reduction (name,
  // operation, location variable, its dims).
  for (size_t i = 0; i < args.size();) {
    const std::string& name = args[i++];
    Var* v = var_of_routine(routine, name);
    Depend d;
    d.id = -1;
    d.kind = kind;
    d.sub = RED_NONE;
    d.var_name = name;
    d.var = v;
    d.user = 1;
    if (kind == DEP_RED) {
      if (i >= args.size()) {
        std::printf("Wrong work with user directive - no operation for %s\n", name.c_str());
        break;
      }
      int code = reduction_op_code(args[i++].c_str());
      d.sub = code < 0 ? RED_NONE : code;
      if (d.sub == RED_MAXLOC || d.sub == RED_MINLOC) {
        // Two more arguments are needed. For a first name i is 2 here, so at least four must be
        // present. The break drops this record and the rest of the list, but keeps records already
        // added.
        if (i + 1 >= args.size()) {
          std::printf("Wrong work with user directive - no location for %s\n", name.c_str());
          break;
        }
        Var* loc = var_of_routine(routine, args[i++]);
        if (!loc) fatal_error("wrong work with userdir\n");
        d.loc_var = loc;
        d.loc_dims = std::atoi(args[i++].c_str());
        loc->reduction = 1;
      }
    }
    // Tested only after the operation and location have been consumed, so that continue resumes at
    // the next name and not at an operation word.
    if (!v) {
      std::printf("Wrong work with user directive - search name %s\n", name.c_str());
      continue;
    }
    if (kind == DEP_RED) v->reduction = 1;
    if (kind == DEP_PRIV) v->priv = 1;
    if (kind == DEP_NO_DEP) {
      // One record per dimension: a variable of rank 2 gets dim 0 and dim 1, and one of rank 0
      // gets none.
      for (int dim = 0; dim < v->rank; ++dim) {
        d.dim = dim;
        append_down_tight_chain(loop, d);
      }
    } else {
      append_down_tight_chain(loop, d);
    }
  }
}

void write_user_rows() {
  for (Loop& l : loops()) {
    for (Depend& d : l.depends) {
      // The loop's list may also hold records that are not the user's; those are left alone.
      if (!d.user) continue;
      std::string type = user_depend_type(d.kind, d.sub);
      if (type.empty() || !d.var) continue;
      int id = next_row_id("depends");
      d.id = id;
      // Copies made down a loop chain each get their own id and row. That id also keys the
      // dep_user, dep_redop and dep_redloc rows below.
      db_insert("depends", sql_int(id) + ", " + sql_int(l.id) + ", " + sql_text(type) + ", " + sql_int(d.var->id) +
                               ", NULL");
      db_insert("dep_user", sql_int(id));
      if (d.kind == DEP_RED && d.sub >= RED_SUM && d.sub <= RED_MINLOC)
        db_insert("dep_redop", sql_int(id) + ", " + sql_text(reduction_op_word(d.sub)));
      if (d.kind == DEP_RED && (d.sub == RED_MAXLOC || d.sub == RED_MINLOC) && d.loc_var)
        db_insert("dep_redloc", sql_int(id) + ", " + sql_int(d.loc_var->id) + ", " + sql_int(d.loc_dims));
    }
  }
}

}  // namespace

std::string user_depend_type(int kind, int sub) {
  switch (kind) {
    case DEP_RED: return "RED";
    case DEP_PRIV: return "PRIV";
    case DEP_NO_DEP: return "NO_DEP";
    case DEP_NO_PRIV: return "NO_PRIV";
    case DEP_PRIVATE_ALL: return "PRIV_ALL";
    case DEP_F_PRIV: return "F_PRIV";
    case DEP_L_PRIV: return "L_PRIV";
    // Kinds from kWords have their own cases above and do not reach this one. An empty result
    // makes write_user_rows skip the record.
    case VAR_DEP_IS: return sub == RED_REGULAR ? "FLOW" : (sub == RED_OUT ? "OUT" : "");
    default: return "";
  }
}

void user_directive_pass() {
  index_loops_and_vars();
  TableRows t = read_rows("userdir");
  // The columns are header operator, line and text. A null text becomes "", since a std::string
  // must not be built from a null pointer.
  for (int r = 0; r < t.rows; ++r) handle_directive(t.as_int(r, 0), t.as_int(r, 1), t.cell(r, 2) ? t.cell(r, 2) : "");
  write_user_rows();
}

}  // namespace txm::analyser
