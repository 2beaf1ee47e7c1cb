// Russian texts are written in this source as UTF-8 and stored, like the
// analyser's own rows, as Windows-1251 bytes.
#pragma once

#include <string>

namespace txm::expert::loops {

// Cyrillic letters (with Ё and ё) become their Windows-1251 bytes; ASCII
// stays; any other character becomes '?'.
std::string cp1251(const std::string& utf8);

}  // namespace txm::expert::loops
