/*
 * Sorts a list in place on one column, with the header's wording choosing how two cells are
 * compared. The comparisons give -1, 0 or 1, which the stable sort reads according to the
 * direction. Rewording a header can therefore change how its column sorts.
 */
#include "visualizer/models/list_sort.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace txm::vismodels {

SortKey sort_key_of(const std::string& header) {
  // The search minds case and comes before the one for "number", so a header with both words sorts
  // by numeric value.
  if (header.find("time") != std::string::npos || header.find("Speed up") != std::string::npos)
    return SortKey::number;
  if (header.find("number") != std::string::npos) return SortKey::dotted;
  return SortKey::text;
}

namespace {

// "1.2.10" gives 1, 2, 10. An empty text gives a single 0, as does any part that does not start
// with a number.
std::vector<long> dotted_parts(const std::string& text) {
  std::vector<long> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.push_back(std::atol(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start).c_str()));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

int compare_text(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // tolower is undefined for negative values, which a plain char can hold for letters outside
    // ASCII; hence the cast.
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int compare_dotted(const std::string& a, const std::string& b) {
  std::vector<long> pa = dotted_parts(a), pb = dotted_parts(b);
  const size_t n = std::max(pa.size(), pb.size());
  for (size_t i = 0; i < n; ++i) {
    // A key that has run out of parts counts -1 for each further part.
    long x = i < pa.size() ? pa[i] : -1;
    long y = i < pb.size() ? pb[i] : -1;
    // The first differing part decides, as a number: 1.2 comes before 1.10 because 2 < 10. "1"
    // comes before "1.0", as its missing part counts -1 against 0.
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int compare_cells(SortKey kind, const std::string& a, const std::string& b) {
  switch (kind) {
    case SortKey::number: {
      // An empty cell counts as 0, and atof stops at the first character that is not part of a
      // number.
      double x = a.empty() ? 0.0 : std::atof(a.c_str());
      double y = b.empty() ? 0.0 : std::atof(b.c_str());
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case SortKey::dotted:
      return compare_dotted(a, b);
    case SortKey::text:
      break;
  }
  return compare_text(a, b);
}

void SortColumn(ListModel& list, int column, int direction) {
  if (column < 0 || static_cast<size_t>(column) >= list.columns().size()) return;
  const SortKey kind = sort_key_of(list.columns()[static_cast<size_t>(column)].header);
  std::vector<ListRow>& rows = list.mutable_rows();
  // Whole rows move, item data and selection with them.
  std::stable_sort(rows.begin(), rows.end(), [&](const ListRow& a, const ListRow& b) {
    // A row too short for the column is compared as if its cell were empty.
    const std::string& x = static_cast<size_t>(column) < a.cells.size() ? a.cells[static_cast<size_t>(column)] : "";
    const std::string& y = static_cast<size_t>(column) < b.cells.size() ? b.cells[static_cast<size_t>(column)] : "";
    const int c = compare_cells(kind, x, y);
    // Both directions compare strictly, as the sort requires, so equal rows keep their order in a
    // descending sort too.
    return direction == 0 ? c < 0 : c > 0;
  });
}

}  // namespace txm::vismodels
