// Writes a linked program into a new program database.
#pragma once

#include <string>

#include "frontend/linker.h"

namespace txm::frontend {

// Builds a new <base>.db with the schema in one transaction and puts it in
// place of the earlier one only when complete. Throws FrontError when the
// database cannot be made; the earlier database then stays as it was.
void write_database(const LinkedProgram& program, const std::string& base);

}  // namespace txm::frontend
