/*
 * Creates a uniquely named directory with mkdtemp and deletes it in the destructor; write and read
 * go through write_file and read_file on paths inside it.
 */
#include "testsupport/scratch_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "testsupport/files.h"

namespace txm::testsupport {

ScratchDir::ScratchDir(Mode mode) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "txm_test_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable, null-ended copy; tmpl
  // stays intact for the error message.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp " + tmpl + ": " + std::strerror(errno));
  path_ = buf.data();
  if (mode == enter) {
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Leaving comes before removal, so the process is not left in a deleted directory. The error
  // codes keep the destructor from throwing.
  if (!old_cwd_.empty()) std::filesystem::current_path(old_cwd_, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& text) const { write_file(file(name), text); }

std::string ScratchDir::read(const std::string& name) const { return read_file(file(name)); }

bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

}  // namespace txm::testsupport
