/*
 * Defines the globals shared across the predictor; pointers start null and ProcClocks empty until
 * other code fills them.
 */
#include "predlib/state.h"

namespace txm::predlib {

std::ofstream PredictorLog;
std::ofstream ReportStream;
std::vector<int> LimitConfigurationSize;
int PredictorTrace = 1;

Interval* CurrInterval = nullptr;
int IntervalLevel = 0;
int IntervalCounter = 0;
int GlobalProcCount = 0;
std::vector<double> ProcClocks;

VM* currentVM = nullptr;
VM* RootVM = nullptr;

}  // namespace txm::predlib
