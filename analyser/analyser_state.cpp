#include "analyser/analyser_state.h"

#include <map>

#include "model/globals.h"
#include "progdb/access.h"

namespace txm::analyser {

using namespace model;
using namespace progdb;

namespace {
std::map<std::string, long> largest_ids;
}

AnalyserState& analyser_state() {
  static AnalyserState s;
  return s;
}

int open_program_db() {
  int rc = db_open(prog_name);
  // Every insert still commits by itself; the journal is only not made and
  // removed anew for each one.
  if (rc == 0) db_exec_raw("PRAGMA journal_mode=PERSIST;");
  return rc;
}

int next_row_id(const std::string& table) {
  auto it = largest_ids.find(table);
  if (it == largest_ids.end()) {
    bool was_open = db_is_open();
    if (!was_open) open_program_db();
    long largest = db_max_id(table);
    if (!was_open) db_close();
    it = largest_ids.emplace(table, largest).first;
  }
  return static_cast<int>(++it->second);
}

int next_usage_id() { return next_row_id("usage"); }

void reset_analyser_state() {
  analyser_state() = AnalyserState{};
  largest_ids.clear();
}

}  // namespace txm::analyser
