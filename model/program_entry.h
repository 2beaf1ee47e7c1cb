// The command-line prelude the expert and the analyser share.
#pragma once

#include <string>

namespace txm::model {

// Splits the argument at its last '/' found at index 1 or more into the
// directory and the database base name.
void split_prog_path(const char* arg, std::string& dir, std::string& name);

// prog_dir and prog_name from the first argument ("test" without one), the
// change into the directory, and the test that <prog_name>.db is there.
// False after the usage text when it is not (text-dump mode needs no
// database), or after a message when the directory cannot be entered.
bool enter_program(int argc, char** argv, bool text_dump);

// Prints the project line and "Get_tables" before the model is read.
void print_project_line();

// main_routine: the unit of id 1; ends the process when there is none.
void find_main_routine();

// After the model is read: an empty variable stack, the main unit, the
// second task variant as the default when there is one (else the first),
// and the dump of that variant.
void select_main_and_task();

}  // namespace txm::model
