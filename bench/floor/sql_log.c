/* Preloaded into a program of the tool chain (LD_PRELOAD), writes every SQL
   statement it sends to SQLite into the file named by TXM_SQL_LOG, each
   ended by a NUL byte, for the floor of the benchmarks to replay. A
   statement with parameters is written at every execution, with the values
   bound to it in their places, so that every row a prepared insert sends is
   in the log. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static FILE* log_file(void) {
  static FILE* f = NULL;
  static int tried = 0;
  if (!tried) {
    const char* name = getenv("TXM_SQL_LOG");
    tried = 1;
    if (name && *name) f = fopen(name, "wb");
  }
  return f;
}

static void log_text(const char* sql, size_t n) {
  FILE* f = log_file();
  if (!f || !sql) return;
  fwrite(sql, 1, n, f);
  fputc('\0', f);
}

/* Statements that sqlite3_exec prepares itself are logged once, whole. */
static int in_exec = 0;

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg,
                 char** errmsg) {
  typedef int (*exec_fn)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**);
  static exec_fn real = NULL;
  if (!real) real = (exec_fn)dlsym(RTLD_NEXT, "sqlite3_exec");
  if (sql) log_text(sql, strlen(sql));
  ++in_exec;
  int rc = real(db, sql, callback, arg, errmsg);
  --in_exec;
  return rc;
}

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail) {
  typedef int (*prepare_fn)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
  static prepare_fn real = NULL;
  if (!real) real = (prepare_fn)dlsym(RTLD_NEXT, "sqlite3_prepare_v2");
  const char* end = NULL;
  int rc = real(db, sql, bytes, stmt, &end);
  if (tail) *tail = end;
  if (rc == SQLITE_OK && stmt && *stmt && sqlite3_bind_parameter_count(*stmt) > 0) return rc; /* at each step */
  if (!in_exec && sql) log_text(sql, end ? (size_t)(end - sql) : (bytes >= 0 ? (size_t)bytes : strlen(sql)));
  return rc;
}

int sqlite3_step(sqlite3_stmt* stmt) {
  typedef int (*step_fn)(sqlite3_stmt*);
  static step_fn real = NULL;
  if (!real) real = (step_fn)dlsym(RTLD_NEXT, "sqlite3_step");
  /* The first step of an execution: not yet running since its reset. */
  if (!in_exec && stmt && sqlite3_bind_parameter_count(stmt) > 0 && !sqlite3_stmt_busy(stmt)) {
    char* sql = sqlite3_expanded_sql(stmt);
    if (sql) log_text(sql, strlen(sql));
    sqlite3_free(sql);
  }
  return real(stmt);
}
