// Which files Quillon may rewrite: a source named by the database may lead
// anywhere, and a rewrite renames a new file onto it.
#pragma once

#include <string>

namespace txm::quillon {

// The real path of the source, or false with the reason: a name that does
// not resolve, or one that resolves through a symbolic link to a file
// outside the project directory (where the database stands; "" is the
// current directory). A name that reaches outside without a link, as parse
// was given it, stays the user's choice.
bool source_real_path(const std::string& name, const std::string& project_dir, std::string& real,
                      std::string& error);

}  // namespace txm::quillon
