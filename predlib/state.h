// The predictor's global state: log streams, the current interval, clocks, machines.
#pragma once

#include <fstream>
#include <vector>

namespace txm::predlib {

class Interval;
class VM;

// Diagnostic messages of the predictor. Never attached to a file: what is
// written here is lost, only the exit code of the stop that follows shows.
extern std::ofstream PredictorLog;
// Stream of the HTML report; never opened either.
extern std::ofstream ReportStream;

// Per distributed dimension, the largest number of processors it may get;
// filled by the grid search, raised by AMView::DissAM.
extern std::vector<int> LimitConfigurationSize;

// Trace switch of the communication formulas; nothing writes it.
extern int PredictorTrace;

// The interval that receives every booking of the modelled operations.
extern Interval* CurrInterval;
// Nesting depth given to an interval made by EnterInterval.
extern int IntervalLevel;
// The last interval ID handed out; counts across grids and schemes.
extern int IntervalCounter;
// Processor count of the machine of the current candidate grid.
extern int GlobalProcCount;
// One running clock per processor number, in seconds.
extern std::vector<double> ProcClocks;

// The machine of the current processor system and the one the grid search made.
extern VM* currentVM;
extern VM* RootVM;

}  // namespace txm::predlib
