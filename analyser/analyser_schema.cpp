/*
 * Turns the current schema's CREATE TABLE texts into those of an older version by dropping some
 * tables and editing two texts, then serves the result as one null-ended array.
 */
#include "analyser/analyser_schema.h"

#include <cstring>
#include <string>
#include <vector>

#include "progdb/schema.h"

namespace txm::analyser {

using namespace progdb;

namespace {

// Tables of the current schema this version does not have.
const char* const kMissing[] = {"loop_iter", "loop_usage", "dep_redloc", "pvers_gr"};

std::string table_name(const std::string& sql) {
  size_t p = sql.find("CREATE TABLE ");
  if (p == std::string::npos) return "";
  // 13 is the length of "CREATE TABLE ", so p lands just behind it.
  p += 13;
  // The first entry carries the heading comment before the name.
  if (sql.compare(p, 2, "--") == 0) p = sql.find('\n', p) + 1;
  size_t e = sql.find('(', p);
  return e == std::string::npos ? "" : sql.substr(p, e - p);
}

std::vector<std::string> build() {
  std::vector<std::string> out;
  for (int i = 0; schema_statements[i]; ++i) {
    std::string sql = schema_statements[i];
    // An entry without a table name, such as a closing comment, gets "" here, matches none of the
    // tests below and is copied unchanged.
    std::string name = table_name(sql);
    bool missing = false;
    for (const char* m : kMissing)
      if (name == m) missing = true;
    if (missing) continue;
    if (out.empty() && name == "files") {
      size_t c = sql.find("--");
      size_t e = sql.find('\n', c);
      // "Версия" in Windows-1251.
      sql.replace(c, e - c, "-- TXM expert interface: program database, \xC2\xE5\xF0\xF1\xE8\xFF 4.3, 25.01.2011");
    }
    if (name == "pvers") {
      size_t t = sql.find("T_comment");
      // The new column goes in front of T_comment; a text without T_comment stays as it is.
      if (t != std::string::npos) sql.insert(t, "gr_set, -- var_gr_set.id of the grouping\n   ");
    }
    out.push_back(sql);
  }
  return out;
}

}  // namespace

const char* const* analyser_schema_statements() {
  // Must stay alive and unchanged: list holds c_str pointers into these strings.
  static const std::vector<std::string> texts = build();
  static const std::vector<const char*> list = [] {
    std::vector<const char*> l;
    for (const std::string& t : texts) l.push_back(t.c_str());
    l.push_back(nullptr);
    return l;
  }();
  return list.data();
}

}  // namespace txm::analyser
