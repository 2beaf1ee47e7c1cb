// What tells the expert's association pass from the dependence analyser's.
// The two programs run the same code; these are the only differences.
#pragma once

#include <cstdarg>
#include <functional>

#include "model/records.h"
#include "model/text_line.h"

namespace txm::passes::assoc {

struct AssocOptions {
  // Trace lines of the pass on standard output.
  bool trace = true;
  // Copying accesses up: `that` of a copy points at a record of its own
  // holding the innermost access, instead of at the access itself.
  bool that_as_own_record = true;
  // Source of the ids of copied accesses. Empty: the run's usage counter
  // (next_row_id), which the programs share with their own writers.
  std::function<int()> next_usage_id;
  // Whether two variables of one storage group have their elements at the
  // same places (same start, same shape), so an index of one holds for the
  // other. Empty: only arrays of one name and shape in two units' COMMON.
  std::function<bool(const model::Var*, const model::Var*)> same_place;
};

// The expert's form is the default.
void set_assoc_options(const AssocOptions& options);
const AssocOptions& assoc_options();

// printf to standard output when the pass traces.
void assoc_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for the lines printed once per call path: the line built from
// its pieces (see model::TextLine::parts) and written whole.
model::TextLine& assoc_trace_line();
template <typename... Parts>
void assoc_line(const Parts&... parts) {
  if (!assoc_options().trace) return;
  model::TextLine& line = assoc_trace_line();
  line.parts(parts...);
  line.write();
}

}  // namespace txm::passes::assoc
