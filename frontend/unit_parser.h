// Statements of one program unit into its UnitModel: declarations, the
// executable statements with their loops, operators and accesses, and at
// END the derived rows (jumps, loop exits, reductions, times).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/expr.h"
#include "frontend/if_reductions.h"
#include "frontend/lexer.h"
#include "frontend/stmt_functions.h"
#include "frontend/unit_model.h"

namespace txm::frontend {

struct Symbol {
  std::string name;
  int var = -1;
  bool typed = false;
  std::string type;
  bool is_array = false;
  std::vector<std::pair<NodePtr, NodePtr>> dims;  // low null: 1; high null: "*"
  bool external = false;
  bool intrinsic = false;
  bool procedure = false;  // referenced as a function or subroutine
  bool is_param = false;
  NodePtr param_expr;
  bool dummy = false;
  bool in_common = false;
  bool is_result = false;
  bool atr_data = false;
  bool atr_save = false;
  bool atr_equiv = false;
  bool stmt_func = false;
};

// An ENTRY of the unit: a routine of its own, made of the unit's
// declarations and the statements from the ENTRY on.
struct EntryPoint {
  std::string name;
  std::vector<std::string> args;
  const SourceItem* item = nullptr;
};

// What the routine of an entry needs of its whole unit: the statement
// labels (a jump to one before the entry leaves the entry's routine), the
// FORMAT labels and the labels of every ASSIGN.
struct UnitLabels {
  std::set<int> statements;
  std::set<int> formats;
  std::vector<int> assigned;
};

// Special comments waiting for the next executable statement.
struct PendingComments {
  std::vector<SourceItem> items;
};

class UnitParser {
 public:
  UnitParser(UnitModel& unit, PendingComments& comments, std::vector<std::string>& warnings);

  // Header of the unit; for a main program without PROGRAM statement name
  // is "MAIN" and item is its first statement.
  void begin(UnitKind kind, const std::string& name, const SourceItem& item,
             const std::vector<std::string>& args, const std::string& result_type);
  // One statement; true when it was the unit's END.
  bool statement(const SourceItem& item);

  // True once an executable statement (or END) was seen.
  bool sealed() const { return sealed_; }
  const std::vector<EntryPoint>& entries() const { return entries_; }
  UnitLabels labels() const;
  // Makes this the routine of an entry of a unit: ENTRY statements are
  // passed over, and a jump to a label of the whole unit that this part
  // lacks leaves the routine. Before begin.
  void entry_of(UnitLabels whole);

 private:
  // A scalar stored by an IF block that may be a MAX or MIN reduction.
  struct BlockStore {
    int oper = -1;
    int var = -1;
    std::string value;  // text of the stored expression, parentheses dropped
  };
  // An IF block whose condition compares: a reduction when the block holds
  // nothing but the store of the extreme (and of its location).
  struct IfWatch {
    bool on = false;
    bool spoiled = false;  // another statement stands in the block
    int oper = -1;
    Comparison cmp;
    std::vector<BlockStore> stores;
  };
  struct Block {
    bool is_do = false;
    int loop = -1;
    int label = 0;  // DO terminal label, 0 for END DO
    int line = 0;
    bool seen_else = false;
    IfWatch watch;
    std::vector<int> arms;  // operators of IF ... THEN, ELSE IF and ELSE
  };
  struct Jump {
    int from = -1;
    int label = 0;  // 0: an assigned GOTO without list, to every ASSIGNed label
    std::string file;
    int line = 0;
  };
  struct Assigned {
    int label = 0;
    std::string file;
    int line = 0;
  };
  struct Candidate {
    int oper = -1;
    int var = -1;
    std::string redop;
    int loc = -1;  // location scalar of maxloc and minloc
  };
  struct LocStore {
    int oper = -1;
    int loc = -1;
    int var = -1;  // the reduction variable whose location it stores
  };

  // core
  [[noreturn]] void fail(const std::string& message) const;
  void warn(const SourceItem& item, const std::string& message);
  Symbol& sym(const std::string& name);
  Symbol* find_sym(const std::string& name);
  std::string type_of(const Symbol& s);
  int ensure_var(Symbol& s);
  bool is_data(const Symbol& s) const;
  bool is_char(const Symbol& s);
  NodePtr parse_node(const std::string& text);
  int make_expr(const Node& n);
  int make_const_expr(const std::string& text, bool with_forms);
  int new_oper(bool do_header = false, int header_loop = -1, bool counts = true);
  int add_usage(int oper, int var, char mode);
  void reads(const Node& n, int oper, std::vector<int>* uses);
  int access(const Node& n, int oper, char mode, std::vector<int>* uses);
  void call_args(int oper, const std::string& name, const std::vector<NodePtr>& args,
                 std::vector<int>* uses);
  void io_item(const Node& n, int oper, std::vector<int>* uses);
  void seal();
  void finish();
  void jump_to(int oper, const std::string& label_text);
  void jump_to_each(int oper, const std::vector<std::string>& labels);
  int innermost_loop() const;
  void close_loop(int loop);
  bool in_subtree(int loop, int ancestor) const;
  void note_exec();

  // statements
  void dispatch(const std::string& t, bool inner);
  bool try_spec(const std::string& t);
  void exec_statement(const std::string& t, bool inner);
  void type_statement(const std::string& t, size_t p, const std::string& type_word);
  void entity_list(const std::string& t, size_t p, const std::string* type_word);
  void dims_of(Symbol& s, const std::string& t, size_t open, size_t close);
  void implicit_statement(const std::string& t, size_t p);
  void parameter_statement(const std::string& t, size_t p);
  void common_statement(const std::string& t, size_t p);
  void equivalence_statement(const std::string& t, size_t p);
  void data_statement(const std::string& t, size_t p);
  void data_names(const std::string& t, size_t from, size_t to);
  void save_statement(const std::string& t, size_t p);
  void name_list(const std::string& t, size_t p, bool external);
  void assignment(const std::string& t, size_t eq);
  bool stmt_function_definition(const std::string& t, size_t eq);
  void do_statement(const std::string& t);
  void if_statement(const std::string& t, size_t close);
  void goto_statement(const std::string& t);
  void if_block_transfers(const std::vector<int>& arms, int end, bool has_else);
  void assigned_goto(const std::string& rest);
  void assign_statement(const std::string& t);
  void entry_statement(const std::string& name, const std::vector<std::string>& args);
  int jump_target(const Jump& j) const;
  int label_variable(const std::string& name);
  void resolve_jumps(std::vector<bool>& exits);
  void call_statement(const std::string& t);
  void io_statement(const std::string& t, const std::string& word, int mode);
  void io_control(const std::string& list, int oper, bool is_write, bool inquire);
  void io_list(const std::string& t, size_t from, int oper);
  void end_statement();
  std::string reduction_op(const Node& rhs, const std::string& s);
  void if_form_store(int oper, const Symbol& s, const Node& rhs);
  void close_if_block(const Block& b);
  bool is_location(const std::string& value, const Comparison& cmp, const std::string& s) const;
  bool numeric(const Symbol& s);
  const Symbol* by_var(int var) const;
  void count_uses(int oper, int var, int& reads, int& writes) const;
  std::vector<DependRec> find_reductions() const;

  UnitModel& u_;
  PendingComments& comments_;
  std::vector<std::string>& warnings_;
  const SourceItem* cur_ = nullptr;
  std::deque<Symbol> syms_;
  std::map<std::string, size_t> sym_index_;
  std::vector<std::string> implicit_;  // per letter A-Z, empty: no type
  StmtFunctions stmt_funcs_;
  bool sealed_ = false;
  bool ended_ = false;
  bool save_all_ = false;
  std::vector<Block> blocks_;
  std::map<int, int> label_oper_;
  std::map<int, bool> format_labels_;
  std::vector<Jump> jumps_;
  std::vector<Assigned> assigned_;  // ASSIGN statements in source order
  std::vector<EntryPoint> entries_;
  bool is_entry_ = false;
  UnitLabels whole_;  // of the unit whose entry this is
  std::vector<int> leaves_;  // RETURN and STOP operators
  std::vector<int> stops_;   // STOP operators
  std::vector<int> guarded_;  // logical IF operators whose statement may not run
  std::vector<Candidate> candidates_;
  std::vector<LocStore> loc_stores_;
  Comparison logical_cmp_;  // condition of the logical IF being parsed
  std::vector<double> cost_;        // per loop, in hundredths of a microsecond
  std::vector<int> item_count_;     // per loop: statements of its own body
  std::vector<int> only_child_;     // per loop: the child loop when it is the only one
  std::vector<std::vector<size_t>> equiv_syms_;
  std::vector<std::pair<std::string, std::vector<size_t>>> common_syms_;
  std::vector<std::string> save_blocks_;
  std::vector<std::string> dummy_names_;
  int last_spec_line_ = 0;
  int cur_oper_ = -1;
  int inner_oper_ = -1;  // operator of the logical IF being parsed
  size_t op_first_usage_ = 0;
  int nest_ = 0;  // depth of implied DO lists
  int oper_cost_loop_ = 0;
};

// True for the names of the intrinsic functions of Fortran 77.
bool is_intrinsic_name(const std::string& name);

}  // namespace txm::frontend
