// The short form of one access for the trace.
#pragma once

#include "model/records.h"
#include "model/text_line.h"

namespace txm::model {

// "%c>%d:%s" (mode, routine id, name) and "(i, j)" with the index texts.
void print_usage(const VarAccess& access);
// The same text, added to a line.
void usage_text(TextLine& line, const VarAccess& access);

}  // namespace txm::model
