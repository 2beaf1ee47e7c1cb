#include "expert/loops/version_offset.h"

#include <cstdio>

#include "expert/loops/element_mapping.h"
#include "expert/schemes/offsets.h"

namespace txm::expert::loops {

int version_offset(const model::VarAccess& read, const model::VarAccess& write, int dim, bool& ok) {
  const int offset = schemes::find_offset(read, write, dim, ok);
  if (!ok || !read.var || !write.var || read.var == write.var) return offset;
  // The alignment arcs also join two arrays distributed apart (through a
  // dummy that inherits from both): an offset holds only within one root.
  const model::Var* root = version_root(read.var);
  if (!root || root != version_root(write.var)) {
    std::printf("offset unknown: %s and %s are distributed apart\n", read.var->name.c_str(), write.var->name.c_str());
    ok = false;
    return 0;
  }
  return offset;
}

}  // namespace txm::expert::loops
