// The in-memory program model: plain records held in global containers and
// linked by pointers. Containers are deques so that a pointer taken into one
// stays valid while the process runs, whatever is appended later.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/small_vec.h"
#include "model/stable_seq.h"

namespace txm::model {

struct Var;
struct Loop;
struct Routine;
struct Expression;
struct VarAccess;
struct Call;

using Flag = std::uint8_t;

// Dependence kinds (depends.T_type) as held in memory.
enum DependKind : int {
  DEP_RED = 0,
  DEP_PRIV = 1,
  DEP_OUT = 2,
  DEP_FLOW = 3,
  DEP_ANTI = 4,
  VAR_DEP_IS = 5,
  DEP_NO_DEP = 6,
  DEP_EXIT = 7,
  DEP_IO = 9,
  DEP_IO_RESTRICT = 10,
  DEP_NO_PRIV = 11,
  DEP_PRIVATE_ALL = 12,
  DEP_F_PRIV = 13,
  DEP_L_PRIV = 14,
};

// Reduction operations (dep_redop.T_redop) and the markers of Depend::sub:
// none, a regular (FLOW) dependence, an output (OUT) one.
enum RedOp : int {
  RED_SUM = 0,
  RED_PROD = 1,
  RED_MAX = 2,
  RED_MIN = 3,
  RED_AND = 4,
  RED_OR = 5,
  RED_EQV = 6,
  RED_NEQV = 7,
  RED_MAXLOC = 8,
  RED_MINLOC = 9,
  RED_NONE = 10,
  RED_REGULAR = 11,
  RED_OUT = 12,
};

struct Var {
  Var() = default;
  explicit Var(int var_id) : id(var_id) {}

  int id = 0;
  std::string name;
  int routine = 0;
  std::string type;
  int elem_size = 4;
  int rank = 0;
  std::vector<int> extent;
  std::vector<Flag> dim_local;
  std::vector<Expression*> low;
  std::vector<Expression*> hi;
  Flag io_restrict = 0;
  Flag call_restrict = 0;
  Flag reduction = 0;
  int assoc_group = 0;
  Flag not_write_in_loops = 1;
  Flag priv = 1;
  std::vector<Var*> io_links;
  std::vector<int> io_lines;
  Flag has_priv_depend = 0;
  // Shares storage with another variable whose place in it is not known:
  // named by an EQUIVALENCE, or in a COMMON block that units lay out
  // differently.
  Flag overlaid = 0;
};

struct Monom {
  int id = 0;
  int coeff = 0;
  std::string var_name;
  Var* var = nullptr;
  Flag ok = 1;
};

struct Expression {
  int id = 0;
  std::string text;
  bool has_postfix = false;  // postfix is null when false
  std::string postfix;
  Flag linear = 0;
  std::vector<Monom> monoms;
  Flag calculated = 1;
  // Made by a pass (an index formed from two others): no row holds it yet.
  Flag unsaved = 0;
};

struct VarAccess {
  int id = 0;
  Var* var = nullptr;
  VarAccess* that = nullptr;
  Loop* that_loop = nullptr;
  char mode = 'x';  // 'W', 'R', or 'x' for a use in a call or I/O statement
  int oper = 0;
  std::vector<Expression*> index;
};

struct Depend {
  int id = 0;
  int kind = 0;
  std::string var_name;
  Var* var = nullptr;
  int sub = RED_NONE;
  int dim = 0;
  Var* loc_var = nullptr;
  int loc_dims = 0;
  // The dependence analyser's own marks: set by a user directive, and a
  // dependence the index test could not rule out.
  Flag user = 0;
  Flag maybe = 0;
  // Ids of the accesses it links: two, mostly.
  SmallVec<int, 2> usages;
};

struct ArraySection {
  int kind = -1;
  Var* var = nullptr;
  std::vector<int> opers;
  std::vector<Expression*> low;
  std::vector<Expression*> high;
  std::vector<Expression*> extra;
};

struct Loop {
  int id = 0;
  int line = 0;
  int last_line = 0;
  int header_oper = -1;
  int routine = -1;
  int time = 0;
  std::string var_name;
  Var* var = nullptr;
  Expression* first = nullptr;
  Expression* last = nullptr;
  Expression* step = nullptr;
  int iter = 10;
  Loop* parent = nullptr;
  std::vector<Loop*> children;
  std::vector<Loop*> copies;
  Flag tightly = 0;
  std::vector<int> oper_ids;
  std::vector<int> oper_lines;
  // Never moved: accesses and dependences are pointed at by later passes.
  StableSeq<VarAccess> var_access;
  StableSeq<Depend> depends;
  std::vector<Var*> remote_vars;
  Flag is_io = 0;
  Flag parallelised = 1;
  std::vector<ArraySection> writes;
  std::vector<ArraySection> reads;
  // The dependence analyser's mark: an I/O statement of a non-zero mode
  // stands directly in this loop.
  Flag has_io = 0;
  // A merged copy of a called unit's outermost loop: the calls it came in
  // by, outermost first, the first made from the copy's parent; empty for
  // every other loop.
  std::vector<const Call*> via_calls;
};

struct Routine {
  int id = 0;
  std::string name;
  int line = -1;
  int last_var_line = -1;
  int first_oper_line = -1;
  int first_oper = -1;
  int file = -1;
  Loop* root = nullptr;
  std::vector<Var*> dummies;
};

struct Call {
  int id = 0;
  int branch_link = 0;
  int oper = 0;
  Routine* callee = nullptr;
  std::vector<Expression*> args;
};

struct TaskValue {
  std::string var_name;
  Var* var = nullptr;
  int value = 0;
};

struct TaskVariant {
  int id = 0;
  std::string name;
  std::string comment;
  std::vector<TaskValue> values;
};

}  // namespace txm::model
