// The rows of one access: its index rows and its usage row on the loop's
// header operator, with the trace line before them, and its usage_up link.
#pragma once

#include <functional>
#include <string>

#include "model/records.h"

namespace txm::model {

// An access of no var is written with var id 0, or NULL with null_var_null.
void write_usage_rows(const VarAccess& access, const Loop& loop, bool null_var_null);

// How a program knows what is written already and how it writes.
struct UsageWriter {
  // Whether the table ("usage", "usage_up") holds a row of the id.
  std::function<bool(const std::string& table, int id)> written;
  // Told of every row added (may be empty).
  std::function<void(const std::string& table, int id)> added;
  bool null_var_null = false;
  // "use->that=%d  %d" after the usage row: the access it was copied from
  // and whether the link is there.
  bool trace_link = false;
};

// Writes the access unless its usage row is written already, and its
// usage_up link to the access it was copied from unless that is there.
void db_write_var_access(const VarAccess& access, const Loop& loop, const UsageWriter& writer);

}  // namespace txm::model
