// The user's loop properties: the code stored in depends.T_type and the
// name shown for it, in the order the comment dialog offers them.
#pragma once

#include <string>

namespace txm::viscore {

struct SpecCommentType {
  const char* code;
  const char* display_name;
};

constexpr int spec_comment_type_count = 8;
extern const SpecCommentType spec_comment_types[spec_comment_type_count];

// The display name of a stored code; the code itself when it is none of them.
std::string spec_comment_display_name(const std::string& code);

}  // namespace txm::viscore
