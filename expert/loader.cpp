#include "expert/loader.h"

#include <cstdio>
#include <string>
#include <vector>

#include "expert/loader_internal.h"
#include "model/read_table.h"
#include "model/usage_rows.h"
#include "progdb/quote.h"

namespace txm::expert {

using namespace model;
using namespace progdb;

void get_tables() {
  clear_model_lists();
  forget_oper_index();
  db_open(prog_name);
  LoadState st;
  load_structure(st);
  load_uses(st);
  db_close();
}

void read_branches(std::vector<int>& from, std::vector<int>& to) {
  db_open(prog_name);
  QueryResult r;
  read_table_cols("branches", 3, r);
  for (int row = 0; row < r.rows; ++row)
    for (int col = 0; col < 2; ++col) {
      size_t k = 0;
      const Loop* l = loop_of_oper(icell(r, row, col), &k);
      if (!l || k >= l->oper_lines.size()) {
        std::printf("TXM_XP ERROR - make all jump\n");
        continue;
      }
      (col == 0 ? from : to).push_back(l->oper_lines[k]);
    }
  db_close();
}

void db_write_var_access(const VarAccess& access, const Loop& loop) {
  static const UsageWriter writer{[](const std::string& table, int id) { return db_id_exists(table, id); }, {}};
  model::db_write_var_access(access, loop, writer);
}

}  // namespace txm::expert
