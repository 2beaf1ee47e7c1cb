// Writes a linked program into a new program database.
#pragma once

#include <string>

#include "frontend/linker.h"

namespace txm::frontend {

// Removes <base>.db, creates it with the schema and fills it in one
// transaction. Throws FrontError when the database cannot be made.
void write_database(const LinkedProgram& program, const std::string& base);

}  // namespace txm::frontend
