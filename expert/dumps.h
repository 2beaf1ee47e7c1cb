// Dumps of the program model for the trace.
#pragma once

#include <string>

#include "model/records.h"
#include "model/unit_dumps.h"

namespace txm::expert {

void print_vars();
void print_loop_tree(const model::Loop* loop, int depth);
void print_loop_depends(const model::Loop* loop, int depth);
void print_depend_info();
void print_loop_write_info(const model::Loop* loop, int depth);
void print_array_write_info();
// Printers of the same family that the main sequence does not call.
// Before the associations are built every unit is printed with the calls
// of its loops; after, only the first unit (the merged tree).
void print_loop_calls(const model::Loop* loop, int depth, bool associations_built = false);
void print_call_tree(bool associations_built = false);
void print_loop_copies();
void print_all_loop_trees();
void print_loop_write_sectors(const model::Loop* loop, int depth);
void print_array_write_sectors();

}  // namespace txm::expert
