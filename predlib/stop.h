// Stops of the predictor on a fault.
#pragma once

#include <string>

namespace txm::predlib {

// Writes the message and a line end to PredictorLog and ends the process.
[[noreturn]] void PredictorStop(const std::string& message, int exit_code = 1);

// Writes the message on standard output and ends the process.
[[noreturn]] void PredictorPrintStop(const std::string& message, int exit_code = 1);

// A failed check of the library's own invariants: names the condition and the
// source file, ends the process with exit code 1.
void PredictorAssert(bool holds, const char* condition, const char* source);

}  // namespace txm::predlib
