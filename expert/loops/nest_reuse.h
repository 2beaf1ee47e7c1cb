// The nest tests of a called unit's loop done once per version for all its
// copies in the merged tree that hold alike what the tests read: a later
// copy gets the first one's verdict, its records taken at the same places
// in its own loops, and the first one's trace lines again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "expert/loops/nest_tests.h"

namespace txm::expert::loops {

class NestTestReuse {
 public:
  // test_nest(nest, ctx); `copied` when other copies of the nest's head may
  // follow (only then is the analysis kept). One context for every call.
  // `alike`, when given, gets the head of the kept copy the nest's subtree
  // matched (the nest's own head when it was kept itself), else null.
  NestResult test(const LoopNode& nest, const NestContext& ctx, bool copied, const model::Loop** alike = nullptr);

  // Copies bigger than this (the head and all loops below it) are analysed
  // in full.
  static constexpr size_t kLoopLimit = 64;
  // The copies that got a kept analysis.
  size_t reused() const { return reused_; }

 private:
  struct Places;
  static bool places_of(const NestResult& r, const std::vector<const model::Loop*>& from, Places& out);
  static NestResult at_places(const NestResult& r, const Places& places, const std::vector<const model::Loop*>& to);
  struct Done {
    std::vector<const model::Loop*> subtree;
    std::vector<size_t> nest_places;  // of the nest's loops in subtree
    std::vector<model::Flag> marks;   // expression_marks when analysed
    std::string trace;
    NestResult result;
    std::shared_ptr<Places> places;  // of the records result names
  };
  std::unordered_map<std::uint64_t, std::vector<Done>> done_;
  size_t reused_ = 0;
  // Room for the copy under test, kept from one to the next.
  std::vector<const model::Loop*> subtree_;
  std::vector<size_t> places_;
  std::vector<model::Flag> marks_;
};

// The nest's loops by their places in its head's subtree.
bool nest_places(const std::vector<model::Loop*>& loops, const std::vector<const model::Loop*>& subtree,
                 std::vector<size_t>& out);

}  // namespace txm::expert::loops
