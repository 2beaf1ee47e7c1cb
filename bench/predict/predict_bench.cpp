// Times TXM_xp on a program from gen_fortran twice, with and without the
// prediction, each on a fresh copy of the analysed database, then loads the
// grids, griddims and parperf rows of the first run into a new file in one
// transaction. Usage: predict_bench [units] [nests per unit] [files] [work dir]
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "expert/main_sequence.h"
#include "expert/settings.h"
#include "progdb/quote.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A nonzero result covers both a command that fails and a shell that cannot be started.
bool run(const std::string& cmd) {
  if (std::system(cmd.c_str()) == 0) return true;
  std::fprintf(stderr, "failed: %s\n", cmd.c_str());
  return false;
}

// One expert run in a child process, its trace to a file; seconds, or -1.
double time_expert(const txm::expert::ExpertSettings& settings, const char* trace) {
  // Each run starts from the analysed state, not from rows the run before it left in bench.db. The
  // copy is made before the clock starts.
  fs::copy_file("analysed.db", "bench.db", fs::copy_options::overwrite_existing);
  const Clock::time_point t0 = Clock::now();
  // The child gets its own stdout to redirect and its own copy of any global state, so the
  // parent's output and the next run are unaffected.
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(trace, "w", stdout)) _exit(2);
    // Arrays rather than string literals, because argv takes pointers to writable characters.
    char name[] = "TXM_xp", arg[] = "bench";
    char* argv[] = {name, arg, nullptr};
    const int rc = txm::expert::run_expert(2, argv, settings);
    // _exit does not flush stdio buffers; without this the end of the trace would be lost.
    std::fflush(stdout);
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double t = seconds_since(t0);
  // A child killed by a signal has no exit code, so that case is tested first. The time measured
  // spans the fork up to the child's end.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "TXM_xp ended with status %d (trace in %s)\n", status, trace);
    return -1;
  }
  return t;
}

// The prediction's rows of `from` loaded into a new file in one transaction.
double bulk_load(const std::string& from, const std::string& to, long& rows) {
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  sqlite3_open(from.c_str(), &src);
  // Clears a file from an earlier load, whose tables would clash with the CREATE statements below.
  fs::remove(to);
  sqlite3_open(to.c_str(), &dst);
  std::vector<std::string> inserts;
  for (const char* t : {"grids", "griddims", "parperf"}) {
    sqlite3_stmt* sc = nullptr;
    // sqlite_master keeps the text of each CREATE statement, so running it gives the new file the
    // same columns. For a table that is absent no row comes back, and the SELECT below then yields
    // nothing.
    sqlite3_prepare_v2(src, ("SELECT sql FROM sqlite_master WHERE name=" + txm::progdb::sql_text(t)).c_str(), -1, &sc,
                       nullptr);
    if (sqlite3_step(sc) == SQLITE_ROW) sqlite3_exec(dst, reinterpret_cast<const char*>(sqlite3_column_text(sc, 0)),
                                                     nullptr, nullptr, nullptr);
    sqlite3_finalize(sc);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(src, ("SELECT * FROM " + std::string(t)).c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string values;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* v = sqlite3_column_text(st, c);
        // SQLite returns a null pointer for a NULL cell, which is written as the bare word; other
        // values go in as text whatever their stored type.
        values += (c ? ", " : "") + (v ? txm::progdb::sql_text(reinterpret_cast<const char*>(v)) : std::string("NULL"));
      }
      inserts.push_back("INSERT INTO " + std::string(t) + " VALUES (" + values + ");");
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(src);
  rows = static_cast<long>(inserts.size());
  // Reading the source and building the statements is already done, so the time covers only the
  // inserts and the commit.
  const Clock::time_point t0 = Clock::now();
  // Outside a transaction SQLite would commit after each INSERT, and the time would mostly measure
  // those commits.
  sqlite3_exec(dst, "BEGIN;", nullptr, nullptr, nullptr);
  for (const std::string& i : inserts) sqlite3_exec(dst, i.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(dst, "COMMIT;", nullptr, nullptr, nullptr);
  const double t = seconds_since(t0);
  sqlite3_close(dst);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string units = argc > 1 ? argv[1] : "40";
  const std::string nests = argc > 2 ? argv[2] : "8";
  const std::string files = argc > 3 ? argv[3] : "4";
  const fs::path dir = argc > 4 ? fs::path(argv[4]) : fs::temp_directory_path() / "predict_bench";
  const std::string bin = TXM_BIN_DIR;
  // Whatever the work directory held is deleted, also when it is named on the command line.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // All later file names are relative to this directory, and so are those the child processes use.
  fs::current_path(dir);
  if (!run(bin + "/gen_fortran . " + units + " " + nests + " " + files + " > /dev/null")) return 1;
  for (const auto& f : fs::directory_iterator("."))
    if (f.path().extension() == ".f" &&
        !run(bin + "/parse -lgstd -a bench.proj " + f.path().filename().string() + " 2>>parse.log"))
      return 1;
  if (!run(bin + "/Merrow bench.proj 2> merrow.log") || !run(bin + "/Sorvik bench > sorvik.log")) return 1;
  // Keeps the state after analysis, from which time_expert restores bench.db before each run.
  fs::copy_file("bench.db", "analysed.db", fs::copy_options::overwrite_existing);

  txm::expert::ExpertSettings without = txm::expert::kExpertBuildSettings;
  without.use_grid_search = false;
  // The run with prediction must come last: bench.db keeps the rows of the latest run, and
  // bulk_load reads them from there.
  const double plain = time_expert(without, "without.log");
  const double predicted = time_expert(txm::expert::kExpertBuildSettings, "with.log");
  if (plain < 0 || predicted < 0) return 1;
  long rows = 0;
  const double bulk = bulk_load("bench.db", "bulk.db", rows);
  // The share is the difference of two single runs, so noise can make a small one come out
  // negative.
  std::printf("TXM_xp without prediction: %.3f s   with prediction: %.3f s   prediction's share: %.3f s\n", plain,
              predicted, predicted - plain);
  std::printf("bulk load of its %ld grid and time rows: %.3f s   (work in %s)\n", rows, bulk, dir.c_str());
  return 0;
}
