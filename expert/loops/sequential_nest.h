// A sequential nest of the version under work: the markers around it, its
// span, and the remote accesses its reads of distributed arrays need. The
// scan of those reads is done once per version for the copies of a called
// unit's loop that hold alike all it reads; a later copy gets the first
// one's trace lines again and the same directives, each inserted as its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "expert/loops/call_judge.h"
#include "expert/loops/loop_distr.h"
#include "expert/loops/nest_tests.h"
#include "model/records.h"

namespace txm::expert::loops {

// The nests of the version under work, in node order, made anew for every
// version: each head's line, its value (n > 0 parallel with n loops, 0
// sequential, -1 inside a parallel nest, -2 undecided) and its verdict.
struct VersionNests {
  std::vector<int> nest_lines;
  std::vector<int> nest_values;
  std::vector<NestResult> nest_results;
};

// What a sequential nest reads of the run beyond its own loops.
struct SequentialRun {
  int version = 0;
  CallJudge* calls = nullptr;
  const VersionNests* nests = nullptr;
  std::function<int(const model::Loop*)> nest_of_head;  // its position; -1 for a loop that heads none
  std::function<model::Loop*(const model::Loop*)> original;  // the loaded loop a merged one stands for
};

// A remote access the scan makes: inserted for every copy it is made for.
struct RemoteMade {
  bool before_loop = false;  // the nest's head then lists the array as fetched
  const model::Var* var = nullptr;
  size_t access = 0;  // the read's place among the head's accesses
  std::string text;
  schemes::BinDir code;
  DirectiveParts parts;
};

// The scans of one version's sequential nests kept for the copies that
// follow.
class SequentialScans {
 public:
  struct Step {
    std::string trace;
    bool made = false;
    RemoteMade remote;
  };
  struct Kept {
    std::vector<const model::Loop*> subtree;
    std::vector<size_t> nest_places;
    std::vector<model::Flag> marks;          // expression_marks before the scan
    std::vector<const model::Var*> covered;  // fetched before the head or a loop around it
    std::vector<std::int8_t> heads;          // per loop of subtree: 1 heads a parallel nest, 0 another, -1 none
    std::vector<Step> steps;
  };
  std::unordered_map<std::uint64_t, std::vector<Kept>> kept;
  size_t reused = 0;  // the copies that got a kept scan
  Kept scratch;       // the copy under scan, its room kept from one to the next
};

// Nest k of the version (0, or a head without a parent: the unit's body),
// sequential: `outer` its head, `loops` its loops. `copied` is set when
// other copies of the head may follow, to the head of the kept copy whose
// loops the nest tests found alike this one's, if any.
void run_sequential_nest(int k, const model::Loop* outer, const std::vector<model::Loop*>& loops,
                         const SequentialRun& run, SequentialScans& scans,
                         std::optional<const model::Loop*> copied);

}  // namespace txm::expert::loops
