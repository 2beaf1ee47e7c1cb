// The array graph step of the expert's main sequence.
#pragma once

namespace txm::expert::schemes {

// Builds and prints the array graph; in text-dump mode only into a dump
// written in this run. False when the step cannot go on.
bool array_graph_step(bool text_dump_mode, bool dump_written);

}  // namespace txm::expert::schemes
