// One parallel version per scheme with its DISTRIBUTE or INHERIT
// directives, as text and as code.
#pragma once

#include <string>
#include <vector>

#include "expert/schemes/enumeration.h"
#include "expert/schemes/par_version.h"

namespace txm::expert::schemes {

// Position of the variable in vars; -1 when it is none of them.
int var_position(const model::Var* var);
bool is_formal_argument(const model::Var* var);

// "DISTRIBUTE (BLOCK,*) :: A" and its code.
std::string distribute_text(const model::Var& array, const std::vector<int>& values);
BinDir distribute_code(int position, const std::vector<int>& values);
std::string inherit_text(const model::Var& array);
BinDir inherit_code(int position);

// Versions with their DISTRIBUTE and INHERIT directives; the version name
// is "txm_xp_<scheme>", or "txm_user_gr_<group>" for a user grouping.
void make_scheme_versions(const DistrSchemes& schemes, std::vector<std::vector<int>>& schemes_of_proc,
                          int user_group);
// "DIR<c> ..." lines and the codes of version c, then an empty line.
void print_version(const ParVersion& v, int c);
// The same for every version.
void print_version_directives();

}  // namespace txm::expert::schemes
