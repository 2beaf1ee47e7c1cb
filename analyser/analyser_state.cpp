#include "analyser/analyser_state.h"

#include "analyser/depend_rows.h"
#include "analyser/privacy.h"
#include "analyser/storage.h"
#include "model/globals.h"
#include "progdb/access.h"

namespace txm::analyser {

using namespace model;
using namespace progdb;

AnalyserState& analyser_state() {
  static AnalyserState s;
  return s;
}

void reset_analyser_state() {
  analyser_state() = AnalyserState{};
  reset_privacy();
  reset_depend_rows();
  reset_storage();
}

}  // namespace txm::analyser
