#pragma once

#include <string>

#include "progdb/access.h"

namespace txm::model {

// One table of the open database, or of the text dump in text-dump mode.
// Cells stay valid until the next read.
int read_table(const std::string& table, progdb::QueryResult& result);

// read_table for a reader that takes `expected` cells per row by position: a
// table with fewer columns is reported and read as empty.
int read_table_cols(const std::string& table, int expected, progdb::QueryResult& result);

}  // namespace txm::model
