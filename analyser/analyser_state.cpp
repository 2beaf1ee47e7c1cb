/*
 * Takes AnalyserState from the current run's state, and resets through one call what three
 * analyser files keep themselves.
 */
#include "analyser/analyser_state.h"

#include "analyser/depend_rows.h"
#include "analyser/privacy.h"
#include "analyser/storage.h"
#include "model/run_state.h"

namespace txm::analyser {

AnalyserState& analyser_state() { return model::run_state().part<AnalyserState>(); }

void reset_analyser_files() {
  reset_privacy();
  reset_depend_rows();
  reset_storage();
}

}  // namespace txm::analyser
