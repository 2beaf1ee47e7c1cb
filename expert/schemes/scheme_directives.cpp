/*
 * Turns the enumerated distribution schemes into parallel versions of the main program unit and
 * prints them. The text and the code of a directive are built by paired functions from the same
 * values, and append_directive stores both in the last version of the list, so a version has to be
 * pushed before its directives. versions() must already hold a list for the main routine.
 */
#include "expert/schemes/scheme_directives.h"

#include <cstdio>

#include "expert/dumps.h"
#include "model/globals.h"
#include "model/text_line.h"

namespace txm::expert::schemes {

using namespace model;

// Compares addresses, so a copy of a variable is not found. Directive codes carry this position,
// not the variable's id, and stay valid only while vars() keeps its order.
int var_position(const Var* var) {
  for (size_t p = 0; p < vars().size(); ++p)
    if (&vars()[p] == var) return static_cast<int>(p);
  return -1;
}

bool is_formal_argument(const Var* var) {
  for (const Routine& r : routines())
    for (const Var* d : r.dummies)
      if (d == var) return true;
  return false;
}

std::string distribute_text(const Var& array, const std::vector<int>& values) {
  std::string t = "DISTRIBUTE (";
  for (size_t d = 0; d < values.size(); ++d) t += std::string(d ? "," : "") + (values[d] == 1 ? "BLOCK" : "*");
  return t + ") :: " + array.name;
}

// Position 4 with values {1, 0} gives 1, 4, 2, 1, 0, 1, 1, 1, 1: kind, variable, rank, two flags,
// then two pairs of widths, 3 + 3n numbers in all. Any value other than 1 becomes 0, in step with
// the * of the text.
BinDir distribute_code(int position, const std::vector<int>& values) {
  BinDir b;
  int n = static_cast<int>(values.size());
  b.data = {DIR_DISTRIBUTE, position, n};
  for (int v : values) b.data.push_back(v == 1 ? 1 : 0);
  for (int d = 0; d < n; ++d) b.data.insert(b.data.end(), {1, 1});
  return b;
}

std::string inherit_text(const Var& array) { return "INHERIT " + array.name; }

BinDir inherit_code(int position) {
  BinDir b;
  b.data = {DIR_INHERIT, position};
  return b;
}

void make_scheme_versions(const DistrSchemes& schemes, std::vector<std::vector<int>>& schemes_of_proc,
                          int user_group) {
  std::vector<ParVersion>& list = versions()[static_cast<size_t>(main_routine())];
  for (size_t c = 0; c < schemes.size(); ++c) {
    ParVersion record;
    record.id = -1;
    record.scheme = static_cast<int>(c);
    record.template_name =
        user_group == -1 ? "txm_xp_" + std::to_string(c) : "txm_user_gr_" + std::to_string(user_group);
    const DistrScheme& s = schemes[c];
    if (s.proc != scheme_proc_index) continue;
    for (size_t a = 0; a < s.array.size(); ++a) {
      // A scheme without arrays gets no version, so list positions can fall behind c; if scheme 0
      // is empty, scheme 1 stands at position 0. The scheme field keeps the link.
      if (a == 0) {
        list.push_back(record);
        schemes_of_proc[static_cast<size_t>(scheme_proc_index)].push_back(static_cast<int>(c));
      }
      const Var& v = *s.array[a];
      std::printf("try to distribute %d.%s   (", v.routine, v.name.c_str());
      bool distributed = false;
      for (size_t d = 0; d < s.dims[a].size(); ++d) {
        std::printf(d ? " %d" : "%d", s.dims[a][d]);
        distributed = distributed || s.dims[a][d] == 1;
      }
      std::printf(")\n");
      // An array with no BLOCK dimension gets no directive, but its version stays in the list.
      if (!distributed) continue;
      int position = var_position(&v);
      if (is_formal_argument(&v)) {
        std::printf("inherit\n");
        append_directive(inherit_text(v), inherit_code(position));
      } else {
        append_directive(distribute_text(v, s.dims[a]), distribute_code(position, s.dims[a]));
      }
    }
  }
  for (int p = 0; p < scheme_proc_count; ++p) {
    std::printf("Proc %d - ", p);
    for (int c : schemes_of_proc[static_cast<size_t>(p)]) std::printf("%d ", c);
    std::printf("\n");
  }
  print_vars();
}

void print_version(const ParVersion& v, int c) {
  TextLine out;
  for (const std::string& line : v.lines) out.text("DIR<").number(c).text("> ").text(line.c_str()).ch('\n').write();
  for (const BinDir& b : v.v_dir_bin) {
    for (int x : b.data) out.number(x).ch(' ');
    out.text("time=").fixed(b.time, 8).ch('\n').write();
  }
  out.ch('\n').write();
}

void print_version_directives() {
  const std::vector<ParVersion>& list = versions()[static_cast<size_t>(main_routine())];
  // The c printed here is the position in the list, which can differ from the scheme number.
  for (size_t c = 0; c < list.size(); ++c) print_version(list[c], static_cast<int>(c));
}

}  // namespace txm::expert::schemes
