// The built-in schema of the program database (version 4.6).
#pragma once

namespace txm::progdb {

// The SQL texts run one after another when a new database file is created,
// ended by a null entry. Entries 1..63 create the tables, entry 64 is a
// comment only.
extern const char* const schema_statements[];

// Number of non-null entries in schema_statements.
int schema_statement_count();

}  // namespace txm::progdb
