/*
 * Stores the parallel versions of a run in the program database, together with what was predicted
 * for them. Both entry points run one fixed sequence and differ only in whether each version is
 * taken or just the best one. A version first gets a unique name and its pvers row, then the pdir
 * rows that refer to it by id; predictions, grids, machines and times follow. The directive lines
 * live in the run state, so each run has a list of its own.
 */
#include "expert/versions/version_writer.h"

#include <algorithm>
#include <cstdio>

#include "expert/globals.h"
#include "expert/schemes/par_version.h"
#include "expert/versions/directive_store.h"
#include "expert/versions/directive_text.h"
#include "expert/versions/prediction_rows.h"
#include "model/globals.h"
#include "model/run_state.h"
#include "model/units.h"
#include "progdb/access.h"
#include "progdb/quote.h"

namespace txm::expert::versions {

using progdb::sql_int;
using progdb::sql_real;
using progdb::sql_text;

namespace {

struct DirLinesPart {
  std::vector<DirLine> value;
};

}  // namespace

std::vector<DirLine>& dir_lines() { return model::run_state().part<DirLinesPart>().value; }

namespace {

// A failed select gives an empty list, so stored names then count as free; rows with a null name
// are passed over.
std::vector<std::string> existing_names() {
  std::vector<std::string> names;
  progdb::QueryResult r;
  if (progdb::db_select("T_ident FROM pvers", r) != 0) return names;
  for (int i = 0; i < r.rows; ++i)
    if (const char* c = r.cell(i, 0)) names.emplace_back(c);
  return names;
}

// Every version when all_schemes, else the best one (every one when none is best).
void write_versions(bool all_schemes) {
  std::vector<std::string> taken = existing_names();
  // Routines and version lists are matched by position, so the shorter of the two ends the loop.
  for (size_t u = 0; u < model::routines().size() && u < schemes::versions().size(); ++u) {
    std::vector<schemes::ParVersion>& list = schemes::versions()[u];
    for (size_t j = 0; j < list.size(); ++j) {
      // best_par_id() is compared with the position j in the unit's list, not with v.id, and the
      // same position is taken in each unit.
      if (!(all_schemes || best_par_id() == -1 || static_cast<int>(j) == best_par_id())) continue;
      schemes::ParVersion& v = list[j];
      v.template_name = unique_version_name(v.template_name, v.id, taken);
      progdb::db_insert("pvers", sql_int(v.id) + ", " + sql_text(v.template_name) + ", ' '");
      std::printf("put scheme %d into tables\n", static_cast<int>(j));
      put_dir_lines_into_pdir(static_cast<int>(u), static_cast<int>(j));
      directive_store().write_scheme(static_cast<int>(u), static_cast<int>(j), "pdir", 0);
      v.pred_models.clear();
      v.pred_flags.clear();
    }
    if (!list.empty()) std::printf("inserted %d schemes\n", static_cast<int>(list.size()));
  }
}

// Machine ids follow the largest one already stored, so a second run's rows
// never name the first run's machines; 0 on a new database.
void write_machines() {
  const long base = progdb::db_max_id("machs") + 1;
  for (size_t i = 0; i < machines().size(); ++i) {
    Machine& m = machines()[i];
    const char* type = m.comm_type == NET_MYRINET ? "myrinet" : m.comm_type == NET_ETHERNET ? "ethernet" : nullptr;
    // A machine of another network type gets no row and keeps the id it had.
    if (!type) continue;
    // The id follows the position in the list, so a machine passed over leaves a gap: with 4 as
    // the largest stored id, machines 0 and 2 get 5 and 7.
    m.id = static_cast<int>(base + static_cast<long>(i));
    progdb::db_insert("machs", sql_int(m.id) + ", " + sql_text(m.name) + ", " + sql_text(type) + ", " +
                                   sql_real(m.TStart) + ", " + sql_real(m.TByte) + ", " + sql_int(m.proc_num) +
                                   ", " + sql_int(m.proc_perf));
  }
}

void write_all_rows(bool all_schemes) {
  write_versions(all_schemes);
  print_predictions();
  write_grids();
  write_machines();
  write_parperf();
}

}  // namespace

// Adds the result to taken, so the next call sees it: with "a" taken and id 7 the name becomes
// "a_7", and both names are then in the list.
std::string unique_version_name(const std::string& name, int id, std::vector<std::string>& taken) {
  std::string n = name;
  if (std::find(taken.begin(), taken.end(), n) != taken.end()) n += "_" + std::to_string(id);
  taken.push_back(n);
  return n;
}

void put_all_schemes_into_db() {
  std::printf("Put all schemes into bd\n");
  write_all_rows(true);
}

void put_schemes_into_db() { write_all_rows(false); }

void put_dir_lines_into_pdir(int unit, int version) {
  const model::Routine& u = model::routines()[static_cast<size_t>(unit)];
  // The rows refer to the version by its id; the position serves only to find it.
  const int pver = schemes::versions()[static_cast<size_t>(unit)][static_cast<size_t>(version)].id;
  // One prepared insert for every line: a large program writes thousands.
  for (const DirLine& d : dir_lines())
    progdb::db_insert_values("pdir", {d.file >= 0 ? d.file : u.file, d.line, d.oper, pver, cut_dir_line_text(d.text)});
}

void print_pvers() {
  progdb::QueryResult r;
  std::printf("PVER\n");
  if (progdb::db_select_all("pvers", r) == 0)
    for (int i = 0; i < r.rows; ++i) {
      for (int c = 0; c < r.columns; ++c) {
        const char* cell = r.cell(i, c);
        std::printf("%s ", cell ? cell : "");
      }
      std::printf("\n");
    }
}

int loop_id_of(int file, int line) {
  const model::Loop* l = model::find_loop_at(file, line);
  return l ? l->id : -1;
}

}  // namespace txm::expert::versions
