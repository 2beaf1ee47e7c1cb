// Searches of a program's output in tests.
#pragma once

#include <string>

namespace txm::testsupport {

// Whether part stands anywhere in text.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace txm::testsupport
