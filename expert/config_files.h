// Task-variant files (*.cts) and machine files (*.cms) of the project
// directory, and the default processor sets.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "expert/machine.h"
#include "model/records.h"

namespace txm::expert {

// The most processors a machine may have: the prediction holds an entry
// per processor for every grid it tries.
constexpr int kMaxMachineProcs = 1 << 20;

// The built-in machine "default", used without any machine file.
Machine builtin_machine();

// Blank-separated words of a text.
std::vector<std::string> split_words(const std::string& text);
// Names in the current directory that end in the suffix, sorted.
std::vector<std::string> list_files_with_suffix(const std::string& suffix);

// Appends the tasks of one word stream to task_variants.
void read_tasks(const std::vector<std::string>& words);
// Appends the machines of one word stream to machines. `record` carries the
// fields a description leaves out from one machine to the next.
void read_machines(const std::vector<std::string>& words, Machine& record);

void read_task_files();
// Empties machines and reads every *.cms file; the built-in machine when
// they give none. Returns the number of machines.
int read_machine_files();
void init_proc_sets();

// When the chosen task variant comes from a task-variant file (its index at
// least first_file_task) and leaves a name unset that an array's bounds
// need, says which: the arrays' sizes stay unknown, and no version is
// found without them.
void report_unset_size_constants(size_t first_file_task);

}  // namespace txm::expert
