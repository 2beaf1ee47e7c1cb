/*
 * Fills the global model from the program database, structure before uses, because each use is
 * attached to the loop that holds its operator. Branch rows become lists of operator lines through
 * the same look-up. Accesses are written back through a writer that consults a cache of known ids,
 * kept for one database session, or queries directly when the cache cannot be used.
 */
#include "expert/loader.h"

#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "expert/loader_internal.h"
#include "model/read_table.h"
#include "model/usage_rows.h"
#include "progdb/cells.h"
#include "progdb/quote.h"

namespace txm::expert {

using namespace model;
using namespace progdb;

void get_tables() {
  clear_model_lists();
  forget_oper_index();
  // The index holds pointers into the loop list just cleared; a look-up through an old entry would
  // follow a dangling one.
  LoadState st;
  load_structure(st);
  load_uses(st);
}

void read_branches(std::vector<int>& from, std::vector<int>& to) {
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
}

namespace {

// The ids of usage and usage_up, read once per database session and kept
// up to date by the writer: asking the database for each access reads the
// whole table each time, which grows with the square of the program.
struct WrittenIds {
  long generation = -1;
  std::map<std::string, std::unordered_set<int>> ids;
};

WrittenIds& written_ids() {
  static WrittenIds w;
  return w;
}

std::unordered_set<int>* ids_of(const std::string& table) {
  // Null makes the writer ask db_id_exists and record nothing.
  if (!db_is_open() || db_log_only()) return nullptr;
  WrittenIds& w = written_ids();
  // Another session may hold other rows, so a change of generation drops the sets of all tables,
  // not just this one.
  if (w.generation != db_generation()) {
    w.ids.clear();
    w.generation = db_generation();
  }
  auto it = w.ids.find(table);
  if (it == w.ids.end()) {
    std::unordered_set<int> set;
    QueryResult r;
    if (db_select_all(table, r) == 0)
      for (int row = 0; row < r.rows; ++row)
        if (const char* c = r.cell(row, 0)) set.insert(static_cast<int>(cell_long(c)));
    it = w.ids.emplace(table, std::move(set)).first;
  }
  // Map nodes do not move, so the pointer stays good when another table is added; a change of
  // generation ends it.
  return &it->second;
}

}  // namespace

void db_write_var_access(const VarAccess& access, const Loop& loop) {
  static const UsageWriter writer{[](const std::string& table, int id) {
                                    const std::unordered_set<int>* ids = ids_of(table);
                                    return ids ? ids->count(id) != 0 : db_id_exists(table, id);
                                  },
                                  [](const std::string& table, int id) {
                                    if (std::unordered_set<int>* ids = ids_of(table)) ids->insert(id);
                                  }};
  model::db_write_var_access(access, loop, writer);
}

}  // namespace txm::expert
