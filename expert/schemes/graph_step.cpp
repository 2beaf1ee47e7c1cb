/*
 * Outside text-dump mode the graph is just built and printed; with a dump from an earlier run it
 * is only loaded, and the building is skipped.
 */
#include "expert/schemes/graph_step.h"

#include "expert/schemes/graph_print.h"
#include "expert/schemes/graph_save.h"
#include "expert/schemes/make_array_graph.h"
#include "model/globals.h"

namespace txm::expert::schemes {

using namespace model;

bool array_graph_step(bool text_dump_mode, bool dump_written) {
  if (!text_dump_mode || dump_written) {
    make_array_graph();
    print_array_graph();
  }
  if (!text_dump_mode) return true;
  if (dump_written) save_array_graph(dump_file_name);
  return load_array_graph(dump_file_name);
}

}  // namespace txm::expert::schemes
