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

int open_program_db() {
  // Inside a run the run's connection and transaction are used; alone, each
  // insert commits by itself and the journal is kept between them.
  int rc = db_open(prog_name);
  if (rc == 0 && !db_run_active()) db_exec_raw("PRAGMA journal_mode=PERSIST;");
  return rc;
}

void close_program_db() {
  // Back to the default mode removes the kept journal file.
  if (db_is_open()) db_exec_raw("PRAGMA journal_mode=DELETE;");
  db_close();
}

void reset_analyser_state() {
  analyser_state() = AnalyserState{};
  reset_privacy();
  reset_depend_rows();
  reset_storage();
}

}  // namespace txm::analyser
