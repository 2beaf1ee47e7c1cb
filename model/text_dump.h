// The text dump: the model's tables written as plain text ("xp_data.txt"),
// which the loader can read instead of the database.
//
// Format: per table its name line, one line per row with every cell as
// 'text' followed by a blank (a quote inside doubled) or as "NULL ", and an
// empty line after the last row.
#pragma once

#include <string>

#include "model/globals.h"
#include "progdb/access.h"

namespace txm::model {

// Read the model from the dump instead of the database. Off in the
// delivered program; the main sequence sets it from its settings, for its
// run.
inline bool& text_dump_mode() { return current_model->text_dump_mode; }

// Writes the dump file from the database prog_name.
void dump_db_to_text();
// Writes one table into the open dump text.
void dump_table(const std::string& table, std::string& out);

// Reads one table from the dump file. 0, or 1 with a message when the dump
// has no such table. Cells stay valid until the next read.
int read_dump_table(const std::string& table, progdb::QueryResult& result);

// Makes the next read print its heading again (tests run several loads).
void reset_text_dump_state();

}  // namespace txm::model
