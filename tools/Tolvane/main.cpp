// Tolvane: writes the F-TXM program files of one parallel version.
#include <string>
#include <vector>

#include "generator/generator_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return txm::generator::run_generator(args);
}
