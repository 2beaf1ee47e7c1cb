#include "expert/schemes/graph_step.h"

#include "expert/schemes/graph_print.h"
#include "expert/schemes/make_array_graph.h"

namespace txm::expert::schemes {

bool array_graph_step(bool text_dump_mode, bool dump_written) {
  if (!text_dump_mode || dump_written) {
    make_array_graph();
    print_array_graph();
  }
  return true;
}

}  // namespace txm::expert::schemes
