// Stops of the predictor on a fault.
#pragma once

#include <stdexcept>
#include <string>

namespace txm::predlib {

// A stop of the predictor: the modelled run cannot go on. The library never
// ends the process; its caller decides what the stop costs (the grid search
// drops the candidate grid). The message has already reached standard
// output when this is thrown.
class PredictorError : public std::runtime_error {
 public:
  PredictorError(const std::string& message, int exit_code)
      : std::runtime_error(message), exit_code_(exit_code) {}
  // The code a process ended by this stop would end with.
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

// Writes the message and a line end to PredictorLog and to standard output,
// then throws PredictorError.
[[noreturn]] void PredictorStop(const std::string& message, int exit_code = 1);

// Writes the message (its own line ends) on standard output, then throws.
[[noreturn]] void PredictorPrintStop(const std::string& message, int exit_code = 1);

// A failed check of the library's own invariants: names the condition and the
// source file on standard output, then throws.
void PredictorAssert(bool holds, const char* condition, const char* source);

}  // namespace txm::predlib
