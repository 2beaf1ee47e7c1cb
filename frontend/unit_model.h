// The model of one source file as the parser leaves it in the .dep work file:
// per program unit, its rows with unit-local indexes. Merrow turns the local
// indexes into database ids and resolves the names that cross units.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace txm::frontend {

enum class UnitKind { Program, Subroutine, Function, BlockData };

struct Monom {
  long long coeff = 0;
  int var = -1;  // local var index, -1 for the constant term
};

struct ExprRec {
  std::string text;
  std::string postfix;  // empty: no postfix row
  bool linear = false;
  std::vector<Monom> monoms;
};

struct VarRec {
  std::string name;
  std::string type;
  int dims = 0;
  bool is_param = false;
  bool has_value = false;  // integer PARAMETER with a known value
  long long value = 0;
};

struct DimRec {
  int var = -1;
  int low = -1;   // expression index
  int high = -1;  // expression index
};

struct AtrRec {
  int var = -1;
  std::string mode;
};

struct CommonRec {
  std::string block;  // "//" for blank COMMON
  std::vector<int> vars;
};

struct LoopRec {
  int line = 0;
  int last_line = 0;
  long long time = 0;
  int var = -1;
  int first = -1;
  int last = -1;
  int step = -1;
  int parent = -1;  // -1 for the unit body (loop 0)
  bool tightly = false;
  bool is_while = false;
};

struct OperRec {
  int loop = 0;
  int line = 0;
  bool do_header = false;
};

struct BranchRec {
  int from = -1;
  int to = -1;
};

// Mode letters: 'R' READ, 'W' WRITE, 'N' NULL (call argument, I/O item).
struct UsageRec {
  int oper = -1;
  int var = -1;
  char mode = 'R';
  std::vector<int> indexes;  // expression indexes, one per dimension
};

struct CallRec {
  int oper = -1;
  std::string callee;
  std::vector<int> args;  // expression indexes
};

struct ExprUseRec {
  int expr = -1;
  int usage = -1;
};

struct IoRec {
  int oper = -1;
  int mode = 1;
};

struct UserDirRec {
  int oper = -1;
  int line = 0;
  std::string text;
};

struct DependRec {
  int loop = -1;
  std::string type;  // RED or EXIT
  int var = -1;
  std::string redop;  // lower case, RED only
  int loc = -1;       // location scalar of maxloc and minloc
};

struct UnitModel {
  UnitKind kind = UnitKind::Program;
  std::string name;
  int line = 0;
  int last_var_line = 0;
  int last_line = 0;
  std::vector<VarRec> vars;
  std::vector<DimRec> dims;
  std::vector<AtrRec> atrs;
  std::vector<int> dummies;  // var index per header position; -1 for a procedure dummy
  std::vector<CommonRec> commons;
  std::vector<std::vector<int>> equivs;
  std::vector<ExprRec> exprs;
  std::vector<LoopRec> loops;  // loops[0] is the unit body
  std::vector<OperRec> opers;
  std::vector<BranchRec> branches;
  std::vector<UsageRec> usages;
  std::vector<CallRec> calls;
  std::vector<ExprUseRec> expr_uses;
  std::vector<IoRec> ios;
  std::vector<UserDirRec> userdirs;
  std::vector<DependRec> depends;
};

struct FileModel {
  std::string source;  // the source name as given to the parser
  std::deque<UnitModel> units;
};

const char* unit_kind_word(UnitKind kind);
bool unit_kind_from_word(const std::string& word, UnitKind& kind);

}  // namespace txm::frontend
