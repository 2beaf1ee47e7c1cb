// A source file's bytes as the editor shows them and back. Files that are
// valid UTF-8 are shown as such; any other file is read as Windows-1251,
// the code page of the users' texts. A file whose every line ends in CR LF
// is shown with bare line feeds and written back with CR LF again, so text
// that was not edited is written back byte for byte.
#pragma once

#include <string>

namespace txm::visualizer {

enum class TextEncoding { utf8, cp1251 };

struct SourceForm {
  TextEncoding encoding = TextEncoding::utf8;
  bool crlf = false;
};

// The shown text is UTF-8.
struct DecodedSource {
  std::string shown;
  SourceForm form;
};

DecodedSource decode_source(const std::string& bytes);
// A character that Windows-1251 cannot hold is written as "?".
std::string encode_source(const std::string& shown_utf8, const SourceForm& form);

// A database text for display: UTF-8 stays, anything else is Windows-1251.
std::string display_utf8(const std::string& bytes);

bool is_valid_utf8(const std::string& bytes);
std::string cp1251_to_utf8(const std::string& bytes);
std::string utf8_to_cp1251(const std::string& utf8);

}  // namespace txm::visualizer
