/*
 * Turns the bytes of a source file into UTF-8 text that an editor can show, and turns edited text
 * back into bytes of the same form. Loading reads the file, notes whether its lines end in CR LF
 * and whether it is UTF-8 or Windows-1251, and shows NUL bytes as a visible placeholder. Saving
 * needs the form noted at loading, because it undoes these steps in an order where none spoils
 * another. A file that already holds the placeholder is reported as a problem, since its own
 * characters could not be told from replaced NULs.
 */
#include "visualizer/shell/source_text.h"

#include <array>
#include <cstdint>

#include "progdb/regular_file.h"

namespace txm::visualizer {

namespace {

// Code points of bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F. The
// one byte without a character (0x98) keeps its C1 code point, so it comes
// back unchanged.
constexpr std::array<std::uint16_t, 64> high_page = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// 0xCF, for example, gives 0x0410 + 0x0F = U+041F.
std::uint32_t cp1251_code_point(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return high_page[b - 0x80];
}

// U+0410 takes the two-byte branch: 0xC0 | 0x10 = 0xD0, then 0x80 | 0x10 = 0x90.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at i; false for a malformed one.
bool next_code_point(const std::string& s, size_t& i, std::uint32_t& cp) {
  // The caller must pass i below the size. On failure i stays where it was, so a caller that goes
  // on must step past the byte itself; cp may already be overwritten.
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  std::uint32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // i + extra is the index of the last byte of the sequence, so a sequence cut off by the end of
  // the string is malformed.
  if (i + static_cast<size_t>(extra) >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, surrogates and values past the Unicode range: C0 80 decodes to 0,
  // below the minimum of 0x80 for two bytes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += static_cast<size_t>(extra) + 1;
  return true;
}

// True only if there is at least one line end and no lone CR or LF. With mixed ends the CRs stay
// in the text, so saving need not guess which lines had them.
bool every_line_ends_crlf(const std::string& bytes) {
  bool any = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      if (i == 0 || bytes[i - 1] != '\r') return false;
      any = true;
    } else if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) {
      return false;  // a bare CR would not come back
    }
  }
  return any;
}

std::string without_cr_before_lf(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
  return out;
}

// The searched string must not be empty, or the search would match at the same place forever.
std::string replace_all(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

std::string with_crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

const char* const nul_placeholder = "\xE2\x90\x80";

bool is_valid_utf8(const std::string& bytes) {
  size_t i = 0;
  std::uint32_t cp = 0;
  while (i < bytes.size())
    if (!next_code_point(bytes, i, cp)) return false;
  return true;
}

std::string cp1251_to_utf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) append_utf8(out, cp1251_code_point(static_cast<unsigned char>(c)));
  return out;
}

// Each byte that starts no valid sequence becomes one question mark, as does a character the code
// page lacks. U+2116 is found at index 57 of the table and gives 0x80 + 57 = 0xB9.
std::string utf8_to_cp1251(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    std::uint32_t cp = 0;
    if (!next_code_point(utf8, i, cp)) {
      out += '?';
      ++i;
      continue;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp >= 0x0410 && cp <= 0x044F) {
      out += static_cast<char>(0xC0 + (cp - 0x0410));
    } else {
      char found = '?';
      for (size_t k = 0; k < high_page.size(); ++k)
        if (high_page[k] == cp) found = static_cast<char>(0x80 + k);
      out += found;
    }
  }
  return out;
}

DecodedSource decode_source(const std::string& bytes) {
  DecodedSource d;
  d.form.crlf = every_line_ends_crlf(bytes);
  const std::string lines = d.form.crlf ? without_cr_before_lf(bytes) : bytes;
  // UTF-8 is tried first because every byte string can be read as Windows-1251. The bytes CF F0
  // fail here, as F0 is no continuation byte; plain ASCII passes and counts as UTF-8.
  if (is_valid_utf8(lines)) {
    d.form.encoding = TextEncoding::utf8;
    d.shown = lines;
  } else {
    d.form.encoding = TextEncoding::cp1251;
    d.shown = cp1251_to_utf8(lines);
  }
  // Must come before the NULs are replaced, or a file with NUL bytes would seem to hold the
  // placeholder itself.
  d.holds_placeholder = d.shown.find(nul_placeholder) != std::string::npos;
  if (d.shown.find('\0') != std::string::npos) d.shown = replace_all(d.shown, std::string(1, '\0'), nul_placeholder);
  return d;
}

std::string encode_source(const std::string& shown_utf8, const SourceForm& form) {
  // NULs come back before the encoding step, which would turn the placeholder into a question
  // mark.
  const std::string text = replace_all(shown_utf8, nul_placeholder, std::string(1, '\0'));
  std::string bytes = form.encoding == TextEncoding::cp1251 ? utf8_to_cp1251(text) : text;
  return form.crlf ? with_crlf(bytes) : bytes;
}

LoadedSource load_source(const std::string& path) {
  LoadedSource s;
  // Only a regular file of a bounded size is held whole: a device, a FIFO or
  // a huge file would hang the window or fill the memory.
  std::string bytes;
  std::string why;
  if (!progdb::read_regular_file(path, progdb::kMaxTextBytes, bytes, why)) {
    s.problem = "Cannot open file " + path + ": " + why;
    return s;
  }
  s.text = decode_source(bytes);
  // The decoded text is still returned in this case, so a caller has to look at the problem and
  // not at the text.
  if (s.text.holds_placeholder)
    s.problem = "Cannot open " + path + ": it holds the character " + nul_placeholder +
                " (U+2400), which the editor shows for a NUL byte, so it would not be saved as it is";
  return s;
}

// One malformed sequence makes the whole string read as Windows-1251; line ends and NULs are left
// alone.
std::string display_utf8(const std::string& bytes) {
  return is_valid_utf8(bytes) ? bytes : cp1251_to_utf8(bytes);
}

}  // namespace txm::visualizer
