// Quillon <database name>: writes the comments the user saved into the
// program database into the project's sources, above their DO lines, as
// the directive comments the front end reads. Ends with 0 after inserting,
// 1 when there was nothing to insert (the database untouched), -1 on any
// error (the sources untouched).
#pragma once

namespace txm::quillon {

int run_quillon(int argc, char** argv);

}  // namespace txm::quillon
