// Copies one Fortran source into its F-TXM file, line by line, writing the
// directive texts between the lines. The source is read in blocks and
// passed on in pieces that point into the block, so no line is ever held
// whole and lines of any length are copied.
#pragma once

#include <fstream>
#include <string>

#include "progdb/pending_file.h"

namespace txm::generator {

class CSourceCopier {
 public:
  CSourceCopier() = default;
  ~CSourceCopier();
  CSourceCopier(const CSourceCopier&) = delete;
  CSourceCopier& operator=(const CSourceCopier&) = delete;

  // The source must be a regular file: a device or a FIFO would be copied
  // without end or block the run.
  void Open(const std::string& input_path, const std::string& output_path);
  // The next n lines, without the line break that ends the last of them.
  void CopyLines(int n);
  void CopyRest();
  // The directive's lines as whole lines before the next source line.
  void WriteDirective(const std::string& text);
  // Renames the output, written under a temporary name, into place. Raises
  // when a write to it failed; a cut file is never left looking complete.
  void Close();

  static constexpr int kBlock = 512;

 private:
  enum class Piece { kLineEnds, kLineGoesOn, kEnd };
  Piece next_piece(int& start, int& length);
  void refill();
  void put(const char* text, size_t length);
  void close_input();

  int input_ = -1;           // the source's descriptor
  bool input_ended_ = true;  // the last refill reached the source's end
  std::ofstream output_;
  progdb::PendingFile pending_;  // the output's temporary file until Close
  std::string output_path_;
  int block_length_ = kBlock;
  char block_[kBlock] = {};
  // Index of the line break that ended the last piece; block_length_ when
  // the block is used up.
  int position_ = kBlock;
  bool ended_at_break_ = false;
  bool line_copied_ = false;
};

}  // namespace txm::generator
