/*
 * Stores a loop property given by the user as rows of the program's database. write_loop_comment
 * opens the database, reads three tables, lets already_given look for a repeat, then inserts and
 * closes again. An iteration count becomes a loop_iter row; other kinds become a depends row whose
 * id is repeated in dep_user and, for reductions, in dep_redop and, for a location, dep_redloc.
 */
#include "visualizer/core/write_comment.h"

#include <algorithm>
#include <strings.h>

#include "progdb/access.h"
#include "progdb/quote.h"
#include "visualizer/core/database.h"
#include "visualizer/core/messages.h"
#include "visualizer/core/read_db.h"
#include "visualizer/core/spec_comment_types.h"

namespace txm::viscore {

namespace {

bool is_loc(const std::string& op) { return op == "MAXLOC" || op == "MINLOC"; }

bool is_reduction(const LoopComment& c) { return spec_comment_display_name(c.code) == "reduction"; }

// Whether a dependence row of the user's has the comment's loop, kind and
// variable (and operation, for a reduction).
bool already_given(const LoopComment& c, const CRead_db& dep_user, const CRead_db& dep_redop, const CRead_db& depends) {
  const std::string kind = spec_comment_display_name(c.code);
  // The search starts from dep_user, so a row of depends that is not listed there, such as the
  // analyser's, does not block the user's comment.
  for (int r = 0; r < dep_user.rows(); ++r) {
    const int depend_id = dep_user.Int("depend_id", r);
    const int row = depends.FindRow("id", depend_id);
    if (!VIS_CHECK(row >= 0) || depends.Int("loop", row) != c.loop) continue;
    if (spec_comment_display_name(depends.Text("T_type", row)) != kind || depends.Int("var", row) != c.var) continue;
    if (is_reduction(c)) {
      const int red = dep_redop.FindRow("depend_id", depend_id);
      // SUM and sum match here, SUM and MAXLOC do not; a mismatch goes on to the user's next row.
      // The location array and its count are not compared.
      if (!VIS_CHECK(red >= 0) || strcasecmp(dep_redop.Text("T_redop", red).c_str(), c.redop.c_str()) != 0) continue;
    }
    return true;
  }
  return false;
}

}  // namespace

CommentSave write_loop_comment(const std::string& db_name, const LoopComment& c) {
  if (!VIS_CHECK(open_database(db_name) == 0)) return CommentSave::failed;
  const bool is_loop = c.code == "LOOP";
  CRead_db dep_user, dep_redop, depends;
  dep_user.ReadTable("dep_user");
  dep_redop.ReadTable("dep_redop");
  depends.ReadTable("depends");
  if (!is_loop && already_given(c, dep_user, dep_redop, depends)) {
    show_message("Not save, comment already exist");
    close_database();
    return CommentSave::exists;
  }
  int new_id = 1;
  // One above the highest id in depends, the analyser's rows included: ids 8 and 9 give 10, an
  // empty table gives 1.
  for (int r = 0; r < depends.rows(); ++r) new_id = std::max(new_id, depends.Int("id", r) + 1);
  using progdb::sql_int;
  using progdb::sql_text;
  if (is_loop) {
    progdb::db_insert("loop_iter", sql_int(c.loop) + "," + sql_int(c.iterations));
  } else {
    progdb::db_insert("depends",
                      sql_int(new_id) + "," + sql_int(c.loop) + "," + sql_text(c.code) + "," + sql_int(c.var) + ",0");
    progdb::db_insert("dep_user", sql_int(new_id));
    if (is_reduction(c)) {
      progdb::db_insert("dep_redop", sql_int(new_id) + "," + sql_text(c.redop));
      if (is_loc(c.redop))
        progdb::db_insert("dep_redloc", sql_int(new_id) + "," + sql_int(c.loc_var) + "," + sql_int(c.loc_count));
    }
  }
  close_database();
  return CommentSave::saved;
}

}  // namespace txm::viscore
