/*
 * Streams a source through one fixed block into a temporary output, with directive text slipped in
 * between lines. A line break is not written with the line it ends: it opens the next piece, so
 * WriteDirective can add lines right after a finished line. Call Open first, then CopyLines and
 * WriteDirective in source order, CopyRest for the remainder, and Close to put the output in
 * place.
 */
#include "generator/source_copier.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "generator/cg_exception.h"
#include "progdb/regular_file.h"

namespace txm::generator {

CSourceCopier::~CSourceCopier() {
  close_input();
  // An output never closed is incomplete: its temporary file goes with it.
  if (output_.is_open()) output_.close();
}

void CSourceCopier::Open(const std::string& input_path, const std::string& output_path) {
  if (output_.is_open()) output_.close();
  pending_.discard();
  close_input();
  std::string why;
  input_ = progdb::open_regular_file(input_path, why);
  if (input_ < 0) throw CGException("Can't open file ", input_path);
  input_ended_ = false;
  output_.clear();
  if (pending_.create(output_path))
    output_.open(pending_.temporary_path(), std::ios::out | std::ios::binary | std::ios::trunc);
  if (!output_.is_open()) {
    pending_.discard();
    throw CGException("Can't open file ", output_path);
  }
  output_path_ = output_path;
  block_length_ = kBlock;
  // Marks the block as used up, so the first next_piece call refills it.
  position_ = kBlock;
  ended_at_break_ = false;
  line_copied_ = false;
}

void CSourceCopier::refill() {
  std::memset(block_, ' ', static_cast<size_t>(block_length_));
  int got = 0;
  // A read may return less than asked, so it is repeated until the block is full or the source
  // ends. A source of exactly 512 bytes fills the block before its end is seen; the next refill
  // gets 0 bytes and yields an empty piece before kEnd.
  while (got < kBlock) {
    ssize_t n = ::read(input_, block_ + got, static_cast<size_t>(kBlock - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CGException("Error read file");
    if (n == 0) {
      input_ended_ = true;
      break;
    }
    got += static_cast<int>(n);
  }
  block_length_ = got;
  position_ = 0;
}

CSourceCopier::Piece CSourceCopier::next_piece(int& start, int& length) {
  int search;
  if (position_ + 1 < block_length_) {
    start = position_;
    // The byte at position_ is the break already found, so the search starts behind it. For
    // "a\nb\n" the pieces are "a" and "\nb", and the last break is written at the end.
    search = position_ + 1;
  } else {
    // A line break that closed the block belongs to the next line's piece,
    // which now starts in the next block.
    if (ended_at_break_) put("\n", 1);
    // Cleared before the end is reported, so a further call can't write the break twice.
    ended_at_break_ = false;
    if (input_ended_) return Piece::kEnd;
    refill();
    start = 0;
    search = 0;
  }
  for (int i = search; i < block_length_; ++i) {
    if (block_[i] == '\n') {
      length = i - start;
      position_ = i;
      ended_at_break_ = true;
      return Piece::kLineEnds;
    }
  }
  length = block_length_ - start;
  position_ = block_length_;
  ended_at_break_ = false;
  return Piece::kLineGoesOn;
}

void CSourceCopier::put(const char* text, size_t length) {
  if (length) output_.write(text, static_cast<std::streamsize>(length));
}

void CSourceCopier::CopyLines(int n) {
  for (int i = 0; i < n; ++i) {
    for (;;) {
      int start = 0, length = 0;
      Piece p = next_piece(start, length);
      // A last line without a line break counts as unfinished, so asking for it here raises too.
      if (p == Piece::kEnd) throw CGException("Error read file");
      put(block_ + start, static_cast<size_t>(length));
      if (p == Piece::kLineEnds) break;
    }
    line_copied_ = true;
  }
}

void CSourceCopier::CopyRest() {
  for (;;) {
    int start = 0, length = 0;
    if (next_piece(start, length) == Piece::kEnd) return;
    put(block_ + start, static_cast<size_t>(length));
  }
}

void CSourceCopier::WriteDirective(const std::string& text) {
  size_t from = 0;
  for (;;) {
    // After a copied line, "A\nB" is written as "\nA\nB"; before the first line it becomes
    // "A\nB\n".
    size_t end = text.find('\n', from);
    size_t length = (end == std::string::npos ? text.size() : end) - from;
    // Before the first line the source's first line must start on a line
    // of its own, so the break follows each part instead.
    if (line_copied_) put("\n", 1);
    put(text.data() + from, length);
    if (!line_copied_) put("\n", 1);
    if (end == std::string::npos) break;
    from = end + 1;
  }
}

void CSourceCopier::close_input() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  input_ended_ = true;
}

void CSourceCopier::Close() {
  close_input();
  if (!output_.is_open()) return;
  // Buffered bytes may fail to reach the disk as late as here, and close() can fail as well, so
  // the stream is tested after both before the rename.
  output_.flush();
  bool failed = !output_;
  output_.close();
  if (failed || !output_) {
    output_.clear();
    pending_.discard();
    throw CGException("Error write file ", output_path_);
  }
  if (!pending_.commit()) throw CGException("Error write file ", output_path_);
}

}  // namespace txm::generator
