// Whether a file is there to be read: the one probe every program uses
// before it opens or creates a database or a dump.
#pragma once

#include <string>

namespace txm::progdb {

// True when the file opens for reading.
bool file_readable(const std::string& path);

}  // namespace txm::progdb
