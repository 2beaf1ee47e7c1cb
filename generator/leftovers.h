// What a killed run leaves: each output is written as "<output>.XXXXXX"
// and renamed when complete, so a run cut off part-way leaves that
// temporary file behind. The next run removes it.
#pragma once

#include <string>
#include <vector>

namespace txm::generator {

// Removes, from the output directory ("" is the current one), every regular
// file named as the temporary file of one of the output names: the name,
// ".", then six letters or digits. Other files stay.
void remove_leftover_outputs(const std::string& ftxm_path, const std::vector<std::string>& output_names);

}  // namespace txm::generator
