// Run-wide state of the dependence analyser beyond the shared model.
#pragma once

#include <string>
#include <unordered_set>

namespace txm::analyser {

// The analyser's trace level: fixed, so every trace line and dump prints.
constexpr signed char kAnalyserLogLevel = 2;
// Build switch: read the model from the text dump instead of the database.
constexpr bool kAnalyserTextDumpMode = false;

struct AnalyserState {
  // usage_up held rows when the model was loaded: accesses are not written.
  bool usage_up_present = false;
  // Ids present in usage and usage_up (read by the loader, kept up to date by
  // the writers; the analyser is the only writer while it runs).
  std::unordered_set<int> usage_ids;
  std::unordered_set<int> usage_up_ids;
  // The ten reason rows have been sent in this run.
  bool reason_rows_sent = false;
};

// The current run's.
AnalyserState& analyser_state();

// Puts the state the analyser's files keep (privacy, dependence rows,
// storage map) back to its start values.
void reset_analyser_files();

}  // namespace txm::analyser
