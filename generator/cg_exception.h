// The generator's one error class: every failure after the argument checks
// is raised as this and ends the run with -1.
#pragma once

#include <string>

namespace txm::generator {

class CGException {
 public:
  explicit CGException(std::string text) : message(std::move(text)) {}
  CGException(const std::string& text, const std::string& more) : message(text + more) {}
  CGException(std::string text, int number) : message(std::move(text)), code(number) {}

  // Kept whole: a long path must not be cut from the message.
  std::string message;
  int code = 0;
};

}  // namespace txm::generator
