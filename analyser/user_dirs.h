// User directives (special comments before a loop header) as dependence
// records of the loop and rows of depends with dep_user, dep_redop and
// dep_redloc.
#pragma once

#include <string>

namespace txm::analyser {

// Runs inside the loader's open database, after branches and before usage.
// "unknown directive" and a location naming no variable end the process.
void user_directive_pass();

// 'RED', 'PRIV', ... of a user record's kind; "" for none.
std::string user_depend_type(int kind, int sub);

}  // namespace txm::analyser
