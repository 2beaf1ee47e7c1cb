// The OpenMP expert's result as one parallel version of its own.
#pragma once

#include <string>

namespace txm::expert::openmp {

// "!$OMP " and the text, "\n!$OMP* " before the character at index 65 and
// every 64 further ones.
std::string cut_omp_text(const std::string& text);

// One pvers row, named "omp_xp_0", with the id after the largest of the
// table, and one pdir row per loop of omp_loop_dirs; returns that id.
int put_omp_schemes_into_db();

}  // namespace txm::expert::openmp
