/*
 * Turns the comments saved in the program database into directive texts with a source file and a
 * line. read_saved_comments first loads the loops, their tree and the units' files into maps, then
 * builds a text for each saved row and looks up its place. It also collects the ids of the rows it
 * used. mark_inserted later takes those ids to change exactly these rows, once the caller is ready
 * to record them as inserted.
 */
#include "quillon/comment_rows.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "progdb/access.h"

namespace txm::quillon {

using namespace progdb;

namespace {

struct KindWord {
  const char* kind;
  const char* word;
};

// The Visualizer's codes and the words the analyser reads them back as.
const KindWord kKinds[] = {{"NO_PRIV", "no_private"}, {"PRIV", "private"},         {"F_PRIV", "first_private"},
                           {"L_PRIV", "last_private"}, {"PRIV_ALL", "private_all"}, {"RED", "reduction"},
                           {"INDEP", "independ"}};

// Compared in upper case, so "sum" is accepted. MAXLOC and MINLOC also need a location array and
// its count.
const char* const kOperations[] = {"SUM", "PROD", "MAX", "MIN", "AND", "OR", "EQV", "NEQV", "MAXLOC", "MINLOC"};

std::string upper(std::string s) {
  // toupper is undefined for a negative char, so the cast must stay for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Only a Fortran name reaches a source line: a stored text can hold
// anything, and a line break in it would make a statement of it.
bool is_name(const std::string& s) {
  // The first character must be a letter: "A_1$" passes, while "_A", "1A" and the empty text do
  // not.
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') return false;
  return true;
}

bool is_count(const std::string& s) {
  // Ten digits at most, so the largest value is 9999999999 and a later stoll into a long long
  // cannot overflow. Zero passes here; a caller that needs more must check it.
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string text_of(const char* cell) { return cell ? cell : ""; }

// A NULL cell gives -1, but a text without leading digits gives 0.
long long number_of(const char* cell) { return cell ? std::strtoll(cell, nullptr, 10) : -1; }

struct LoopPlace {
  int line = 0;
  std::string file;
};

// Where every loop stands: its line, and the file of the unit whose body
// is the root of its tree.
class LoopPlaces {
 public:
  // Fills the three maps that find works from. Rows with a NULL in either column are skipped, and
  // when a key occurs twice the later row wins.
  bool load(std::string& error) {
    QueryResult r;
    db_select("id, line FROM loops", r);
    for (int i = 0; i < r.rows; ++i)
      if (r.cell(i, 0) && r.cell(i, 1)) lines_[number_of(r.cell(i, 0))] = static_cast<int>(number_of(r.cell(i, 1)));
    db_select("self, parent FROM looptree", r);
    for (int i = 0; i < r.rows; ++i)
      if (r.cell(i, 0) && r.cell(i, 1)) parents_[number_of(r.cell(i, 0))] = number_of(r.cell(i, 1));
    // Keyed by the root of the unit's loop tree, the id that find reaches by climbing.
    db_select("routines.root, files.T_filename FROM routines, files WHERE files.id = routines.file", r);
    for (int i = 0; i < r.rows; ++i)
      if (r.cell(i, 0) && r.cell(i, 1)) files_[number_of(r.cell(i, 0))] = r.cell(i, 1);
    return true;
  }

  // Climbs from the loop to its root and takes the file from there, but the line from the loop
  // itself. With 7 under 3 and 3 without a parent, loop 7 gets its own line and the file stored
  // for 3. The place is set only on success.
  bool find(long long loop, LoopPlace& place, std::string& error) const {
    auto line = lines_.find(loop);
    if (line == lines_.end()) {
      error = "no loop " + std::to_string(loop);
      return false;
    }
    // Such an entry stands for the whole unit, so its line holds no DO statement to put a comment
    // above.
    if (files_.count(loop)) {
      error = "loop " + std::to_string(loop) + " is the body of a program unit, not a DO loop";
      return false;
    }
    long long root = loop;
    for (size_t steps = 0; parents_.count(root); ++steps) {
      // Without a cycle each step uses another entry of parents_, so more steps than entries means
      // an id came up again. Without this check a damaged tree would loop forever.
      if (steps > parents_.size()) {
        error = "the loop tree of loop " + std::to_string(loop) + " has a cycle";
        return false;
      }
      root = parents_.at(root);
    }
    auto file = files_.find(root);
    if (file == files_.end()) {
      error = "loop " + std::to_string(loop) + " belongs to no program unit";
      return false;
    }
    place.line = line->second;
    place.file = file->second;
    return true;
  }

 private:
  std::map<long long, int> lines_;
  std::map<long long, long long> parents_;
  std::map<long long, std::string> files_;
};

// Joins ids for an IN list: 4 and 9 give "4, 9". They are numbers, so nothing needs quoting.
std::string id_list(const std::vector<long long>& ids) {
  std::string list;
  for (long long id : ids) list += (list.empty() ? "" : ", ") + std::to_string(id);
  return list;
}

}  // namespace

// Checks every part before it is put together. PRIV with S gives "CPRG private(S)", and RED with
// X, maxloc, L and 2 gives "CPRG reduction(X, MAXLOC, L, 2)". The operation is written in upper
// case whatever the row holds; names keep their spelling.
std::string directive_text(const std::string& kind, const std::string& var, const std::string& redop,
                           const std::string& loc_var, const std::string& loc_dims, std::string& error) {
  const char* word = nullptr;
  for (const KindWord& k : kKinds)
    if (kind == k.kind) word = k.word;
  if (!word) {
    error = "unknown comment kind '" + kind + "'";
    return std::string();
  }
  if (!is_name(var)) {
    error = "no variable name for a " + kind + " comment";
    return std::string();
  }
  std::string args = var;
  if (kind == "RED") {
    std::string op = upper(redop);
    bool known = false;
    for (const char* o : kOperations) known = known || op == o;
    if (!known) {
      error = "unknown reduction operation '" + redop + "' of " + var;
      return std::string();
    }
    args += ", " + op;
    if (op == "MAXLOC" || op == "MINLOC") {
      if (!is_name(loc_var) || !is_count(loc_dims)) {
        error = "no location array and count for the " + op + " of " + var;
        return std::string();
      }
      args += ", " + loc_var + ", " + loc_dims;
    }
  }
  return std::string("CPRG ") + word + "(" + args + ")";
}

// Stops at the first row that cannot be used, with out possibly filled in part, so the result
// counts only when this returns true. Comments on variables come first, then the iteration counts.
bool read_saved_comments(SavedComments& out, std::string& error) {
  out = SavedComments{};
  LoopPlaces places;
  if (!places.load(error)) return false;
  QueryResult r;
  // The subqueries with LIMIT 1 keep one result row per comment even when several detail rows
  // exist. The LEFT JOIN keeps a comment whose variable is gone, so it is refused for lack of a
  // name instead of being passed over in silence.
  db_select(
      "d.id, d.loop, d.T_type, v.T_ident, "
      "(SELECT T_redop FROM dep_redop WHERE depend_id = d.id LIMIT 1), "
      "(SELECT lv.T_ident FROM dep_redloc l LEFT JOIN vars lv ON lv.id = l.var_id WHERE l.depend_id = d.id LIMIT 1), "
      "(SELECT dims FROM dep_redloc WHERE depend_id = d.id LIMIT 1) "
      "FROM dep_user u JOIN depends d ON d.id = u.depend_id LEFT JOIN vars v ON v.id = d.var "
      "WHERE d.dim = 0 ORDER BY u.rowid",
      r);
  for (int i = 0; i < r.rows; ++i) {
    std::string why;
    std::string text = directive_text(text_of(r.cell(i, 2)), text_of(r.cell(i, 3)), text_of(r.cell(i, 4)),
                                      text_of(r.cell(i, 5)), text_of(r.cell(i, 6)), why);
    LoopPlace place;
    // An empty text skips the lookup, so why still holds the reason from directive_text.
    if (text.empty() || !places.find(number_of(r.cell(i, 1)), place, why)) {
      error = "comment " + text_of(r.cell(i, 0)) + ": " + why;
      return false;
    }
    out.directives.push_back({place.file, place.line, text});
    out.depend_ids.push_back(number_of(r.cell(i, 0)));
  }
  db_select("rowid, loop, iter FROM loop_iter ORDER BY rowid", r);
  for (int i = 0; i < r.rows; ++i) {
    std::string iter = text_of(r.cell(i, 2));
    LoopPlace place;
    std::string why;
    // The digit check has to come first, because stoll throws on a text without a number.
    if (!is_count(iter) || std::stoll(iter) < 1) {
      error = "iteration count '" + iter + "' of loop " + text_of(r.cell(i, 1)) + " is no positive number";
      return false;
    }
    if (!places.find(number_of(r.cell(i, 1)), place, why)) {
      error = "iteration count: " + why;
      return false;
    }
    out.directives.push_back({place.file, place.line, "CPRG loop(" + iter + ")"});
    out.loop_iter_rowids.push_back(number_of(r.cell(i, 0)));
  }
  return true;
}

// Begins and commits nothing itself. When the second statement fails, the first has already taken
// effect, so the caller needs a transaction around both and must roll it back on false.
bool mark_inserted(const SavedComments& comments, std::string& error) {
  // A list without ids sends no statement and counts as done.
  if (!comments.depend_ids.empty() &&
      db_exec_raw("UPDATE depends SET dim = NULL WHERE id IN (" + id_list(comments.depend_ids) + ")") != 0) {
    error = "cannot mark the inserted comments in the database";
    return false;
  }
  if (!comments.loop_iter_rowids.empty() &&
      db_exec_raw("DELETE FROM loop_iter WHERE rowid IN (" + id_list(comments.loop_iter_rowids) + ")") != 0) {
    error = "cannot mark the inserted iteration counts in the database";
    return false;
  }
  return true;
}

}  // namespace txm::quillon
