#pragma once

#include <gtest/gtest.h>

#include <string>

#include "predlib/stop.h"

namespace txm::predlib::tests {

// Runs f, which must stop the predictor with the given code and a message
// holding `text`; the message must have reached standard output, and the
// process goes on.
template <class F>
testing::AssertionResult StopsWith(F&& f, int code, const std::string& text) {
  testing::internal::CaptureStdout();
  bool stopped = false;
  std::string message;
  int got = 0;
  try {
    f();
  } catch (const txm::predlib::PredictorError& e) {
    stopped = true;
    message = e.what();
    got = e.exit_code();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  if (!stopped) return testing::AssertionFailure() << "no stop; expected: " << text;
  if (got != code) return testing::AssertionFailure() << "code " << got << ": " << message;
  if (message.empty() || message.find(text) == std::string::npos)
    return testing::AssertionFailure() << "message: " << message;
  if (out.find(message) == std::string::npos) return testing::AssertionFailure() << "not on standard output: " << out;
  return testing::AssertionSuccess();
}

}  // namespace txm::predlib::tests
