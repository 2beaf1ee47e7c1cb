/*
 * Decodes UTF-8 by hand and writes one byte for each decoded character; a malformed sequence costs
 * one input byte, so decoding resumes at the next.
 */
#include "expert/loops/cp1251.h"

namespace txm::expert::loops {

std::string cp1251(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    unsigned cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 1 && i + len <= utf8.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(utf8[i + k]);
      ok = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    i += ok ? len : 1;
    // The letters from А to я are contiguous in both encodings: 0x410 becomes 0xC0 and 0x44F
    // becomes 0xFF. Ё and ё lie outside that range and need their own cases.
    if (ok && cp >= 0x410 && cp <= 0x44F)
      out += static_cast<char>(cp - 0x410 + 0xC0);
    else if (ok && cp == 0x401)
      out += '\xA8';
    else if (ok && cp == 0x451)
      out += '\xB8';
    else
      out += '?';
  }
  return out;
}

}  // namespace txm::expert::loops
