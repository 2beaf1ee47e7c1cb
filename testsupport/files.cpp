/*
 * Copies whole files in binary mode, so NUL bytes and line ends pass through unchanged.
 */
#include "testsupport/files.h"

#include <fstream>
#include <iterator>

namespace txm::testsupport {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so an error that appears only then still reaches the returned
  // state.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace txm::testsupport
