// Bookings of time on the current interval, and the processors' clocks.
#pragma once

#include <string>
#include <vector>

namespace txm::predlib {

// Bookings on CurrInterval; processors are given by number.
void AddTimeToCurrent(int type, int proc, double delta);
void AddTimeToAllProcs(int type, double delta);
void AddTimeVectorToCurrent(int type, const std::vector<double>& deltas);
void AddSynchToCurrent(int type, int proc, double delta);
void AddTimeVariationToCurrent(int type, int proc, double delta);
double GetProcClock(int proc);

// Brings every processor of currentVM to the latest clock, booking each gap
// as synchronisation and as time of the type.
void SyncProcsToMaxClock(int type);

// Interval entry and exit by the modelled program.
void EnterInterval(int type, int line, const std::string& file, int expr);
void ExitInterval();

}  // namespace txm::predlib
