/*
 * Opens and commits the program database around a run, turning result codes into true or false
 * with a printed message.
 */
#include "model/program_run.h"

#include <cstdio>

#include "model/fatal.h"
#include "model/globals.h"
#include "progdb/access.h"

namespace txm::model {

using namespace progdb;

namespace {

// Returns false so that callers can chain it after ||, where it runs only if the open failed.
bool cannot_open() {
  std::printf("Cannot open %s.db as a program database: %s\n", prog_name().c_str(), db_error_text().c_str());
  std::fflush(stdout);
  return false;
}

}  // namespace

bool begin_program_run() {
  db_set_failure_handler([](const DbFailure& f) { fatal_error(db_failure_message(f)); });
  return db_run_begin(prog_name()) == 0 || cannot_open();
}

bool open_without_run() { return db_open(prog_name()) == 0 || cannot_open(); }

bool end_program_run() {
  if (db_run_commit() == 0) return true;
  std::printf("Cannot commit the rows into %s.db: %s\n", prog_name().c_str(), db_error_text().c_str());
  std::fflush(stdout);
  return false;
}

}  // namespace txm::model
