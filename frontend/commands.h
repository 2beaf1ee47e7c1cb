// The two programs of the front end.
#pragma once

namespace txm::frontend {

// parse -lgstd -a <X>.proj <source>
int run_parse(int argc, char** argv);
// Merrow <X>.proj
int run_merrow(int argc, char** argv);

}  // namespace txm::frontend
