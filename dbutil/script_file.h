// Opening a script for .read: regular files of a bounded size only, so that
// a device, a FIFO or a directory can neither hang the shell nor feed it
// without end.
#pragma once

#include <cstdio>
#include <string>

namespace txm::dbutil {

// Far above any script a person writes or a dump of a program database.
constexpr long long kMaxScriptBytes = 64LL * 1024 * 1024;

// The script opened for reading without line-end translation; null after
// writing to standard error why it cannot be read.
std::FILE* open_script_file(const std::string& name);

}  // namespace txm::dbutil
