// Reading a file the user named without trusting what it is: a device or a
// FIFO would feed a reader without end or block it, and a file of any size
// held whole could fill the memory. Only regular files are read.
#pragma once

#include <cstddef>
#include <string>

namespace txm::progdb {

// The bound of a text a program holds whole (a source, a script).
constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;

// Opens the file for reading without waiting for a FIFO's writer. The
// descriptor of a regular file (blocking, close-on-exec), or -1 with the
// reason in why: the system's ("No such file or directory"), "a directory"
// or "not a regular file".
int open_regular_file(const std::string& path, std::string& why);

// Whether the file is a regular file of at most limit bytes, without
// reading it; false with the reason as read_regular_file gives it.
bool regular_file_within(const std::string& path, std::size_t limit, std::string& why);

// The whole of a regular file of at most limit bytes; false with the
// reason in why (those of open_regular_file, "larger than <n> MB" for a
// file that is or grows larger than the limit, or the system's reason for
// a failed read).
bool read_regular_file(const std::string& path, std::size_t limit, std::string& content, std::string& why);

}  // namespace txm::progdb
