// The array graph step of the expert's main sequence.
#pragma once

namespace txm::expert::schemes {

// Builds and prints the array graph; in text-dump mode builds, prints and
// saves it only into a dump written in this run, then reads it back from the
// dump. False when the dump's graph is refused.
bool array_graph_step(bool text_dump_mode, bool dump_written);

}  // namespace txm::expert::schemes
