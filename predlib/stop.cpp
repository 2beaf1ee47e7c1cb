/*
 * Reports a fault on standard output and then throws PredictorError with the exit code. Output is
 * flushed before each throw, so the text is out before a caller handles the error.
 */
#include "predlib/stop.h"

#include <cstdio>

#include "predlib/state.h"

namespace txm::predlib {

namespace {

std::string first_line(const std::string& text) {
  const size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

void PredictorStop(const std::string& message, int exit_code) {
  PredictorLog << message << std::endl;
  std::printf("%s\n", message.c_str());
  std::fflush(stdout);
  throw PredictorError(message, exit_code);
}

void PredictorPrintStop(const std::string& message, int exit_code) {
  std::fputs(message.c_str(), stdout);
  std::fflush(stdout);
  // The whole text was printed above; the exception carries just its first line.
  throw PredictorError(first_line(message), exit_code);
}

void PredictorAssert(bool holds, const char* condition, const char* source) {
  if (holds) return;
  // Unlike PredictorStop, this does not write to PredictorLog.
  const std::string message = std::string("Assertion failed: ") + condition + ", file " + source;
  std::printf("%s\n", message.c_str());
  std::fflush(stdout);
  throw PredictorError(message, 1);
}

}  // namespace txm::predlib
