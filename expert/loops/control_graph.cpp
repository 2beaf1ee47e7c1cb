/*
 * Turns a loop tree into control blocks and joins them by jumps. build_control_graph empties the
 * graph, collect_control_blocks walks down from the body gathering operator lines, and the blocks
 * are then sorted by first line. Links are positions in the sorted list, so they are made last: a
 * sort after them would leave them pointing at other blocks. One set of lines already placed is
 * shared by the whole walk and keeps an operator from starting a second block. The forms without
 * arguments work on the graph kept in the run state, which has to be built before it is printed.
 */
#include "expert/loops/control_graph.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "expert/loader.h"
#include "model/globals.h"
#include "model/run_state.h"
#include "model/text_line.h"

namespace txm::expert::loops {

using model::Loop;

namespace {

// The type is local to this file, so control_graph() is the one way to the graph the run state
// keeps under it.
struct ControlGraphPart {
  ControlGraph value;
};

}  // namespace

ControlGraph& control_graph() { return model::run_state().part<ControlGraphPart>().value; }

// The strict comparison with the best line so far keeps the first of several children on one
// header line; ChildLines::before has to choose the same child.
Loop* child_loop_before_line(const Loop* loop, int line) {
  Loop* found = nullptr;
  for (Loop* c : loop->children)
    if (c->line < line && (!found || c->line > found->line)) found = c;
  return found;
}

Loop* child_loop_after_line(const Loop* loop, int line) {
  Loop* found = nullptr;
  for (Loop* c : loop->children)
    if (c->line > line && c->line <= loop->last_line && (!found || c->line < found->line)) found = c;
  return found;
}

namespace {

// Needs a block with at least one line; collect_blocks adds the operator's own line before it
// stores a block.
int first_line(const ControlBlock& b) { return b.oper_lines.front(); }

}  // namespace

namespace {

// The children of a loop by header line, for the two look-ups above made
// once per operator line instead of once per pair of lines.
struct ChildLines {
  explicit ChildLines(const Loop* loop) : loop_(loop) {
    for (Loop* c : loop->children) by_line_.emplace_back(c->line, c);
    // Ties keep the children's order: the first child of a line is the one found.
    std::stable_sort(by_line_.begin(), by_line_.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
  }
  const Loop* before(int line) const {
    auto it = std::lower_bound(by_line_.begin(), by_line_.end(), line,
                               [](const auto& x, int l) { return x.first < l; });
    if (it == by_line_.begin()) return nullptr;
    int best = std::prev(it)->first;
    auto first = std::lower_bound(by_line_.begin(), it, best, [](const auto& x, int l) { return x.first < l; });
    return first->second;
  }
  const Loop* after(int line) const {
    auto it = std::upper_bound(by_line_.begin(), by_line_.end(), line,
                               [](int l, const auto& x) { return l < x.first; });
    // This is the smallest header after the line, so if it lies past the loop's end, the later
    // ones do too.
    if (it == by_line_.end() || it->first > loop_->last_line) return nullptr;
    return it->second;
  }

 private:
  const Loop* loop_;
  std::vector<std::pair<int, Loop*>> by_line_;
};

void collect_blocks(ControlGraph& graph, const Loop* loop, std::unordered_set<int>& lines_in_graph) {
  // A loop whose only child is tightly nested leaves its lines to that child.
  bool gathered_below = loop->children.size() == 1 && loop->children[0]->tightly;
  if (!gathered_below) {
    // Lines and ids are parallel lists; an entry without its counterpart is left out.
    const size_t n = std::min(loop->oper_lines.size(), loop->oper_ids.size());
    // The operators between the same two children, in order.
    ChildLines children(loop);
    std::map<std::pair<const Loop*, const Loop*>, std::vector<size_t>> between;
    std::vector<std::pair<const Loop*, const Loop*>> key(n);
    std::vector<size_t> rank(n);
    for (size_t i = 0; i < n; ++i) {
      key[i] = {children.before(loop->oper_lines[i]), children.after(loop->oper_lines[i])};
      std::vector<size_t>& same = between[key[i]];
      rank[i] = same.size();
      same.push_back(i);
    }
    for (size_t i = 0; i < n; ++i) {
      const int x = loop->oper_lines[i];
      ControlBlock work;
      if (loop->tightly) {
        // The enclosing loops left their operators to this one, so they are put in front of its
        // own, the nearest parent's first. They are not checked against lines_in_graph: a tight
        // loop with several blocks repeats them in each, and block_at later resolves such a line
        // to the first block.
        for (const Loop* p = loop; p->tightly && p->parent; p = p->parent) {
          const Loop* up = p->parent;
          const size_t m = std::min(up->oper_lines.size(), up->oper_ids.size());
          for (size_t k = 0; k < m; ++k) {
            model::TextLine().text("add from loop ").number(up->line).text("   oper_line=").number(up->oper_lines[k])
                .ch('\n').write();
            work.oper_lines.push_back(up->oper_lines[k]);
            work.oper_ids.push_back(up->oper_ids[k]);
          }
        }
      }
      // The line is already in a block, usually that of an earlier operator between the same
      // children, so the work gathered for it is dropped.
      if (lines_in_graph.count(x)) continue;
      work.oper_lines.push_back(x);
      work.oper_ids.push_back(loop->oper_ids[i]);
      const std::vector<size_t>& same = between[key[i]];
      // Taking just the later operators loses none: had an earlier one of the group started a
      // block, this line would be in the graph already.
      for (size_t r = rank[i] + 1; r < same.size(); ++r) {
        work.oper_lines.push_back(loop->oper_lines[same[r]]);
        work.oper_ids.push_back(loop->oper_ids[same[r]]);
      }
      lines_in_graph.insert(work.oper_lines.begin(), work.oper_lines.end());
      graph.blocks.push_back(std::move(work));
    }
  }
  for (const Loop* c : loop->children) collect_blocks(graph, c, lines_in_graph);
}

}  // namespace

void collect_control_blocks(ControlGraph& graph, const Loop* loop) {
  std::unordered_set<int> lines_in_graph;
  // Seeding the set from the blocks present lets a graph be extended by another loop without
  // starting new blocks for lines it already holds.
  for (const ControlBlock& b : graph.blocks) lines_in_graph.insert(b.oper_lines.begin(), b.oper_lines.end());
  collect_blocks(graph, loop, lines_in_graph);
}

void build_control_graph(ControlGraph& graph, const Loop* body, const std::vector<int>& jump_from,
                         const std::vector<int>& jump_to) {
  graph = ControlGraph();
  if (body) collect_control_blocks(graph, body);
  // Position 0 is set before the sort on purpose or not, it holds after it too: the entry is
  // whichever block ends up with the smallest first line.
  graph.entry = graph.blocks.empty() ? -1 : 0;
  std::stable_sort(graph.blocks.begin(), graph.blocks.end(),
                   [](const ControlBlock& x, const ControlBlock& y) { return first_line(x) < first_line(y); });
  // The first block holding each line.
  std::unordered_map<int, int> block_at;
  for (size_t i = 0; i < graph.blocks.size(); ++i)
    for (int l : graph.blocks[i].oper_lines) block_at.emplace(l, static_cast<int>(i));
  auto block_of = [&](int line) {
    auto it = block_at.find(line);
    return it == block_at.end() ? -1 : it->second;
  };

  std::printf("mezh_block_jumps\n");
  const size_t n = std::min(jump_from.size(), jump_to.size());
  for (size_t k = 0; k < n; ++k) {
    const int s = block_of(jump_from[k]);
    const int t = block_of(jump_to[k]);
    // A jump within one block adds no link.
    if (s >= 0 && s == t) continue;
    if (s < 0 || t < 0) {
      std::printf("ERROR\n");
      continue;
    }
    ControlBlock& sb = graph.blocks[static_cast<size_t>(s)];
    if (sb.next < 0) {
      sb.next = t;
    } else if (first_line(graph.blocks[static_cast<size_t>(t)]) <
               first_line(graph.blocks[static_cast<size_t>(sb.next)])) {
      sb.jumps.push_back(sb.next);
      sb.next = t;
    } else {
      sb.jumps.push_back(t);
    }
    model::TextLine().text("  block ").number(first_line(sb)).text(" -> ")
        .number(first_line(graph.blocks[static_cast<size_t>(t)])).ch('\n').write();
  }
  std::printf("\n");
}

// Links are stored as positions but printed as the first lines of the blocks they lead to.
void print_control_graph(const ControlGraph& graph) {
  std::printf("CONTROL GRAPH\n");
  for (const ControlBlock& b : graph.blocks) {
    std::printf("  oper_lines=");
    for (int l : b.oper_lines) model::TextLine().number(l).ch(' ').write();
    if (b.next >= 0) model::TextLine().text("  next_bl=").number(first_line(graph.blocks[static_cast<size_t>(b.next)]))
        .ch(' ').write();
    if (!b.jumps.empty()) {
      std::printf("jump ");
      for (int j : b.jumps) model::TextLine().number(first_line(graph.blocks[static_cast<size_t>(j)])).ch(' ').write();
    }
    std::printf("\n");
  }
}

// The main routine has to be known by now, since its number indexes the routines directly; a null
// root gives an empty graph.
void build_control_graph() {
  std::vector<int> from, to;
  read_branches(from, to);
  const auto& main_unit = model::routines()[static_cast<size_t>(model::main_routine())];
  build_control_graph(control_graph(), main_unit.root, from, to);
}

void print_control_graph() { print_control_graph(control_graph()); }

}  // namespace txm::expert::loops
