/*
 * Turns a stored property code into its display text by searching one fixed table, so F_PRIV
 * becomes "first private" and an unlisted code comes back unchanged.
 */
#include "visualizer/core/spec_comment_types.h"

namespace txm::viscore {

const SpecCommentType spec_comment_types[spec_comment_type_count] = {
    {"NO_PRIV", "no private"}, {"PRIV", "private"},     {"F_PRIV", "first private"}, {"L_PRIV", "last private"},
    {"PRIV_ALL", "private all"}, {"RED", "reduction"}, {"INDEP", "independ"},       {"LOOP", "loop"},
};

std::string spec_comment_display_name(const std::string& code) {
  for (const SpecCommentType& t : spec_comment_types)
    if (code == t.code) return t.display_name;
  return code;
}

}  // namespace txm::viscore
