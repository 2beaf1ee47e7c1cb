// Joining duplicate arcs of the array graph's lists and holding every arc in
// the lists of both of its ends.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "expert/schemes/array_graph.h"

namespace txm::expert::schemes {

// Counts erasures over one construction for the progress lines.
struct EraseCounter {
  int erased = 0;
  void count();
  // n erasures at once, with the progress lines they pass.
  void count(int n);
};

// An arc of a loop body between two nodes (their positions), with the arcs
// merged into it.
struct StagedArc {
  int a = 0, b = 0;
  model::Expression* expr_1 = nullptr;  // at a
  model::Expression* expr_2 = nullptr;  // at b
  int type = ARC_ORDINARY;
  float weight = 0.0f;
  int count = 1;  // the arcs it stands for, itself included
};

// Arcs joining the same two nodes with the same index texts (in either
// orientation), merged as they come: the first keeps its place, the smaller
// type and the sum of the weights, added in the order the arcs come.
class TextMerge {
 public:
  // An arc, with the ids of its index texts (text_id).
  void add(const StagedArc& arc, int text_1, int text_2) { add_index(arc, text_1, text_2); }
  // add(); the position in arcs() of the arc it went into.
  int add_index(const StagedArc& arc, int text_1, int text_2);
  // As n adds of arcs of that weight and type into the arc at `at`.
  void add_again(int at, float weight, int type, size_t n) {
    StagedArc& x = arcs_[static_cast<size_t>(at)];
    for (size_t i = 0; i < n; ++i) {
      if (type < x.type) x.type = type;
      x.weight = x.weight + weight;
      ++x.count;
    }
  }
  // Equal texts, equal ids.
  int text_id(const model::Expression* e);
  // In the order of their first arcs.
  const std::vector<StagedArc>& arcs() const { return arcs_; }
  // Forgets the index: no arc is added any more.
  void close();

 private:
  struct Key {
    int lo, hi, text_lo, text_hi;
    bool operator==(const Key& o) const {
      return lo == o.lo && hi == o.hi && text_lo == o.text_lo && text_hi == o.text_hi;
    }
  };
  // Open addressing over a power-of-two table: the staged arcs are many,
  // the distinct keys few.
  struct Entry {
    Key key;
    int at = -1;  // in arcs_; -1 when empty
  };
  static size_t hash(const Key& k) {
    const unsigned long long nodes =
        (static_cast<unsigned long long>(static_cast<unsigned>(k.lo)) << 32) ^ static_cast<unsigned>(k.hi);
    const unsigned long long texts =
        (static_cast<unsigned long long>(static_cast<unsigned>(k.text_lo)) << 32) ^ static_cast<unsigned>(k.text_hi);
    const unsigned long long h = (nodes * 0x9e3779b97f4a7c15ULL) ^ (texts * 0xc2b2ae3d27d4eb4fULL);
    return static_cast<size_t>(h ^ (h >> 29));
  }
  // Inline: a construction stages millions of arcs.
  Entry& find(const Key& k) {
    const size_t mask = first_.size() - 1;
    for (size_t i = hash(k) & mask;; i = (i + 1) & mask)
      if (first_[i].at < 0 || first_[i].key == k) return first_[i];
  }
  void grow();

  std::vector<StagedArc> arcs_;
  std::vector<Entry> first_;
  size_t keys_ = 0;
  std::unordered_map<const model::Expression*, int> text_of_;
  std::unordered_map<std::string, int> texts_;
};

// (coefficient, constant) of an index expression, each 0 when absent;
// false when it holds a second non-zero variable term, or a constant after
// a non-zero one.
bool linear_form(const model::Expression* e, int& coeff, int& constant);

// Arcs of one list joining the same two nodes whose index expressions have
// the same coefficient and constant, whatever their variables: the later
// is merged into the earlier (weights summed) and erased.
void merge_equal_forms(EraseCounter& counter);
// Every arc is appended, as a copy, to the list of its later end.
void mirror_arcs();

// Arcs held in all lists.
int count_list_arcs();

}  // namespace txm::expert::schemes
