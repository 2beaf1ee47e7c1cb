/*
 * Cuts directive texts into OpenMP comment lines and stores them as directive rows under one new
 * version id. The loops' directives must already be collected when the rows are written.
 */
#include "expert/openmp/omp_version.h"

#include "expert/openmp/omp_expert.h"
#include "model/globals.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm::expert::openmp {

using progdb::sql_int;

std::string cut_omp_text(const std::string& text) {
  std::string out = "!$OMP ";
  for (size_t k = 0; k < text.size(); ++k) {
    // Prefix and text fill 71 columns on a full line: 6 + 65 first, then 7 + 64.
    if (k >= 65 && (k - 65) % 64 == 0) out += "\n!$OMP* ";
    out += text[k];
  }
  return out;
}

int put_omp_schemes_into_db() {
  // A fixed id would meet the versions an earlier run wrote.
  const int id = static_cast<int>(progdb::db_max_id("pvers")) + 1;
  progdb::db_insert("pvers", sql_int(id) + ", 'omp_xp_0', ' '");
  for (const OmpLoopDir& d : omp_loop_dirs())
    progdb::db_insert("pdir", sql_int(d.file) + ", " + sql_int(d.line) + ", " + sql_int(d.oper) + ", " + sql_int(id) +
                                  ", " + progdb::sql_text(cut_omp_text(d.text)));
  return id;
}

}  // namespace txm::expert::openmp
