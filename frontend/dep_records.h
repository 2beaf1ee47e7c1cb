// The records of a unit in the work file, one table entry per tag: the
// writer of all such records of a unit and the reader of one. The work
// file holds them in table order.
#pragma once

#include <string>

#include "frontend/dep_lines.h"
#include "frontend/unit_model.h"

namespace txm::frontend {

struct RecordKind {
  const char* tag;
  void (*write)(const UnitModel& u, const char* tag, std::string& out);
  void (*read)(Fields& f, UnitModel& u);
};

// Every kind, in file order: begin() to end().
const RecordKind* record_kinds_begin();
const RecordKind* record_kinds_end();
// The kind of a tag, null for none.
const RecordKind* record_kind(const std::string& tag);

}  // namespace txm::frontend
