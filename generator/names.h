// The names the generator derives from its command line and its tables.
#pragma once

#include <string>

namespace txm::generator {

// The database name without a final ".db", the directory kept as it
// stands: "../p/a.b.db" is "../p/a.b"; a name without ".db" stays whole.
std::string database_base_name(const std::string& database_name);

// The version name from its last "_" on, "" when it has none.
std::string version_suffix(const std::string& version_name);

// The F-TXM file name of a source: the file-name component of the source's
// name up to its first "." after the first character, the version suffix,
// ".ftx". Raises for a name that is no file of the output directory.
std::string output_file_name(const std::string& source_name, const std::string& suffix);

// Where a stored source name is read: below the source directory, but an
// absolute name (parse was given one) as it stands.
std::string source_path(const std::string& for_path, const std::string& source_name);

// The database name up to and including its last "/", "" when it holds none
// or only as its first character.
std::string database_directory(const std::string& database_name);

}  // namespace txm::generator
