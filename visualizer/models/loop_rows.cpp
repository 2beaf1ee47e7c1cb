/*
 * Prepares what the lists show about loops: a label for the reader's current loop, dependence
 * texts with equal kinds joined, and a unit's loops in line order. The functions keep no state
 * between calls and leave the readers' records as they are.
 */
#include "visualizer/models/loop_rows.h"

#include <climits>

namespace txm::vismodels {

// Columns i, 1, n with step 2 give "i=1,n,2"; a step of 1 is left out. A text in column 18
// replaces all of that, and column 19 is added after a space in either case.
std::string loop_label(const viscore::CReadLoops& loops) {
  std::string label = loops.GetColumnText(1) + "=" + loops.GetColumnText(2) + "," + loops.GetColumnText(3);
  const std::string step = loops.GetColumnText(4);
  if (step != "1") label += "," + step;
  const std::string type = loops.GetColumnText(18);
  if (!type.empty()) label = type;
  const std::string iterations = loops.GetColumnText(19);
  if (!iterations.empty()) label += " " + iterations;
  return label;
}

namespace {

struct Entry {
  std::string kind;     // the text before "(", the whole entry when none
  std::string content;  // inside the parentheses
  bool has_content = false;
};

Entry split_entry(const std::string& e) {
  Entry out;
  size_t open = e.find('(');
  // The entry must not be empty, because back() needs a character; MergeDependences drops empty
  // pieces beforehand. Only the first "(" and the final ")" count, so a(b(c)) has the content
  // b(c).
  if (open == std::string::npos || e.back() != ')') {
    out.kind = e;
    return out;
  }
  out.kind = e.substr(0, open);
  out.content = e.substr(open + 1, e.size() - open - 2);
  out.has_content = true;
  return out;
}

}  // namespace

// "x(a);y(b);x(c);z" becomes "x(a,c);y(b);z;": a joined entry stands where its kind first
// appeared. Entries without parentheses are not joined, even when they repeat.
std::string MergeDependences(const std::string& text) {
  std::vector<Entry> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) entries.push_back(split_entry(text.substr(start, end - start)));
    start = end + 1;
  }
  std::vector<bool> merged(entries.size(), false);
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (merged[i]) continue;
    Entry e = entries[i];
    if (e.has_content)
      for (size_t j = i + 1; j < entries.size(); ++j)
        if (!merged[j] && entries[j].has_content && entries[j].kind == e.kind) {
          e.content += "," + entries[j].content;
          merged[j] = true;
        }
    out += e.has_content ? e.kind + "(" + e.content + ");" : e.kind + ";";
  }
  return out;
}

std::vector<UnitLoop> unit_loops_by_line(const viscore::CReadGeneralRouts& routs, int unit_id) {
  std::vector<UnitLoop> all;
  for (int rec = routs.first_loop_record(); rec < routs.record_count(); ++rec) {
    int f2, f3, f0, f1, is_loop;
    routs.GetRecordEx(rec, f2, f3, f0, f1, is_loop);
    if (is_loop && f0 == unit_id) all.push_back({rec, f2, f1});
  }
  std::vector<UnitLoop> out;
  long previous = LONG_MIN;
  for (;;) {
    const UnitLoop* best = nullptr;
    for (const UnitLoop& l : all)
      if (l.line > previous && (best == nullptr || l.line < best->line)) best = &l;
    if (best == nullptr) break;
    out.push_back(*best);
    previous = best->line;
  }
  return out;
}

std::string file_and_line(const std::string& file, int line) { return file + " (" + std::to_string(line) + ")"; }

}  // namespace txm::vismodels
