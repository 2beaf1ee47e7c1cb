// The floor of a run of a tool-chain program: what no implementation can
// avoid doing. It replays, on a copy of the database as it was before the
// run, every statement the run sent (its SELECTs read through, cell by cell,
// as text; its inserts) in one transaction, then writes the run's trace
// lines from a file. Prints the seconds taken.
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
#include <string>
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
  const char* out_name = argc > 4 ? argv[4] : "/dev/null";

  auto t0 = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open(copy.c_str(), &db) != SQLITE_OK) return 1;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  long rows = 0;
  for (const std::string& s : statements) replay(db, s, rows);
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
  std::printf("%.3f %.3f %.3f %zu %ld %ld\n", db_s + trace_s, db_s, trace_s, statements.size(), rows, lines);
  return 0;
}
