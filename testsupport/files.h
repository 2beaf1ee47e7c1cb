// Whole files as bytes.
#pragma once

#include <string>

namespace txm::testsupport {

// The bytes of the file; empty when it cannot be read.
std::string read_file(const std::string& path);
// Replaces the file with the text; false when it cannot be written.
bool write_file(const std::string& path, const std::string& text);

}  // namespace txm::testsupport
