/*
 * Keeps one set of options and one trace line for the whole pass, both made at first use;
 * assoc_trace reads the options at each call, so a change takes effect at once.
 */
#include "passes/assoc/assoc_options.h"

#include <cstdio>

namespace txm::passes::assoc {

namespace {
AssocOptions& options_store() {
  static AssocOptions options;
  return options;
}
}  // namespace

void set_assoc_options(const AssocOptions& options) { options_store() = options; }
const AssocOptions& assoc_options() { return options_store(); }

void assoc_trace(const char* format, ...) {
  if (!options_store().trace) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

model::TextLine& assoc_trace_line() {
  static model::TextLine line;
  return line;
}

}  // namespace txm::passes::assoc
