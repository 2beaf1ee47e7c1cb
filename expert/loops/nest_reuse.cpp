/*
 * Runs the nest tests for one copy of a loop and replays the outcome for later copies that match
 * it. NestTestReuse::test looks up the kept analyses by head id and nest length, then compares the
 * subtrees; on a match it writes the stored trace and moves the stored result over to the new
 * copy. For that, places_of turns the record pointers of a result into positions, and at_places
 * turns the positions back into pointers in the other copy's loops.
 */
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

// The head's id fills the upper 32 bits and the nest's length the lower ones: id 5 with 2 loops
// gives 0x500000002. The nest must not be empty. An equal key only selects candidates; test still
// compares them.
std::uint64_t key_of(const LoopNode& nest) {
  const Loop* head = nest.loops.front();
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(head->id)) << 32) |
         static_cast<std::uint32_t>(nest.loops.size());
}

// A record the result names, by its place in the copy's loops: the loop,
// and the position in the loop's list; -1 for none.
struct Place {
  long loop = -1;
  long pos = -1;
};

// A null loop is a valid answer and keeps the place at -1; false means a loop that lies outside
// the subtree.
bool loop_place(const Loops& from, const Loop* l, Place& out) {
  out = Place();
  if (!l) return true;
  for (size_t k = 0; k < from.size(); ++k)
    if (from[k] == l) {
      out.loop = static_cast<long>(k);
      return true;
    }
  return false;
}

template <typename Record>
bool record_place(const Loops& from, const Record* r, Place& out,
                  bool (*find)(const Loops&, const Record*, size_t&, size_t&)) {
  out = Place();
  if (!r) return true;
  size_t l = 0, p = 0;
  if (!find(from, r, l, p)) return false;
  out.loop = static_cast<long>(l);
  out.pos = static_cast<long>(p);
  return true;
}

const Loop* loop_at(const Loops& to, const Place& p) { return p.loop < 0 ? nullptr : to[static_cast<size_t>(p.loop)]; }
// The position is used unchecked, so `to` must have passed same_subtrees against the subtree the
// place was taken from.
const Depend* depend_at(const Loops& to, const Place& p) {
  return p.loop < 0 ? nullptr : &to[static_cast<size_t>(p.loop)]->depends[static_cast<size_t>(p.pos)];
}

}  // namespace

// The places of every record the result names: the dependence, the
// unreadable access, per excused dependence its loop, row and reduction,
// per read note its loop.
struct NestTestReuse::Places {
  Place dep, unreadable;
  std::vector<Place> excused;  // three per excused dependence
  std::vector<Place> notes;
};

bool NestTestReuse::places_of(const NestResult& r, const Loops& from, Places& out) {
  if (!record_place(from, r.dep, out.dep, place_of_depend) ||
      !record_place(from, r.unreadable, out.unreadable, place_of_access))
    return false;
  for (const ExcusedDepend& e : r.excused) {
    Place l, d, red;
    if (!loop_place(from, e.loop, l) || !record_place(from, e.dep, d, place_of_depend) ||
        !record_place(from, e.verdict.reduction, red, place_of_depend))
      return false;
    // at_places reads these back by threes: the second excused dependence (k = 1) has its loop,
    // row and reduction at 3, 4 and 5.
    out.excused.insert(out.excused.end(), {l, d, red});
  }
  for (const LoopNote& n : r.read_notes) {
    Place l;
    if (!loop_place(from, n.loop, l)) return false;
    out.notes.push_back(l);
  }
  return true;
}

// The result of the first copy for the copy whose loops are `to`.
NestResult NestTestReuse::at_places(const NestResult& r, const Places& places, const Loops& to) {
  // The copy keeps the usage positions as they are: they count places in an access list, not
  // addresses. The record pointers set below would otherwise still lead into the first copy's
  // loops.
  NestResult out = r;
  out.dep = depend_at(to, places.dep);
  out.unreadable = places.unreadable.loop < 0 ? nullptr
                                              : &to[static_cast<size_t>(places.unreadable.loop)]
                                                     ->var_access[static_cast<size_t>(places.unreadable.pos)];
  for (size_t k = 0; k < out.excused.size(); ++k) {
    out.excused[k].loop = loop_at(to, places.excused[3 * k]);
    out.excused[k].dep = depend_at(to, places.excused[3 * k + 1]);
    out.excused[k].verdict.reduction = depend_at(to, places.excused[3 * k + 2]);
  }
  for (size_t k = 0; k < out.read_notes.size(); ++k) out.read_notes[k].loop = loop_at(to, places.notes[k]);
  return out;
}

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

NestResult NestTestReuse::test(const LoopNode& nest, const NestContext& ctx, bool copied, const Loop** alike) {
  if (alike) *alike = nullptr;
  Loops& subtree = subtree_;
  std::vector<size_t>& places = places_;
  std::vector<Flag>& marks = marks_;
  if (!copied || nest.loops.empty() || !TraceCapture::available() ||
      !subtree_loops(nest.loops.front(), kLoopLimit, subtree) || !nest_places(nest.loops, subtree, places))
    return test_nest(nest, ctx);
  // Read before the tests run and stored from this reading, so a later copy is compared with the
  // marks the first analysis started from.
  expression_marks(subtree, marks);
  std::vector<Done>& kept = done_[key_of(nest)];
  for (const Done& d : kept) {
    // The two vector comparisons come first, so the subtrees are walked only for a candidate that
    // passed them.
    if (d.nest_places != places || d.marks != marks || !same_subtrees(d.subtree, subtree)) continue;
    write_trace(d.trace);
    ++reused_;
    if (alike) *alike = d.subtree.front();
    return at_places(d.result, *d.places, subtree);
  }
  if (kept.size() >= kKeptPerHead) return test_nest(nest, ctx);
  TraceCapture capture;
  const bool taken = capture.begin();
  NestResult r = test_nest(nest, ctx);
  if (!taken) return r;
  Done d;
  d.trace = capture.take();
  // The lines were held back by the capture and are written here, before the return below, so they
  // come out even when the result cannot be kept.
  write_trace(d.trace);
  d.places = std::make_shared<Places>();
  // A result that names a record outside the subtree has no place to carry over; it is returned
  // for this nest but not kept.
  if (!places_of(r, subtree, *d.places)) return r;
  if (alike) *alike = nest.loops.front();
  d.subtree = subtree;
  d.nest_places = places;
  d.marks = marks;
  d.result = r;
  kept.push_back(std::move(d));
  return r;
}

}  // namespace txm::expert::loops
