// Headers of program units and of their ENTRY statements.
#pragma once

#include <string>
#include <vector>

#include "frontend/lexer.h"
#include "frontend/unit_model.h"

namespace txm::frontend {

struct UnitHeader {
  UnitKind kind = UnitKind::Program;
  std::string name;
  std::vector<std::string> args;  // "*" for an alternate return
  std::string result_type;
};

// A unit header at the start of a unit, or false. Throws FrontError for a
// malformed one.
bool read_unit_header(const SourceItem& item, UnitHeader& header);

// "ENTRY name[(args)]" from the statement text; false when the text is no
// ENTRY statement. Throws FrontError for a malformed one.
bool read_entry_header(const SourceItem& item, std::string& name, std::vector<std::string>& args);

}  // namespace txm::frontend
