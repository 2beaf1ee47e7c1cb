#include "expert/loops/nest_reuse.h"

#include "expert/loops/copy_match.h"
#include "expert/loops/trace_capture.h"

namespace txm::expert::loops {

using namespace model;

namespace {

using Loops = std::vector<const Loop*>;

// Kept analyses of one head that differ; past them a copy is analysed in
// full.
constexpr size_t kKeptPerHead = 4;

std::uint64_t key_of(const LoopNode& nest) {
  const Loop* head = nest.loops.front();
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(head->id)) << 32) |
         static_cast<std::uint32_t>(nest.loops.size());
}

bool loop_at(const Loops& from, const Loops& to, const Loop* l, const Loop*& out) {
  if (!l) {
    out = nullptr;
    return true;
  }
  for (size_t k = 0; k < from.size(); ++k)
    if (from[k] == l) {
      out = to[k];
      return true;
    }
  return false;
}

bool depend_at(const Loops& from, const Loops& to, const Depend* d, const Depend*& out) {
  size_t l = 0, p = 0;
  if (!d) {
    out = nullptr;
    return true;
  }
  if (!place_of_depend(from, d, l, p)) return false;
  out = &to[l]->depends[p];
  return true;
}

// The result of one copy (whose loops are `from`) for the copy whose loops
// are `to`: every record it names taken at the same place.
bool translate(const NestResult& r, const Loops& from, const Loops& to, NestResult& out) {
  out = r;
  if (!depend_at(from, to, r.dep, out.dep)) return false;
  if (r.unreadable) {
    size_t l = 0, p = 0;
    if (!place_of_access(from, r.unreadable, l, p)) return false;
    out.unreadable = &to[l]->var_access[p];
  }
  for (size_t k = 0; k < r.read_notes.size(); ++k)
    if (!loop_at(from, to, r.read_notes[k].loop, out.read_notes[k].loop)) return false;
  for (size_t k = 0; k < r.excused.size(); ++k) {
    ExcusedDepend& e = out.excused[k];
    if (!loop_at(from, to, r.excused[k].loop, e.loop) || !depend_at(from, to, r.excused[k].dep, e.dep) ||
        !depend_at(from, to, r.excused[k].verdict.reduction, e.verdict.reduction))
      return false;
  }
  return true;
}

}  // namespace

bool nest_places(const std::vector<Loop*>& loops, const Loops& subtree, std::vector<size_t>& out) {
  out.clear();
  for (const Loop* l : loops) {
    size_t k = 0;
    while (k < subtree.size() && subtree[k] != l) ++k;
    if (k == subtree.size()) return false;
    out.push_back(k);
  }
  return true;
}

NestResult NestTestReuse::test(const LoopNode& nest, const NestContext& ctx, bool copied) {
  Loops subtree;
  std::vector<size_t> places;
  if (!copied || nest.loops.empty() || !TraceCapture::available() ||
      !subtree_loops(nest.loops.front(), kLoopLimit, subtree) || !nest_places(nest.loops, subtree, places))
    return test_nest(nest, ctx);
  std::vector<Flag> marks;
  expression_marks(subtree, marks);
  std::vector<Done>& kept = done_[key_of(nest)];
  for (const Done& d : kept) {
    NestResult out;
    if (d.nest_places != places || d.marks != marks || !same_subtrees(d.subtree, subtree) ||
        !translate(d.result, d.subtree, subtree, out))
      continue;
    write_trace(d.trace);
    ++reused_;
    return out;
  }
  if (kept.size() >= kKeptPerHead) return test_nest(nest, ctx);
  TraceCapture capture;
  const bool taken = capture.begin();
  NestResult r = test_nest(nest, ctx);
  if (!taken) return r;
  Done d;
  d.trace = capture.take();
  write_trace(d.trace);
  NestResult check;
  if (!translate(r, subtree, subtree, check)) return r;
  d.subtree = std::move(subtree);
  d.nest_places = std::move(places);
  d.marks = std::move(marks);
  d.result = r;
  kept.push_back(std::move(d));
  return r;
}

}  // namespace txm::expert::loops
