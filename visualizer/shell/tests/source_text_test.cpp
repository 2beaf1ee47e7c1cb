/*
 * Checks that source text survives the trip from file bytes to shown UTF-8 and back, in both
 * encodings and with either line ending. The form found while decoding is handed to the encoder,
 * which needs it to restore the original bytes. Further tests cover the code page tables, NUL
 * bytes and the UTF-8 check.
 */
#include "visualizer/shell/source_text.h"

#include <gtest/gtest.h>

namespace txm::visualizer::tests {
namespace {

TEST(SourceText, BytesComeBackUnchanged) {
  const struct {
    const char* what;
    std::string bytes;
    // The expected encoding follows from the bytes: in the cp1251 row \xcf would open a two-byte
    // UTF-8 sequence, but \xf0 cannot continue it.
    TextEncoding encoding;
    bool crlf;
  } cases[] = {
      {"ascii lf", "      PROGRAM P\n      END\n", TextEncoding::utf8, false},
      {"ascii crlf", "      PROGRAM P\r\n      END\r\n", TextEncoding::utf8, true},
      {"cp1251 crlf", "C \xcf\xf0\xe8\xe2\xe5\xf2\r\n      END\r\n", TextEncoding::cp1251, true},
      {"utf8", "C \xd0\x9f\xd1\x80\xd0\xb8\n", TextEncoding::utf8, false},
      {"mixed endings stay", "A\r\nB\nC\r", TextEncoding::utf8, false},
      {"no line end", "A", TextEncoding::utf8, false},
      {"empty", "", TextEncoding::utf8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodedSource d = decode_source(c.bytes);
    EXPECT_EQ(d.form.encoding, c.encoding);
    EXPECT_EQ(d.form.crlf, c.crlf);
    // Carriage returns vanish from the shown text only when crlf is set. "A\r\nB\nC\r" mixes its
    // endings, so crlf is false and both of its carriage returns stay visible.
    EXPECT_EQ(d.shown.find('\r') != std::string::npos, !c.crlf && c.bytes.find('\r') != std::string::npos);
    EXPECT_EQ(encode_source(d.shown, d.form), c.bytes);
  }
}

TEST(SourceText, Cp1251IsShownDecoded) {
  const DecodedSource d = decode_source("\xcf\xf0\xe8\xe2\xe5\xf2 \xb9\xa8\r\n");
  EXPECT_EQ(d.shown, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x84\x96\xd0\x81\n");  // "Привет №Ё"
  EXPECT_EQ(display_utf8("\xd6\xe8\xea\xeb"), "\xd0\xa6\xd0\xb8\xd0\xba\xd0\xbb");
  EXPECT_EQ(display_utf8("plain"), "plain");
}

TEST(SourceText, EveryByteRoundTripsThroughCp1251) {
  std::string all;
  // The counter is an int because a char could not reach 256. The range includes 0x98, which
  // Windows-1251 leaves unassigned, so that byte needs a reversible mapping too.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8_to_cp1251(cp1251_to_utf8(all)), all);
  // An edited character Windows-1251 cannot hold becomes "?".
  EXPECT_EQ(utf8_to_cp1251("a\xe4\xb8\xad" "b"), "a?b");
}

// A NUL byte is shown as U+2400 in either code page and written back as NUL.
TEST(SourceText, NulBytesAreShownAsThePlaceholderAndComeBack) {
  const struct {
    const char* what;
    // The lengths are given explicitly because a string built from a plain literal would end at
    // its first NUL.
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"utf8", std::string("A\0B\n", 4), "A\xE2\x90\x80" "B\n"},
      {"cp1251 crlf", std::string("\xcf\0\0\r\n", 5), "\xd0\x9f\xE2\x90\x80\xE2\x90\x80\n"},
      {"only nul", std::string(1, '\0'), "\xE2\x90\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodedSource d = decode_source(c.bytes);
    EXPECT_EQ(d.shown, c.shown);
    EXPECT_FALSE(d.holds_placeholder);
    EXPECT_EQ(encode_source(d.shown, d.form), c.bytes);
  }
  // A file that holds the placeholder itself would come back with a NUL.
  EXPECT_TRUE(decode_source("A \xE2\x90\x80\n").holds_placeholder);
  EXPECT_FALSE(decode_source("\xE2\x90").holds_placeholder);  // cp1251 letters, not the placeholder
}

TEST(SourceText, MalformedUtf8IsNotUtf8) {
  // In order: a lead byte alone, a lead byte without a continuation, an overlong form, a surrogate
  // (U+D800) and a five-byte form.
  for (const std::string s : {"\xc3", "\xc3(", "\xe0\x80\x80", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80"})
    EXPECT_FALSE(is_valid_utf8(s)) << s;
  EXPECT_TRUE(is_valid_utf8("\xf0\x9f\x98\x80"));
}

}  // namespace
}  // namespace txm::visualizer::tests
