// The schema the analyser would run on a new database file: the program
// database's tables of the older version it was built with.
#pragma once

namespace txm::analyser {

// 59 CREATE TABLE texts and the closing comment, ended by a null entry.
const char* const* analyser_schema_statements();

}  // namespace txm::analyser
