// Whether a file is there to be read: the one probe every program uses
// before it opens or creates a database or a dump; and whether a database
// file can be read whole before its tables are loaded.
#pragma once

#include <string>
#include <vector>

namespace txm::progdb {

// True when the file opens for reading.
bool file_readable(const std::string& path);

// Why the file is no SQLite database that reads whole and holds the given
// tables: SQLite's own reason, "it is cut short: <n> of <m> bytes", the
// first damage found, or "it has no table <t>". Empty when it is one. The
// file is opened read-only and never created.
std::string database_file_problem(const std::string& path, const std::vector<std::string>& tables);

}  // namespace txm::progdb
