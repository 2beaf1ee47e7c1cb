// The floor of a run of a tool-chain program: what no implementation can
// avoid doing. It replays, on a copy of the database as it was before the
// run, every statement the run sent in one transaction: its SELECTs read
// through, cell by cell, as text; its rows inserted by one prepared insert
// per table and width, each row's values bound (the cheapest way to write
// them, however the run sent them); any other statement as it was sent.
// Then it writes the run's trace lines from a file. Prints the seconds
// taken.
// txm_floor BEFORE.db SQL_LOG TRACE [TRACE_OUT]
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Statements of the log, each ended by a NUL byte.
std::vector<std::string> read_log(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\0', at);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// BEGIN, COMMIT and their kin: the replay runs in a transaction of its own.
bool transaction_control(const char* sql) {
  while (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r') ++sql;
  for (const char* word : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"})
    if (strncasecmp(sql, word, std::strlen(word)) == 0) return true;
  return false;
}

// One literal of an insert's values.
struct Literal {
  enum class Kind { null, integer, real, text } kind = Kind::null;
  long long integer = 0;
  double real = 0;
  std::string text;
};

struct Insert {
  std::string table;
  std::vector<std::vector<Literal>> rows;
};

void skip_blanks(const char*& p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
}

bool word(const char*& p, const char* w) {
  skip_blanks(p);
  size_t n = std::strlen(w);
  if (strncasecmp(p, w, n) != 0) return false;
  p += n;
  return true;
}

bool literal(const char*& p, Literal& out) {
  skip_blanks(p);
  // A real sent by its text: CAST('0.500000' AS REAL).
  if (strncasecmp(p, "CAST", 4) == 0) {
    p += 4;
    Literal text;
    if (!word(p, "(") || !literal(p, text) || text.kind != Literal::Kind::text || !word(p, "AS") ||
        !word(p, "REAL") || !word(p, ")"))
      return false;
    out.kind = Literal::Kind::real;
    out.real = std::strtod(text.text.c_str(), nullptr);
    return true;
  }
  if (*p == '\'') {
    out.kind = Literal::Kind::text;
    for (++p;; ++p) {
      if (!*p) return false;
      if (*p == '\'') {
        if (p[1] != '\'') break;
        ++p;
      }
      out.text += *p;
    }
    ++p;
    return true;
  }
  if (strncasecmp(p, "NULL", 4) == 0) {
    p += 4;
    out.kind = Literal::Kind::null;
    return true;
  }
  const char* start = p;
  if (*p == '-' || *p == '+') ++p;
  if (!(*p >= '0' && *p <= '9')) return false;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == '.' || *p == 'e' || *p == 'E') {
    char* end = nullptr;
    out.kind = Literal::Kind::real;
    out.real = std::strtod(start, &end);
    p = end;
  } else {
    out.kind = Literal::Kind::integer;
    out.integer = std::strtoll(start, nullptr, 10);
  }
  return true;
}

// "INSERT INTO name VALUES ( a, b ), ( c, d ) ;" with literal values only;
// false for any other statement.
bool parse_insert(const std::string& sql, Insert& out) {
  const char* p = sql.c_str();
  if (!word(p, "INSERT") || !word(p, "INTO")) return false;
  skip_blanks(p);
  const char* name = p;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_') ++p;
  if (p == name) return false;
  out.table.assign(name, static_cast<size_t>(p - name));
  if (!word(p, "VALUES")) return false;
  do {
    if (!word(p, "(")) return false;
    out.rows.emplace_back();
    do {
      out.rows.back().emplace_back();
      if (!literal(p, out.rows.back().back())) return false;
    } while (word(p, ","));
    if (!word(p, ")")) return false;
  } while (word(p, ","));
  word(p, ";");
  skip_blanks(p);
  return *p == '\0';
}

// Prepared inserts by table and width.
using Prepared = std::map<std::pair<std::string, size_t>, sqlite3_stmt*>;

void insert_rows(sqlite3* db, const Insert& ins, Prepared& prepared) {
  for (const std::vector<Literal>& row : ins.rows) {
    sqlite3_stmt*& st = prepared[{ins.table, row.size()}];
    if (!st) {
      std::string sql = "INSERT INTO " + ins.table + " VALUES (";
      for (size_t i = 0; i < row.size(); ++i) sql += i ? ", ?" : "?";
      sql += ")";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        return;
      }
    }
    for (size_t i = 0; i < row.size(); ++i) {
      const Literal& v = row[i];
      int at = static_cast<int>(i) + 1;
      switch (v.kind) {
        case Literal::Kind::null: sqlite3_bind_null(st, at); break;
        case Literal::Kind::integer: sqlite3_bind_int64(st, at, v.integer); break;
        case Literal::Kind::real: sqlite3_bind_double(st, at, v.real); break;
        case Literal::Kind::text:
          sqlite3_bind_text(st, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
          break;
      }
    }
    sqlite3_step(st);
    sqlite3_reset(st);
  }
}

// Every statement of the text; rows read through, each cell as text.
void replay(sqlite3* db, const std::string& text, long& rows) {
  const char* tail = text.c_str();
  while (tail && *tail) {
    sqlite3_stmt* st = nullptr;
    const char* start = tail;
    if (sqlite3_prepare_v2(db, start, -1, &st, &tail) != SQLITE_OK) return;  // as the run, a failed one reads empty
    if (!st) continue;
    if (transaction_control(start)) {
      sqlite3_finalize(st);
      continue;
    }
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < n; ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        if (t) (void)sqlite3_column_bytes(st, c);
      }
    }
    sqlite3_finalize(st);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: txm_floor BEFORE.db SQL_LOG TRACE [TRACE_OUT]\n");
    return 1;
  }
  const std::string copy = std::string(argv[1]) + ".floor";
  std::error_code ec;
  std::filesystem::copy_file(argv[1], copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "cannot copy %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  std::vector<std::string> statements = read_log(argv[2]);
  // The inserts' values are read before the clock starts: the run had them.
  std::vector<Insert> inserts(statements.size());
  std::vector<bool> is_insert(statements.size());
  long inserted = 0;
  for (size_t i = 0; i < statements.size(); ++i) {
    is_insert[i] = parse_insert(statements[i], inserts[i]);
    if (is_insert[i]) inserted += static_cast<long>(inserts[i].rows.size());
  }
  const char* out_name = argc > 4 ? argv[4] : "/dev/null";

  auto t0 = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open(copy.c_str(), &db) != SQLITE_OK) return 1;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  long rows = 0;
  Prepared prepared;
  for (size_t i = 0; i < statements.size(); ++i) {
    if (is_insert[i])
      insert_rows(db, inserts[i], prepared);
    else
      replay(db, statements[i], rows);
  }
  for (auto& p : prepared) sqlite3_finalize(p.second);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto t1 = std::chrono::steady_clock::now();
  long lines = 0;
  {
    std::FILE* in = std::fopen(argv[3], "rb");
    std::FILE* out = std::fopen(out_name, "wb");
    if (!in || !out) return 1;
    char* line = nullptr;
    size_t cap = 0;
    ssize_t n;
    while ((n = getline(&line, &cap, in)) > 0) {
      std::fwrite(line, 1, static_cast<size_t>(n), out);
      ++lines;
    }
    std::free(line);
    std::fclose(in);
    std::fclose(out);
  }
  auto t2 = std::chrono::steady_clock::now();
  std::filesystem::remove(copy, ec);
  const double db_s = std::chrono::duration<double>(t1 - t0).count();
  const double trace_s = std::chrono::duration<double>(t2 - t1).count();
  std::printf("%.3f %.3f %.3f %zu %ld %ld %ld\n", db_s + trace_s, db_s, trace_s, statements.size(), rows, lines,
              inserted);
  return 0;
}
