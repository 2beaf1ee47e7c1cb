// One source file into its FileModel: unit boundaries and headers, then the
// statements of each unit.
#pragma once

#include <string>
#include <vector>

#include "frontend/lexer.h"
#include "frontend/unit_model.h"

namespace txm::frontend {

// Throws FrontError on a syntax error or an unsupported construct; warnings
// collects the messages that do not stop the parse.
FileModel parse_source(const std::string& path, SourceLoader& loader, std::vector<std::string>& warnings);

}  // namespace txm::frontend
