// The HTML report of the interval tree.
#pragma once

#include <fstream>
#include <ostream>

namespace txm::predlib {

class Interval;

// Writes the HTML page of one interval from the page template.
void WriteIntervalPage(std::ostream& os, const Interval& in, int up, int next, int previous);

// Writes the whole interval tree from CurrInterval, in fixed notation with
// three decimals, then closes the report stream.
void WriteHtmlReport(std::ofstream& report);
void WriteHtmlReport();

}  // namespace txm::predlib
