// Quillon <database name>: writes the comments the user saved into the
// program database into the project's sources, above their DO lines, as
// the directive comments the front end reads, and marks them inserted in
// the database. Ends with 0 after that (also when the sources held them
// already), 1 when no comment was saved (the database untouched), -1 on
// any error (the sources and the database as they were).
#pragma once

namespace txm::quillon {

int run_quillon(int argc, char** argv);

}  // namespace txm::quillon
