#include "predlib/stop.h"

#include <cstdio>
#include <cstdlib>

#include "predlib/state.h"

namespace txm::predlib {

void PredictorStop(const std::string& message, int exit_code) {
  PredictorLog << message << std::endl;
  std::fflush(stdout);
  std::exit(exit_code);
}

void PredictorPrintStop(const std::string& message, int exit_code) {
  std::fputs(message.c_str(), stdout);
  std::fflush(stdout);
  std::exit(exit_code);
}

void PredictorAssert(bool holds, const char* condition, const char* source) {
  if (holds) return;
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: %s, file %s\n", condition, source);
  std::exit(1);
}

}  // namespace txm::predlib
