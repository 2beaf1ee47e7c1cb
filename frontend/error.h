// The one error of the front end: a message tied to a place in a file,
// printed as "file:line: message".
#pragma once

#include <stdexcept>
#include <string>

namespace txm::frontend {

class FrontError : public std::runtime_error {
 public:
  FrontError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(format(file, line, message)) {}
  explicit FrontError(const std::string& message) : std::runtime_error(message) {}

  static std::string format(const std::string& file, int line, const std::string& message) {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
  }
};

}  // namespace txm::frontend
