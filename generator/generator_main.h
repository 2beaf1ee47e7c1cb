// The generator's run: for one parallel version, an F-TXM file per source
// file that has directive rows.
#pragma once

#include <string>
#include <vector>

namespace txm::generator {

// The whole program; returns its exit code.
int run_generator(const std::vector<std::string>& args);

}  // namespace txm::generator
