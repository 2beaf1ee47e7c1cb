#include "model/id_index.h"

#include <deque>
#include <unordered_map>

#include "model/globals.h"

namespace txm::model {

namespace {

// Positions by id over a list that only grows between clears; a position
// whose record has another id tells that the list was refilled.
template <typename T>
class IdIndex {
 public:
  // The list of the current run's model.
  explicit IdIndex(std::deque<T> ModelState::*list) : list_(list) {}
  int find(int id) {
    std::deque<T>& items = current_model->*list_;
    if (items.size() < seen_) forget();
    for (; seen_ < items.size(); ++seen_) at_.emplace(items[seen_].id, seen_);
    auto it = at_.find(id);
    if (it == at_.end()) return -1;
    if (items[it->second].id != id) {
      forget();
      return find(id);
    }
    return static_cast<int>(it->second);
  }
  T* get(int id) {
    int pos = find(id);
    return pos < 0 ? nullptr : &(current_model->*list_)[static_cast<size_t>(pos)];
  }
  void forget() {
    at_.clear();
    seen_ = 0;
  }

 private:
  std::deque<T> ModelState::*list_;
  std::unordered_map<int, size_t> at_;
  size_t seen_ = 0;
};

// The indexes live as long as the process: a run state ending at exit
// forgets them.
IdIndex<Var>& var_ids() {
  static IdIndex<Var>& i = *new IdIndex<Var>(&ModelState::vars);
  return i;
}
IdIndex<Loop>& loop_index() {
  static IdIndex<Loop>& i = *new IdIndex<Loop>(&ModelState::loops);
  return i;
}
IdIndex<Routine>& routine_index() {
  static IdIndex<Routine>& i = *new IdIndex<Routine>(&ModelState::routines);
  return i;
}
IdIndex<Expression>& expr_index() {
  static IdIndex<Expression>& i = *new IdIndex<Expression>(&ModelState::expressions);
  return i;
}

// Operators by the loop that holds them; a hit is checked against the loop,
// a miss against the list itself, so loops filled later are still found.
class OperIndex {
 public:
  // The first loop holding the operator, and the operator's first place in
  // its list; a place that no longer holds it is looked for in that loop,
  // and a loop that no longer holds it indexes the lists anew.
  int find(int oper, int* place = nullptr) {
    if (loops().size() < seen_) forget();
    for (; seen_ < loops().size(); ++seen_) {
      const std::vector<int>& ids = loops()[seen_].oper_ids;
      for (size_t k = 0; k < ids.size(); ++k) at_.emplace(ids[k], Place{seen_, k});
    }
    auto it = at_.find(oper);
    if (it != at_.end()) {
      Place& p = it->second;
      const std::vector<int>& ids = loops()[p.loop].oper_ids;
      if (p.index >= ids.size() || ids[p.index] != oper) p.index = first_place(p.loop, oper);
      if (p.index < ids.size()) {
        if (place) *place = static_cast<int>(p.index);
        return static_cast<int>(p.loop);
      }
    }
    for (size_t i = 0; i < loops().size(); ++i)
      if (first_place(i, oper) < loops()[i].oper_ids.size()) {
        forget();
        return find(oper, place);
      }
    return -1;
  }
  void forget() {
    at_.clear();
    seen_ = 0;
  }

 private:
  struct Place {
    size_t loop;
    size_t index;
  };
  // The list's size when the loop does not hold the operator.
  static size_t first_place(size_t pos, int oper) {
    const std::vector<int>& ids = loops()[pos].oper_ids;
    size_t k = 0;
    while (k < ids.size() && ids[k] != oper) ++k;
    return k;
  }
  std::unordered_map<int, Place> at_;
  size_t seen_ = 0;
};

OperIndex& oper_index() {
  static OperIndex& i = *new OperIndex;
  return i;
}

// Positions of the records of vars by their address; a hit is checked
// against the list, and a miss indexes the list anew (it grew or was made
// anew since).
std::unordered_map<const Var*, size_t>& var_places() {
  static std::unordered_map<const Var*, size_t>& at = *new std::unordered_map<const Var*, size_t>;
  return at;
}

}  // namespace

int var_index(const Var* v) {
  if (!v) return -1;
  std::unordered_map<const Var*, size_t>& at = var_places();
  auto held = [&](std::unordered_map<const Var*, size_t>::const_iterator it) {
    return it != at.end() && it->second < vars().size() && &vars()[it->second] == v;
  };
  auto it = at.find(v);
  if (held(it)) return static_cast<int>(it->second);
  at.clear();
  for (size_t i = 0; i < vars().size(); ++i) at.emplace(&vars()[i], i);
  it = at.find(v);
  return held(it) ? static_cast<int>(it->second) : -1;
}

int indexed_oper_loop_pos(int oper) { return oper_index().find(oper); }
int indexed_oper_place(int oper) {
  int place = -1;
  return oper_index().find(oper, &place) < 0 ? -1 : place;
}

Var* indexed_var(int id) { return var_ids().get(id); }
int indexed_var_pos(int id) { return var_ids().find(id); }
Loop* indexed_loop(int id) { return loop_index().get(id); }
Expression* indexed_expr(int id) { return expr_index().get(id); }
int indexed_routine_pos(int id) { return routine_index().find(id); }

void forget_id_indexes() {
  var_ids().forget();
  var_places().clear();
  loop_index().forget();
  expr_index().forget();
  routine_index().forget();
  oper_index().forget();
}

}  // namespace txm::model
