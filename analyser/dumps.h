// The analyser's dumps of the model on standard output.
#pragma once

#include "model/records.h"

namespace txm::analyser {

void print_vars();
void print_call_tree();
void print_loop_calls(const model::Loop* loop, int indent);
// "routine error" ends the process when no unit has the loop's routine id.
void print_loop_tree(const model::Loop* loop, int indent);
void print_loop_depends(const model::Loop* loop, int indent);
void print_depend_info();

}  // namespace txm::analyser
