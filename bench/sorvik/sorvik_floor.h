// What a run of the analyser cannot go below: reading the tables it loads,
// inserting the rows it adds in one transaction, and writing its trace.
#pragma once

#include <string>

namespace sorvik_bench {

struct Floor {
  double selects = 0;  // every row of every table of the database before the run
  double inserts = 0;  // the rows the run added, into a copy of that database
  double trace = 0;    // the run's trace read from its file and written out again
  long rows_read = 0;
  long rows_added = 0;
  double total() const { return selects + inserts + trace; }
};

// before: the database as the run found it; after: as the run left it;
// trace: the file holding the run's standard output; scratch: a file name
// the floor may use.
Floor measure_floor(const std::string& before, const std::string& after, const std::string& trace,
                    const std::string& scratch);

struct RunMeasure {
  int status = -1;
  double seconds = 0;
  long peak_kb = 0;
};

// Runs the program with the argument, standard output into out_file, from
// the directory dir; its time and peak resident size.
RunMeasure run_measured(const std::string& program, const std::string& argument, const std::string& dir,
                        const std::string& out_file);

}  // namespace sorvik_bench
