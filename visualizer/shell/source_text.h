// A source file's bytes as the editor shows them and back. Files that are
// valid UTF-8 are shown as such; any other file is read as Windows-1251,
// the code page of the users' texts. A file whose every line ends in CR LF
// is shown with bare line feeds and written back with CR LF again, so text
// that was not edited is written back byte for byte. The editor cannot hold
// a NUL byte: each is shown as U+2400 and written back as NUL.
#pragma once

#include <string>

namespace txm::visualizer {

enum class TextEncoding { utf8, cp1251 };

struct SourceForm {
  TextEncoding encoding = TextEncoding::utf8;
  bool crlf = false;
};

// U+2400, shown for each NUL byte.
extern const char* const nul_placeholder;

// The shown text is UTF-8.
struct DecodedSource {
  std::string shown;
  SourceForm form;
  // The file already holds the character shown for NUL, so the text would
  // not come back as it was.
  bool holds_placeholder = false;
};

DecodedSource decode_source(const std::string& bytes);
// A character that Windows-1251 cannot hold is written as "?"; the NUL
// placeholder is written as NUL.
std::string encode_source(const std::string& shown_utf8, const SourceForm& form);

// A source file read whole for the editor; a problem (the message to show)
// when it cannot be read or would not come back as it was.
struct LoadedSource {
  DecodedSource text;
  std::string problem;
};
LoadedSource load_source(const std::string& path);

// A database text for display: UTF-8 stays, anything else is Windows-1251.
std::string display_utf8(const std::string& bytes);

bool is_valid_utf8(const std::string& bytes);
std::string cp1251_to_utf8(const std::string& bytes);
std::string utf8_to_cp1251(const std::string& utf8);

}  // namespace txm::visualizer
