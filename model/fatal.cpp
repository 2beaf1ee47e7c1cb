#include "model/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace txm::model {

void fatal_error(const std::string& message) {
  std::printf("%s", message.c_str());
  std::fflush(stdout);
  std::exit(1);
}

}  // namespace txm::model
