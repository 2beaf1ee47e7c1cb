// Ids of the rows a program adds to the database: one counter per table,
// which starts after the largest id the table holds when first asked.
#pragma once

#include <string>

namespace txm::model {

// The next free id of the table; the first look reads the open database.
int next_row_id(const std::string& table);

// Forgets every counter (a new run state does this).
void reset_row_ids();

}  // namespace txm::model
