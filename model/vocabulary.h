// The words of the dependence and reduction cells of the program database.
#pragma once

#include <string>

namespace txm::model {

// Dependence kind of a depends.T_type word; -1 for a word the loader does
// not take (REG among them).
int depend_kind_code(const char* word);
// Reduction operation of a dep_redop.T_redop word, any case; -1 when unknown.
int reduction_op_code(const char* word);
// The dep_redop.T_redop word of a reduction operation ("SUM" ... "MINLOC");
// empty for any other code.
std::string reduction_op_word(int code);
// Name of a reduction operation in directive text ("PRODUCT" for 1); empty
// for any other code.
std::string reduction_op_name(int code);

}  // namespace txm::model
