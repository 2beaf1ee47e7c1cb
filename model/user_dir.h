// Tokenizer of user directives (special comments such as "cprg loop(25)").
#pragma once

#include <string>
#include <vector>

namespace txm::model {

// Position + 1 when the character there is ch, else the position.
size_t skip_char(const std::string& text, size_t pos, char ch);
// First position at or after pos whose character is not ch.
size_t skip_chars(const std::string& text, size_t pos, char ch);
// Whether word stands in text at pos.
bool text_matches_at(const std::string& text, size_t pos, const std::string& word);
// The word after the first blank (up to a blank, '(' or the end); returns
// the position after the blanks that follow it.
size_t word_after_first_blank(const std::string& text, std::string& word);

// Splits a directive into its word and arguments. From position 0 the first
// word (the sentinel) is skipped. Words after the closing parenthesis become
// further arguments.
void parse_user_dir(const std::string& text, size_t pos, std::string& word, std::vector<std::string>& args);

}  // namespace txm::model
