// Whether what a call does is all in the merged tree, so that the nest
// holding the call is judged on the callee's merged loops and accesses
// instead of the call's own arguments. Input/output and STOP of a callee
// reach the calling loops through the merge itself (is_io, EXIT); what the
// merge cannot show is a gap, and a gap keeps the nest sequential.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records.h"

namespace txm::expert::loops {

enum class CallGap {
  none,
  no_body,         // the callee, or a unit below it, has no body
  recursive,       // a unit that calls itself: its body is merged once only
  second_call,     // a statement's second call: the merge takes the first only
  unbound_array,   // an array dummy whose actual is a constant or an expression
  array_element,   // an array or its element given for a scalar dummy
  written_scalar,  // a scalar dummy that the callee writes
  renamed_scalar,  // a scalar dummy used in an index or passed on, given another variable or an expression
  name_clash,      // the callee indexes by a variable of its own named as a loop variable of the nest
};

struct CallVerdict {
  CallGap gap = CallGap::none;
  // From the call made in the nest down to the one that has the gap.
  std::vector<const model::Call*> chain;
  int position = 0;  // the argument (from 1) that has the gap
  std::string name;  // the loop variable's name of a clash
};

class CallJudge {
 public:
  // The verdict of one call, with the calls below it.
  const CallVerdict& judge(const model::Call& call);
  // The first gap among the calls of the operator: the second call of one
  // statement is one. None when the operator makes no call.
  CallVerdict of_operator(int oper);
  // The first gap of the calls made anywhere in the loop's merged subtree,
  // a clash with the loop variables named included.
  CallVerdict in_subtree(const model::Loop& loop, const std::vector<std::string>& loop_vars);
  // Whether the access is an argument of calls whose whole effect is
  // merged: it then takes no part in the tests and gets no remote access.
  bool merged_argument(const model::VarAccess& access);

 private:
  struct UnitUse {
    bool done = false;
    std::vector<const model::Call*> calls;  // made in the unit's own tree, in order
    std::vector<model::Flag> written, indexed, passed;  // per dummy position
    std::set<std::string> index_names;  // its own scalars in indexes or passed on, and those below
  };
  void index_model();
  const std::vector<const model::Call*>& calls_of(int oper);
  UnitUse& use_of(const model::Routine& unit);
  CallVerdict arguments(const model::Call& call, UnitUse& use);
  const model::Var* caller_var(const model::Call& call, const std::string& name);
  const std::set<std::string>& names_below(const model::Routine& unit, std::vector<const model::Routine*>& path);

  bool indexed_ = false;
  std::unordered_map<int, std::vector<const model::Call*>> calls_by_oper_;
  std::unordered_map<int, int> unit_of_oper_;  // the unit whose own tree holds the operator
  std::unordered_map<const model::Routine*, UnitUse> units_;
  std::unordered_map<const model::Call*, CallVerdict> verdicts_;
  std::vector<const model::Routine*> path_;
  std::unordered_map<const model::Loop*, std::vector<int>> call_opers_below_;
  std::unordered_map<const model::Routine*, std::set<std::string>> names_below_;
};

// The reason text of a gap, naming the calls from the nest's down to the
// one that has it ("UNIT, line N" each); Windows-1251.
std::string call_gap_text(const CallVerdict& verdict);

}  // namespace txm::expert::loops
